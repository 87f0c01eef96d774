// EasyDsiTimer: computes a consistent DSI timing for the DSI editor and writes it into the timing file.
#include "easy_dsi_app.h"

#include "tqx/editors/editor_style.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/timer_app.h"
#include "tqx/qt/command_line_help.h"

#include <QApplication>

#include <optional>

// Help and version are answered before QApplication is constructed, and their status is returned
// at once.
int main(int argc, char** argv) {
    tqx::qt::ProgramHelp help = tqx::editors::editorHelp(
        QStringLiteral("EasyDsiTimer"), QStringLiteral(TQX_EDITOR_FILE_VERSION),
        "Computes a consistent DSI timing from a few values and writes it into the timing file.");
    help.details =
        "DsiTimer starts it on the timing file it edits. Without FILE it works on the suite's timing\n"
        "file, which \"tqx paths\" shows.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Print this help and exit (first argument only).\n"
        "  --version      Print the version and exit (first argument only).\n"
        "\n"
        "Exit status:\n"
        "  0    the timing was written into FILE\n"
        "  255  the dialog was cancelled, FILE does not exist or cannot be read or written\n";
    // Gives a value only when the first argument asks for help or the version; any other start
    // goes on to the dialog.
    if (const std::optional<int> answered = tqx::qt::answerHelpOrVersion(argc, argv, help))
        return *answered;
    QApplication app(argc, argv);
    // Qt's default QSettings uses these organization and application names.
    QApplication::setOrganizationName(QStringLiteral("TQX"));
    QApplication::setApplicationName(QStringLiteral("EasyDsiTimer"));
    QApplication::setApplicationVersion(QStringLiteral(TQX_EDITOR_FILE_VERSION));
    tqx::editors::installEditorStyle(app);
    tqx::editors::QtEditorUi ui;
    // runEasyDsi gets the full argument list and the program's directory, and its result is the
    // exit status, 0 or 255 as the help text lists.
    return tqx::editors::easydsi::runEasyDsi(QApplication::arguments(), QApplication::applicationDirPath(),
                                             ui);
}
