// The editor profiles of ParaTimer and RwpTimer.
#include "para_profile.h"

#include "setting_adv_dlg.h"
#include "setting_easy_dlg.h"
#include "setting_std_dlg.h"

namespace tqx::editors::parallel {

EditorProfile makeParallelProfile(bool rwp01, const QString& fileVersion) {
    // Copied by value into each tab factory, so all three pages see the same rwp01 choice.
    const ParallelVariant variant{rwp01};
    EditorProfile profile;
    profile.caption = rwp01 ? QStringLiteral("RwpTimer") : QStringLiteral("ParaTimer");
    // Message boxes say "ParaTimer" in both programs; only the window caption differs.
    profile.messageCaption = QStringLiteral("ParaTimer");
    profile.boardKind = -1;
    // The pages appear in this order: Easy, Standard, Advance. Each factory builds a new page for
    // the given context.
    profile.tabs = {
        {QStringLiteral("Easy"),
         [variant](const EditorContext& c) -> TabDialog* { return new SettingEasyDlg(c, variant); }},
        {QStringLiteral("Standard"),
         [variant](const EditorContext& c) -> TabDialog* { return new SettingStdDlg(c, variant); }},
        {QStringLiteral("Advance"),
         [variant](const EditorContext& c) -> TabDialog* { return new SettingAdvDlg(c, variant); }},
    };
    // The About texts name ParaTimer in both builds.
    profile.aboutMenuText = QStringLiteral("バージョン情報 ParaTimer(&A)...");
    profile.aboutCaption = QStringLiteral("??????? ParaTimer");
    profile.aboutText = QStringLiteral("ParaTimer, Version 1.0");
    // Taken unchanged from the caller.
    profile.fileVersion = fileVersion;
    return profile;
}

} // namespace tqx::editors::parallel
