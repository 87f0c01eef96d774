// TQXGenerator's command line.
#include "start_up.h"

#include <cctype>
#include <string_view>

namespace tqx::shell {

namespace {

// A case-insensitive prefix test; e.g. "-QuietMode" passes, while "-qui" fails on length.
bool beginsWithQuiet(const std::string& argument) {
    static constexpr std::string_view kQuiet = "-quiet";
    if (argument.size() < kQuiet.size())
        return false;
    for (std::size_t i = 0; i < kQuiet.size(); ++i) {
        // The unsigned char cast keeps tolower defined for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(argument[i])) != kQuiet[i])
            return false;
    }
    return true;
}

} // namespace

StartUpOptions parseStartUp(const std::vector<std::string>& arguments) {
    StartUpOptions options;
    // Only the first argument is tested, so "-quiet" in any later position has no effect.
    options.quiet = !arguments.empty() && beginsWithQuiet(arguments.front());
    static constexpr std::string_view kSocket = "--socket";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kSocket) {
            // A trailing "--socket" with no value is ignored; a present value is skipped by ++i so
            // it cannot become the file.
            if (i + 1 < arguments.size())
                options.socket = arguments[++i];
        } else if (argument.starts_with(std::string(kSocket) + "=")) {
            options.socket = argument.substr(kSocket.size() + 1);
        } else if (!argument.empty() && argument.front() != '-' && options.file.empty()) {
            options.file = argument;
        }
    }
    return options;
}

} // namespace tqx::shell
