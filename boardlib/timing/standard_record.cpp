// Writing a standard timing into the timing settings record.
#include "timing/standard_record.h"

namespace tqx::timing {

void applyVideoTiming(const VideoTiming& timing, sTQXSettingInfo2& info) {
    info.PicWidth = timing.hActive;
    info.PicHeight = timing.vActive;
    info.HBlank = timing.hSync; // the Standard page keeps the sync widths in the blanking fields
    info.VBlank = timing.vSync;
    info.HFP = timing.hFrontPorch;
    info.HBP = timing.hBackPorch;
    info.VFP = timing.vFrontPorch;
    info.VBP = timing.vBackPorch;
    info.SysClock = timing.pixelClockMHz();
    info.SyncMode = timing.vSyncPositive ? 1 : 0;
    info.SyncMode2 = timing.hSyncPositive ? 1 : 0;
    info.TAB = kStandardPageTab;
    const int byteBits = (info.ColorSize + 7) / 8 * 8;
    if (info.ClockSize != byteBits && byteBits > 0)
        info.ClockSize = byteBits;

    // The pulse trains as the Standard page derives them: each line starts with HSYNC, each frame with
    // VSYNC; DE starts after the sync and back porch of both.
    const int line = timing.hTotal();
    const int lines = timing.vTotal();
    info.VSSP = timing.vSync * line;
    info.VSPP = (lines - timing.vSync) * line;
    info.HSSP = timing.hSync;
    info.HSIP = timing.hSync;
    info.HSPP = line - timing.hSync;
    info.HSPR = lines;
    info.DESP = timing.hSync + timing.hBackPorch + line * (timing.vSync + timing.vBackPorch);
    info.DEIP = line - timing.hActive;
    info.DEPP = timing.hActive;
    info.DEPR = timing.vActive;
    info.FrmWidth = line;
    info.FrmHeight = line * lines;
}

} // namespace tqx::timing
