// The texts of the main window's status-bar panes and title.
#include "status_texts.h"

#include <cstdio>

namespace tqx::shell {

namespace {

template <typename... Args> std::string format(const char* pattern, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

} // namespace

std::string titleText(const std::string& file) {
    static constexpr const char* kProgramTitle = "TQXGenerator (For TQX-MIPI / TQX-03)";
    if (file.empty())
        return kProgramTitle;
    return file + " - " + kProgramTitle;
}

std::string devicePaneText(int32_t deviceId) {
    // The shift is of the unsigned identifier, so "no board" (-1) reads ffff, not a negative number.
    return format("%04x", static_cast<unsigned>(static_cast<uint32_t>(deviceId) >> 16));
}

std::string framePaneText(int currentFrame, int totalFrames) {
    return format("%d/%d ", currentFrame + 1, totalFrames);
}

std::string zoomPaneText(double zoom) {
    if (zoom >= 1.0)
        return format("x%-2.0f", zoom);
    return format("x1/%-3.0f", 1.0 / zoom);
}

std::string sizePaneText(int width, int height) {
    return format("%d x %d ", width, height);
}

} // namespace tqx::shell
