// The texts of the main window's status-bar panes and title.
#pragma once

#include <cstdint>
#include <string>

namespace tqx::shell {

// The title without a file: "TQXGenerator (For TQX-MIPI / TQX-03)"; with one, "PATH - " before it.
std::string titleText(const std::string& file);

// Pane 1: the device identifier shifted right by 16, "%04x" ("ffff" for no board).
std::string devicePaneText(int32_t deviceId);
// Pane 2: "%d/%d " of the frame number (current + 1) and the total.
std::string framePaneText(int currentFrame, int totalFrames);
// Pane 3: "x%-2.0f" of the zoom from 1 up ("x2 "), "x1/%-3.0f" of its inverse below 1 ("x1/4  ").
std::string zoomPaneText(double zoom);
// Pane 4: "%d x %d " of the picture size.
std::string sizePaneText(int width, int height);

} // namespace tqx::shell
