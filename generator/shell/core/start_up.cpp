// TQXGenerator's command line.
#include "start_up.h"

#include <cctype>
#include <string_view>

namespace tqx::shell {

namespace {

bool beginsWithQuiet(const std::string& argument) {
    static constexpr std::string_view kQuiet = "-quiet";
    if (argument.size() < kQuiet.size())
        return false;
    for (std::size_t i = 0; i < kQuiet.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(argument[i])) != kQuiet[i])
            return false;
    }
    return true;
}

} // namespace

StartUpOptions parseStartUp(const std::vector<std::string>& arguments) {
    StartUpOptions options;
    options.quiet = !arguments.empty() && beginsWithQuiet(arguments.front());
    for (const std::string& argument : arguments) {
        if (!argument.empty() && argument.front() != '-') {
            options.file = argument;
            break;
        }
    }
    return options;
}

} // namespace tqx::shell
