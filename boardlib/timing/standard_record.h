// Writing a standard timing into the timing settings record, as the parallel editor's Standard page
// would derive it from the same porches and sync widths.
#pragma once

#include "TQX09USB30/TQXSettingInfo.h"
#include "timing/video_timing.h"

namespace tqx::timing {

// Sets the Standard page's fields (size, HSYNC and VSYNC widths in HBlank and VBlank, porches,
// polarities, SysClock), the ten pulse-train values the board runs on, FrmWidth and FrmHeight, and TAB
// (the Standard page). The timing is written for one pixel per clock: a ClockSize that is not ColorSize
// rounded up to whole bytes is set to it. A progressive timing only; the other fields stay as they are.
void applyVideoTiming(const VideoTiming& timing, sTQXSettingInfo2& info);

// The index of the parallel editor's Standard page in TAB.
inline constexpr int kStandardPageTab = 1;

} // namespace tqx::timing
