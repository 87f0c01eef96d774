// tqx: command-line access to timing files, boards, frame files and a running TQXGenerator.
#include "commands.h"
#include "tqx_version.h"

#include <cstdio>
#include <exception>

namespace {

int run(int argc, char** argv) {
    CLI::App app{"tqx: TQX signal generator command-line tool"};
    app.set_version_flag("--version", std::string("tqx ") + TQX_VERSION_STRING);
    // Exactly one top-level subcommand is required; none at all is a parse error.
    app.require_subcommand(1);
    app.footer("Every subcommand has --help. Files: \"tqx paths\" shows where the timing file, the player\n"
               "options and the control scripts are.\n"
               "\n"
               "Exit status:\n"
               "  0    success\n"
               "  1    the command failed (a one-line message on stderr)\n"
               "  130  tqx play was interrupted before the output started\n"
               "  other  the command line could not be parsed (message on stderr)");
    // Order matters: the standard-timing and edit commands attach to the "timing" subcommand
    // created here.
    tqx::tool::addTimingCommands(app);
    tqx::tool::addStandardTimingCommands(app);
    tqx::tool::addTimingEditCommand(app);
    tqx::tool::addBoardCommands(app);
    tqx::tool::addFileCommands(app);
    tqx::tool::addPlayCommands(app);
    tqx::tool::addDemoCommands(app);
    tqx::tool::addRemoteCommands(app);
    tqx::tool::addPathsCommand(app);

    try {
        // Subcommand callbacks run inside parse, so every CommandError they throw is caught here.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the parse message, or the help or version text, and returns its exit
        // code.
        return app.exit(e);
    } catch (const tqx::tool::CommandError& e) {
        std::fprintf(stderr, "tqx: %s\n", e.message.c_str());
        return e.exitCode;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A failure no command reports itself (out of memory, say) still ends with one line and status 1.
    try {
        // Any other exception escaping a command is caught below and turned into one stderr line
        // and status 1.
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tqx: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tqx: unexpected failure\n");
    }
    return 1;
}
