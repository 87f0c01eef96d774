// TQXGenerator's command line: the "-quiet" option and the file to open at start-up.
#pragma once

#include <string>
#include <vector>

namespace tqx::shell {

struct StartUpOptions {
    bool quiet = false; // the main window (and the Device Control dialog) stay hidden
    std::string file;   // a file to open at start-up; empty for none
    std::string
        socket; // "--socket PATH" or "--socket=PATH": the remote-control socket; empty for the default
};

// arguments: the command line without the program name. Only the first argument can hide the window:
// it does when its first six characters are "-quiet" in any letter case ("-QUIET", "-quietly" too).
// The first argument that does not begin with "-" after that is the file to open; the value of
// "--socket" is not a file.
StartUpOptions parseStartUp(const std::vector<std::string>& arguments);

} // namespace tqx::shell
