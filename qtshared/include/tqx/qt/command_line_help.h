// --help and --version of the Qt programs, answered before any window system is needed.
#pragma once

#include <optional>
#include <string>

namespace tqx::qt {

struct ProgramHelp {
    std::string name;    // the program's name, e.g. "ParaTimer"
    std::string version; // its version text
    std::string usage;   // what follows the name in the usage line, e.g. "[FILE]"
    std::string summary; // one line saying what the program is
    std::string details; // the rest of the help: paragraphs, "Options:", "Exit status:"
};

// The full --help text: usage line, summary, details, and the two options every program has.
std::string helpText(const ProgramHelp& help);

// When the first argument is "-h", "--help" or "--version", prints the answer on stdout and returns
// the exit code 0; otherwise nothing happens and the program starts as usual. Only the first argument
// counts, as for "-quiet", so a file to open can never be mistaken for an option.
std::optional<int> answerHelpOrVersion(int argc, char** argv, const ProgramHelp& help);

} // namespace tqx::qt
