// --help and --version of the Qt programs.
#include "tqx/qt/command_line_help.h"

#include "tqx/qt/suite_version.h"

#include <cstdio>
#include <string_view>

namespace tqx::qt {

std::string helpText(const ProgramHelp& help) {
    std::string text = "Usage: " + help.name + " " + help.usage + "\n" + help.summary + "\n\n";
    text += help.details;
    // Adds a final newline only when the details lack one: "Options:" gets one, "Options:\n" is
    // kept as is, and empty details add nothing.
    if (!help.details.empty() && help.details.back() != '\n')
        text += '\n';
    return text;
}

std::optional<int> answerHelpOrVersion(int argc, char** argv, const ProgramHelp& help) {
    // No arguments, or a null first argument, means a normal start.
    if (argc < 2 || argv[1] == nullptr)
        return std::nullopt;
    const std::string_view first = argv[1];
    // Only argv[1] is compared, so "--help" given later on the command line is ignored.
    if (first == "-h" || first == "--help") {
        std::fputs(helpText(help).c_str(), stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("%s %s\nPart of the TQX signal generator suite %s.\n%s\n", help.name.c_str(),
                    help.version.c_str(), TQX_SUITE_VERSION_STRING, TQX_SUITE_LEGAL_NOTICE);
        return 0;
    }
    return std::nullopt;
}

} // namespace tqx::qt
