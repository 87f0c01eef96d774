// TQXGenerator: the main program.
#include "generator_app.h"

#include <tqx/qt/command_line_help.h>
#include <tqx/qt/suite_version.h>

#include <QApplication>

namespace {

tqx::qt::ProgramHelp programHelp() {
    tqx::qt::ProgramHelp help;
    help.name = "TQXGenerator";
    help.version = TQX_SUITE_VERSION_STRING;
    help.usage = "[-quiet] [FILE]";
    help.summary =
        "Video signal generator: plays frame files, AVI and raw video on a TQX display-test board.";
    help.details =
        "Opens FILE as File > Open does: a frame file (.frm), a frame index (.frmt, .avit), an\n"
        "uncompressed AVI file (.avi) or a raw file (.raw, .bw, .dat), and shows the main window.\n"
        "The timing file, the window settings and the player options are where \"tqx paths\" shows them.\n"
        "\n"
        "Options:\n"
        "  -quiet         Start with the main window hidden, for a program that drives TQXGenerator\n"
        "                 through its control socket. Only the first argument counts; any word that\n"
        "                 begins with these six letters, in any letter case, does the same.\n"
        "  -h, --help     Print this help and exit (first argument only).\n"
        "  --version      Print the version and exit (first argument only).\n"
        "\n"
        "Exit status:\n"
        "  0    the main window was closed\n"
        "  1    the program could not start\n";
    return help;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = tqx::qt::answerHelpOrVersion(argc, argv, programHelp()))
        return *answered;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TQXGenerator"));
    CTQXGeneratorApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 1;
    app.startRemoteControl();
    return QApplication::exec();
}
