// The editor profiles built on the MIPI page.
#include "mipi_profile.h"

#include "setting_mipi_adv_dlg.h"

#include <TQX09USB30/TQXSettingInfo.h>

namespace tqx::editors::mipi {

// The two profiles differ only in texts, board kind, tab title and the MipiVariant flag, which
// adds the "VC:" list on TQX-06.
EditorProfile makeMipiProfile(const QString& fileVersion) {
    EditorProfile profile;
    profile.caption = QStringLiteral("MipiTimer");
    profile.messageCaption = QStringLiteral("MipiTimer");
    profile.boardKind = eBoardType_TQX03MIPI;
    // Each call of the factory builds a new page from the context it is given.
    profile.tabs = {{QStringLiteral("TQX-MIPI"), [](const EditorContext& c) -> TabDialog* {
                         return new SettingMIPIAdvDlg(c, MipiVariant{false});
                     }}};
    // "&A" makes A the menu accelerator; MipiTimer's texts are Japanese, Tqx06Timer's English.
    profile.aboutMenuText = QStringLiteral("バージョン情報 MipiTimer(&A)...");
    profile.aboutCaption = QStringLiteral("バージョン情報 MipiTimer");
    profile.aboutText = QStringLiteral("MipiTimer, Version 1.0");
    profile.fileVersion = fileVersion;
    return profile;
}

EditorProfile makeTqx06Profile(const QString& fileVersion) {
    EditorProfile profile;
    profile.caption = QStringLiteral("Tqx06Timer");
    profile.messageCaption = QStringLiteral("Tqx06Timer");
    profile.boardKind = eBoardType_TQX06;
    profile.tabs = {{QStringLiteral("TQX-06"), [](const EditorContext& c) -> TabDialog* {
                         // true adds the virtual-channel list to the page.
                         return new SettingMIPIAdvDlg(c, MipiVariant{true});
                     }}};
    profile.aboutMenuText = QStringLiteral("About Tqx06Timer(&A)...");
    profile.aboutCaption = QStringLiteral("About Tqx06Timer");
    profile.aboutText = QStringLiteral("Tqx06Timer, Version 1.0");
    profile.fileVersion = fileVersion;
    return profile;
}

} // namespace tqx::editors::mipi
