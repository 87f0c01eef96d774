// tqx: command-line access to timing files, boards, frame files and a running TQXGenerator.
#include "commands.h"
#include "tqx_version.h"

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"tqx: TQX signal generator command-line tool"};
    app.set_version_flag("--version", std::string("tqx ") + TQX_VERSION_STRING);
    app.require_subcommand(1);
    tqx::tool::addTimingCommands(app);
    tqx::tool::addTimingEditCommand(app);
    tqx::tool::addBoardCommands(app);
    tqx::tool::addFileCommands(app);
    tqx::tool::addPlayCommands(app);
    tqx::tool::addDemoCommands(app);
    tqx::tool::addRemoteCommands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const tqx::tool::CommandError& e) {
        std::fprintf(stderr, "tqx: %s\n", e.message.c_str());
        return e.exitCode;
    }
    return 0;
}
