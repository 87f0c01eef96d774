// The editor profile of DsiTimer.
#include "dsi_profile.h"

#include "setting_dsi_dlg.h"

#include <TQX09USB30/TQXSettingInfo.h>

namespace tqx::editors::dsi {

EditorProfile makeDsiProfile(const QString& fileVersion) {
    EditorProfile profile;
    profile.caption = QStringLiteral("DsiTimer");
    profile.messageCaption = QStringLiteral("MipiTimer");
    profile.boardKind = eBoardType_TQX06; // the start-up load looks up the clocks as for the TQX-06
    profile.tabs = {{QStringLiteral("TQX-06 DSI"),
                     [](const EditorContext& c) -> TabDialog* { return new SettingMIPIAdvDlg(c); }}};
    profile.aboutMenuText = QStringLiteral("バージョン情報 MipiTimer(&A)...");
    profile.aboutCaption = QStringLiteral("バージョン情報 MipiTimer");
    profile.aboutText = QStringLiteral("MipiTimer, Version 1.0");
    profile.fileVersion = fileVersion;
    return profile;
}

} // namespace tqx::editors::dsi
