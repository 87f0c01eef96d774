// The DSI timing EasyDsiTimer computes.
#include "easy_dsi_timing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tqx::editors::easydsi {

namespace {
// Frame clock counts above this are skipped, because DsiTiming and the record hold every count as
// int32_t.
constexpr int64_t kMaxClocks = std::numeric_limits<int32_t>::max();

// Rounds up for a >= 0 and b > 0, so a part-filled clock still counts: 1920 RGB888 pixels are 5760
// bytes, which take 1440 clocks on 4 lanes, and 5 bytes take 3 clocks on 2 lanes.
int64_t ceilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}
} // namespace

int bytesPerPixel(bool rgb888) {
    return rgb888 ? 3 : 2;
}

// Tests run in order and the first failure is returned; a NaN frame rate fails the first half of
// the frame-rate test. These bounds also keep the products in computeDsiTiming far inside int64_t.
QString checkRequest(const DsiRequest& r) {
    if (r.width < 1 || r.width > 16384 || r.height < 1 || r.height > 16384) {
        return QStringLiteral("The resolution must be between 1 x 1 and 16384 x 16384.");
    }
    if (!(r.frameRate > 0.0) || !std::isfinite(r.frameRate) || r.frameRate > 1000.0) {
        return QStringLiteral("The frame rate must be above 0 and at most 1000 fps.");
    }
    if (r.lanes < 1 || r.lanes > 4) {
        return QStringLiteral("The lane count must be 1 to 4.");
    }
    if (r.hBlank < 0 || r.hBlank > 16384 || r.vBlank < 0 || r.vBlank > 16384) {
        return QStringLiteral("The blanking must be between 0 and 16384.");
    }
    return {};
}

DsiTiming computeDsiTiming(const DsiRequest& r, std::vector<double> rates) {
    DsiTiming t;
    t.error = checkRequest(r);
    if (!t.error.isEmpty()) {
        return t;
    }
    const int bpp = bytesPerPixel(r.rgb888);
    const int64_t activeClocks = ceilDiv(int64_t{r.width} * bpp, r.lanes);
    const int64_t blankClocks = ceilDiv(int64_t{r.hBlank} * bpp, r.lanes);
    const int64_t lines = int64_t{r.height} + r.vBlank;
    // The least horizontal blanking that still leaves room for a sync pulse and both porches.
    const int64_t minLine = activeClocks + std::max<int64_t>(blankClocks, 3);

    // Ascending order makes the first rate that fits the slowest one.
    std::sort(rates.begin(), rates.end());
    for (const double rate : rates) {
        // Zero, negative and NaN entries are skipped.
        if (!(rate > 0.0)) {
            continue;
        }
        const double byteClock = rate / 8.0;
        const double frameClocks = std::floor(byteClock * 1000000.0 / r.frameRate);
        if (frameClocks > static_cast<double>(kMaxClocks)) {
            continue;
        }
        const int64_t frame = static_cast<int64_t>(frameClocks);
        // The division rounds down, so line x lines never exceeds the frame; faster rates give
        // longer lines, which is why a rate below minLine is passed over.
        const int64_t line = frame / lines;
        if (line < minLine) {
            continue;
        }
        t.ok = true;
        t.laneRate = rate;
        t.byteClock = byteClock;
        t.frameClocks = static_cast<int32_t>(frame);
        t.lineClocks = static_cast<int32_t>(line);

        // Horizontal: sync pulse, back porch, active part, front porch.
        const int32_t blank = static_cast<int32_t>(line - activeClocks);
        // A quarter of the blanking goes to the sync pulse, at least 1 clock, and half of the rest
        // to the back porch: 210 blank clocks give 52, 79 and a front porch of 79.
        const int32_t hSync = std::max(1, blank / 4);
        const int32_t hBackPorch = std::max(1, (blank - hSync) / 2);
        // Vertical: sync pulse, back porch, active lines; the rest of the frame is the front porch.
        const int32_t vSync = r.vBlank > 0 ? std::max(1, r.vBlank / 4) : 0;
        // vBlank 45 gives a sync of 11 lines and a back porch of 17; with vBlank 0 both are 0.
        const int32_t vBackPorch = (r.vBlank - vSync) / 2;
        // At least lines, since line was frame / lines; any extra lines fall into the vertical
        // front porch.
        const int32_t lineCount = static_cast<int32_t>(frame / line);

        // 11 sync lines x 1650 = 18150 clocks, leaving 1838100 of the 1856250 for vspp.
        t.vssp = static_cast<int32_t>(vSync * line);
        t.vspp = t.frameClocks - t.vssp;
        t.hssp = hSync;
        t.hsip = hSync;
        // hsip + hspp is exactly one line, 52 + 1598 = 1650.
        t.hspp = t.lineClocks - hSync;
        t.hspr = lineCount;
        // Clocks from frame start to the first active pixel: 52 + 79 + 1650 x (11 + 17) = 46331.
        t.desp = static_cast<int32_t>(hSync + hBackPorch + line * (vSync + vBackPorch));
        t.depp = static_cast<int32_t>(activeClocks);
        t.deip = blank;
        t.depr = r.height;
        return t;
    }
    // An all-zero or all-negative table is not empty, so it gets the second message.
    t.error = rates.empty()
                  ? QStringLiteral(
                        "The timing file has no pixel clock table (VCLKM) to choose a MIPI clock rate from.")
                  : QStringLiteral("No MIPI clock rate of the clock table is fast enough for this timing. "
                                   "Use more lanes, a lower frame rate or less blanking.");
    return t;
}

// Fields are written whatever t.ok holds.
void applyDsiTiming(const DsiRequest& r, const DsiTiming& t, sTQXSettingInfo2& info) {
    info.VSSP = t.vssp;
    info.VSPP = t.vspp;
    info.HSSP = t.hssp;
    info.HSPP = t.hspp;
    info.HSPR = t.hspr;
    info.HSIP = t.hsip;
    info.DESP = t.desp;
    info.DEPP = t.depp;
    info.DEIP = t.deip;
    info.DEPR = t.depr;
    // These sums give lineClocks and frameClocks again, 1650 and 1856250 in the example.
    info.FrmWidth = t.hsip + t.hspp;
    info.FrmHeight = t.vspp + t.vssp;
    // The DSI editor shows DEPP and DEPR as the active size and stores them so.
    info.PicWidth = t.depp;
    info.PicHeight = t.depr;
    info.MIPIDataRate = t.laneRate;
    info.SysClock = t.byteClock;
    // The record counts lanes from 0: 4 lanes are stored as 3.
    info.MIPILaneCount = r.lanes - 1;
    info.MIPIPixelFormat = r.rgb888 ? 1 : 0;
    info.ClockSize = r.rgb888 ? 24 : 32;
    info.ColorSize = r.rgb888 ? 24 : 16;
}

// Undoes computeDsiTiming as far as integer division allows: DEPP 1440 on 4 lanes in RGB888 gives
// a width of 1920, DEIP 210 gives 280, and HSPR 1125 less DEPR 1080 gives 45.
DsiRequest requestFromRecord(const sTQXSettingInfo2& info) {
    DsiRequest r;
    // A lane count outside 0 to 3 reads as 4 lanes.
    r.lanes = info.MIPILaneCount >= 0 && info.MIPILaneCount <= 3 ? info.MIPILaneCount + 1 : 4;
    r.rgb888 = info.MIPIPixelFormat != 0;
    const int bpp = bytesPerPixel(r.rgb888);
    if (info.DEPP > 0 && info.DEPR > 0) {
        r.width = static_cast<int32_t>(int64_t{info.DEPP} * r.lanes / bpp);
        r.height = info.DEPR;
        r.hBlank = info.DEIP > 0 ? static_cast<int32_t>(int64_t{info.DEIP} * r.lanes / bpp) : r.hBlank;
        r.vBlank = info.HSPR > info.DEPR ? info.HSPR - info.DEPR : r.vBlank;
    }
    const int64_t frame = int64_t{info.VSSP} + info.VSPP;
    // 111.375 MHz over 1856250 clocks gives 60 fps, kept to three decimals.
    if (info.SysClock >= 1.0 && frame > 0) {
        r.frameRate = std::round(info.SysClock * 1000000.0 / static_cast<double>(frame) * 1000.0) / 1000.0;
    }
    // One unusable field resets the whole request to the defaults, not just that field.
    if (!checkRequest(r).isEmpty()) {
        r = DsiRequest{};
    }
    return r;
}

} // namespace tqx::editors::easydsi
