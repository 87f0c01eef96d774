// The main window's settings file: placement and the selected board, read at creation, written at close.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tqx::shell {

// The outer window rectangle as stored: left, top, width, height.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlacement&) const = default;
};

struct WindowSettings {
    // Empty when the stored size is not positive or a coordinate lies below -29999 (a window that was
    // parked off-screen): the window then opens where the window system puts it.
    std::optional<WindowPlacement> placement;
    int32_t deviceId = 0;
};

// The coordinate below which a stored position is ignored.
inline constexpr int kLowestWindowCoordinate = -29999;

// Reads "WindowX", "WindowY", "WindowWidth", "WindowHeight" and "SelectDeviceID" of [TQXGenerator];
// a missing file or key gives 0, a missing "SelectDeviceID" gives currentDeviceId.
WindowSettings readWindowSettings(const std::filesystem::path& file, int32_t currentDeviceId);

// Writes the five keys as signed decimal text. A minimised window writes nothing at all, so the last
// normal placement and board stay. The first failed write, if any.
std::error_code writeWindowSettings(const std::filesystem::path& file, const WindowPlacement& placement,
                                    int32_t deviceId, bool minimised);

} // namespace tqx::shell
