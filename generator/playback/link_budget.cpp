// What PC mode asks of the USB link.
#include "link_budget.h"

#include <cmath>
#include <cstdio>

namespace tqx::playback {

LinkBudget pcModeLinkBudget(uint32_t frameBytes, double fps) {
    LinkBudget b;
    // A non-finite or non-positive fps leaves the need at 0, so exceeds stays false.
    if (std::isfinite(fps) && fps > 0)
        b.neededBytesPerSecond = static_cast<double>(frameBytes) * fps;
    // For example, 8294400 frame bytes at 60 fps need 497.664e6 bytes per second, which is above
    // 300e6, so exceeds is true.
    b.exceeds = b.neededBytesPerSecond > kUsb3PracticalBytesPerSecond;
    return b;
}

std::string linkBudgetText(const LinkBudget& budget) {
    char text[96];
    std::snprintf(text, sizeof text, "PC mode: %.1f MB/s of ~%.0f MB/s USB 3.0",
                  budget.neededBytesPerSecond / 1e6, kUsb3PracticalBytesPerSecond / 1e6);
    return text;
}

std::string linkBudgetWarning(const LinkBudget& budget) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "PC mode needs about %.0f MB/s, more than a USB 3.0 link carries in practice (about %.0f "
                  "MB/s).\nThe board will run out of frames; memory mode, a smaller picture or a lower frame "
                  "rate avoids that.",
                  budget.neededBytesPerSecond / 1e6, kUsb3PracticalBytesPerSecond / 1e6);
    return text;
}

} // namespace tqx::playback
