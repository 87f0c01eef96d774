// The main window's settings file.
#include "window_settings.h"

#include <tqx/platform/file_locations.h>
#include <tqx/platform/profile.h>

#include <string>
#include <system_error>

namespace tqx::shell {

namespace {

// The application name is the section heading for all five keys.
constexpr std::string_view kSection = platform::kApplicationName;

} // namespace

WindowSettings readWindowSettings(const std::filesystem::path& file, int32_t currentDeviceId) {
    using platform::getProfileInt;
    WindowPlacement p;
    // A missing key reads as 0, so a missing width or height fails the positive-size test and
    // leaves placement empty.
    p.x = getProfileInt(file, kSection, "WindowX", 0);
    p.y = getProfileInt(file, kSection, "WindowY", 0);
    p.width = getProfileInt(file, kSection, "WindowWidth", 0);
    p.height = getProfileInt(file, kSection, "WindowHeight", 0);

    WindowSettings settings;
    // E.g. a stored x of -32000 is below -29999 and drops the whole placement, while the device id
    // is still read.
    if (p.width > 0 && p.height > 0 && p.x >= kLowestWindowCoordinate && p.y >= kLowestWindowCoordinate)
        settings.placement = p;
    settings.deviceId = getProfileInt(file, kSection, "SelectDeviceID", currentDeviceId);
    return settings;
}

std::error_code writeWindowSettings(const std::filesystem::path& file, const WindowPlacement& placement,
                                    int32_t deviceId, bool minimised) {
    // Returns success without writing, so the last values stored from a normal window stay.
    if (minimised)
        return {};
    const std::pair<std::string_view, int> values[] = {
        {"WindowX", placement.x},           {"WindowY", placement.y},     {"WindowWidth", placement.width},
        {"WindowHeight", placement.height}, {"SelectDeviceID", deviceId},
    };
    std::error_code first;
    // Every key is tried even after a failure; only the first error is returned.
    for (const auto& [key, value] : values) {
        const std::error_code ec = platform::writeProfileString(file, kSection, key, std::to_string(value));
        if (ec && !first)
            first = ec;
    }
    return first;
}

} // namespace tqx::shell
