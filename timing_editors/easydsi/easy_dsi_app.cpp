// EasyDsiTimer's start-up.
#include "easy_dsi_app.h"

#include "easy_dsi_dlg.h"

#include "tqx/editors/clock_list.h"
#include "tqx/editors/editor_context.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/timer_app.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QFileInfo>

namespace tqx::editors::easydsi {

int runEasyDsi(const QStringList& arguments, const QString& programDir, EditorUi& ui) {
    const QString caption = QStringLiteral("EasyDsiTimer");
    const QString file = timingFileArgument(arguments, programDir);
    if (!QFileInfo(file).isFile()) {
        ui.message(nullptr, QMessageBox::Warning, caption,
                   QStringLiteral("File does not exist.\n[%1]").arg(file));
        return -1;
    }
    HelperPtr helper(CreateTQXControlHelper());
    // Any nonzero return from LoadFile counts as a failure.
    if (helper->LoadFile(nativePath(file).constData(), nullptr, -1) != 0) {
        ui.message(nullptr, QMessageBox::Warning, caption, QStringLiteral("Error: Setting File Open Failed"));
        return -1;
    }
    // The dialog starts from this record. The accepted timing is written back into it, and then
    // the helper saves the file.
    sTQXSettingInfo2* info = helper->GetSettingInfo();
    // The lane rates DsiTimer offers: eight times the pixel clocks of the file's "VCLKM" table.
    std::vector<double> rates = readPclkTable(file, ePCLKRegisterType_VCLKM);
    // For example, a 100 MHz clock becomes an 800 Mbps lane rate.
    for (double& rate : rates) {
        rate *= 8.0;
    }
    EasyDsiTimerDlg dialog(ui, rates, requestFromRecord(*info));
    dialog.setWindowIcon(editorIcon());
    // Cancelling leaves the file untouched and returns -1.
    if (ui.exec(dialog) != QDialog::Accepted) {
        return -1;
    }
    // Uses the request and timing that the dialog kept on its last successful accept.
    applyDsiTiming(dialog.Request(), dialog.Timing(), *info);
    if (helper->SaveFile(nativePath(file).constData()) != 0) {
        ui.message(nullptr, QMessageBox::Critical, caption,
                   QStringLiteral("Error: Setting File Save Failed\n[%1]").arg(file));
        return -1;
    }
    return 0;
}

} // namespace tqx::editors::easydsi
