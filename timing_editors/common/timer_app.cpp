// CTimerApp: start-up of an editor program.
#include "tqx/editors/timer_app.h"

#include "tqx/editors/editor_style.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/timer_dialog.h"
#include "tqx/qt/command_line_help.h"

#include <TQX09USB30/TQXSettingHelper.h>
#include <tqx/platform/file_locations.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <filesystem>
#include <optional>
#include <utility>

namespace tqx::editors {

// Resolves the suite's file locations with programDir as the program folder and prepares the user
// files before returning the timing file's path.
QString defaultTimingFile(const QString& programDir) {
    tqx::platform::LocationInputs inputs = tqx::platform::currentLocationInputs();
    inputs.programFolder = std::filesystem::path(programDir.toStdString());
    const tqx::platform::FileLocations locations = tqx::platform::resolveFileLocations(inputs);
    // A failure shows later as the missing file, with its path.
    (void)tqx::platform::prepareUserFiles(locations);
    return QString::fromStdString(locations.timingFile.string());
}

// arguments[0] is the program itself. One pair of enclosing double quotes is removed, so
// "\"a.tqx\"" becomes a.tqx, while a lone quote character is kept as it is.
QString timingFileArgument(const QStringList& arguments, const QString& programDir) {
    if (arguments.size() < 2) {
        return defaultTimingFile(programDir);
    }
    QString path = arguments.at(1);
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) {
        path = path.mid(1, path.size() - 2);
    }
    return path;
}

CTimerApp::CTimerApp(EditorProfile profile, EditorUi& ui) : profile_(std::move(profile)), ui_(ui) {}

// Returns 0 only when the dialog ends accepted, otherwise -1, which the help text reports as exit
// status 255.
int CTimerApp::Run(const QStringList& arguments, const QString& programDir) {
    defaultFile_ = defaultTimingFile(programDir);
    // The first argument is the file to edit; further arguments are ignored.
    timingFile_ = timingFileArgument(arguments, programDir);

    // isFile is false for a directory as well as for a missing path, and both end the editor here.
    if (!QFileInfo(timingFile_).isFile()) {
        ui_.message(nullptr, QMessageBox::Warning, profile_.messageCaption,
                    QStringLiteral("File does not exist.\n[%1]").arg(timingFile_));
        return -1;
    }

    // helper owns the object for the rest of Run; context and the dialog only keep its raw
    // pointer, which stays valid until Run returns after exec.
    HelperPtr helper(CreateTQXControlHelper());
    // The clock tables of the start-up load come from the default file. A file that exists but cannot
    // be read ends the editor: applying the empty record would overwrite the file's timing with zeros.
    if (helper->LoadFile(nativePath(timingFile_).constData(), nativePath(defaultFile_).constData(),
                         profile_.boardKind) != 0) {
        ui_.message(nullptr, QMessageBox::Warning, profile_.messageCaption,
                    QStringLiteral("Error: Setting File Open Failed\n[%1]").arg(timingFile_));
        return -1;
    }

    EditorContext context;
    context.helper = helper.get();
    context.timingFile = timingFile_;
    context.programDir = programDir;
    context.messageCaption = profile_.messageCaption;
    context.ui = &ui_;

    // The dialog is modal and lives on this frame, so the helper and context outlive it.
    CTimerDlg dialog(profile_, context);
    return ui_.exec(dialog) == QDialog::Accepted ? 0 : -1;
}

tqx::qt::ProgramHelp editorHelp(const QString& name, const QString& version, const char* summary) {
    tqx::qt::ProgramHelp help;
    help.name = name.toStdString();
    help.version = version.toStdString();
    help.usage = "[FILE]";
    help.summary = summary;
    help.details =
        "Edits the timing file FILE (.tqx); without FILE, the suite's timing file, which \"tqx paths\"\n"
        "shows. A FILE enclosed in double quotes is taken without them, as TQXGenerator hands it over.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Print this help and exit (first argument only).\n"
        "  --version      Print the version and exit (first argument only).\n"
        "\n"
        "Exit status:\n"
        "  0    Apply wrote the timing file\n"
        "  255  the editor was closed without Apply, or the timing file does not exist or cannot be\n"
        "       read\n";
    return help;
}

// --help and --version are answered before any QApplication is made, so they print and return
// without starting the GUI.
int runTimerProgram(int argc, char** argv, EditorProfile profile, const char* summary) {
    if (const std::optional<int> answered = tqx::qt::answerHelpOrVersion(
            argc, argv, editorHelp(profile.caption, profile.fileVersion, summary)))
        return *answered;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TQX"));
    QApplication::setApplicationName(profile.caption);
    QApplication::setApplicationVersion(profile.fileVersion);
    QApplication::setWindowIcon(editorIcon());
    installEditorStyle(app);
    QtEditorUi ui;
    CTimerApp timerApp(std::move(profile), ui);
    // The program's own exit status is whatever Run returns.
    return timerApp.Run(QApplication::arguments(), QApplication::applicationDirPath());
}

} // namespace tqx::editors
