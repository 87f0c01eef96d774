// CTimerApp: start-up of an editor program.
#include "tqx/editors/timer_app.h"

#include "tqx/editors/editor_ui.h"
#include "tqx/editors/timer_dialog.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <utility>

namespace tqx::editors {

CTimerApp::CTimerApp(EditorProfile profile, EditorUi& ui) : profile_(std::move(profile)), ui_(ui) {}

int CTimerApp::Run(const QStringList& arguments, const QString& programDir) {
    defaultFile_ = QDir(programDir).filePath(QString::fromLatin1(kDefaultTimingFile));
    // The first argument is the file to edit; the main program passes it in double quotes, which the
    // argument splitting has already removed. Further arguments are ignored.
    timingFile_ = arguments.size() > 1 ? arguments.at(1) : defaultFile_;

    if (!QFileInfo(timingFile_).isFile()) {
        ui_.message(nullptr, QMessageBox::Warning, profile_.messageCaption,
                    QStringLiteral("File does not exist.\n[%1]").arg(timingFile_));
        return -1;
    }

    HelperPtr helper(CreateTQXControlHelper());
    // The file was just found to exist; the clock tables of the start-up load come from the default file.
    helper->LoadFile(nativePath(timingFile_).constData(), nativePath(defaultFile_).constData(), profile_.boardKind);

    EditorContext context;
    context.helper = helper.get();
    context.timingFile = timingFile_;
    context.programDir = programDir;
    context.messageCaption = profile_.messageCaption;
    context.ui = &ui_;

    CTimerDlg dialog(profile_, context);
    return ui_.exec(dialog) == QDialog::Accepted ? 0 : -1;
}

int runTimerProgram(int argc, char** argv, EditorProfile profile) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TQX"));
    QApplication::setApplicationName(profile.caption);
    QApplication::setApplicationVersion(profile.fileVersion);
    QApplication::setWindowIcon(editorIcon());
    QtEditorUi ui;
    CTimerApp timerApp(std::move(profile), ui);
    return timerApp.Run(QApplication::arguments(), QApplication::applicationDirPath());
}

} // namespace tqx::editors
