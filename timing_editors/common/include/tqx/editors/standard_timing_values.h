// A standard timing as the pages that edit the ten timing values take it, and the text of the clock a
// board really makes for a page's timing.
#pragma once

#include "timing/achieved_clock.h"
#include "timing/video_timing.h"

#include <TQX09USB30/TQXSettingInfo.h>

#include <string>

namespace tqx::editors {

// Writes timing into the ten timing values, the sync polarities and SysClock of info for a link that
// carries pixelsPerClock pixels in each clock (1, or 2 for the MIPI formats that pack two): horizontal
// counts and the clock are divided by it. False, with info untouched, when a horizontal count does not
// divide (1366-pixel DMT modes on a two-pixel format).
bool writeStandardTimingValues(const timing::VideoTiming& timing, int pixelsPerClock, sTQXSettingInfo2& info);

// What the output boxes say about the clock the board makes: a tooltip for the "FPS" box (always), and a
// warning line when the clock misses the request by more than 0.1 %, makes no clock or does not lock
// (empty otherwise). shownFps is the page's frame rate for the requested clock.
struct AchievedClockNote {
    std::string tooltip;
    std::string warning;
};
AchievedClockNote describeAchievedClock(const timing::AchievedClock& clock, double shownFps);

} // namespace tqx::editors
