// The VESA Coordinated Video Timings formulas: standard blanking, reduced blanking v1 and v2.
//
// Standard blanking and reduced blanking v1 are computed as the X.Org `cvt` tool computes them, in the
// same single-precision steps, so that a modeline made here is the one the tool prints
// (docs/standard-timings.md lists where that departs from VESA's own spreadsheet). Reduced blanking v2
// follows CVT 2.0.
#include "timing/cvt.h"

#include <cmath>

namespace tqx::timing {

namespace {

constexpr int kCellGranularity = 8;
constexpr double kMinVSyncBackPorchUs = 550.0; // standard blanking
constexpr int kMinVPorch = 3;
constexpr int kMinVBackPorch = 6;
constexpr double kRbMinVBlankUs = 460.0;
constexpr long long kClockStepKHz = 250;

// The VSYNC width that tells a receiver the aspect ratio (standard blanking and reduced blanking v1). As
// in the `cvt` tool, a ratio counts only when the height divides by its denominator, so 1280 x 768 is a
// custom ratio (VSYNC 10), not 15:9.
int aspectVSync(int width, int height) {
    if (height % 3 == 0 && height * 4 / 3 == width)
        return 4;
    if (height % 9 == 0 && height * 16 / 9 == width)
        return 5;
    if (height % 10 == 0 && height * 16 / 10 == width)
        return 6;
    if (height % 4 == 0 && height * 5 / 4 == width)
        return 7;
    if (height % 9 == 0 && height * 15 / 9 == width)
        return 7;
    return 10;
}

// The tool's pixel clock: the total pixels over its single-precision line period, in whole kHz, rounded
// down to 0.25 MHz.
long long toolClockKHz(int hTotal, float hPeriodUs) {
    const auto kHz = static_cast<long long>(hTotal * 1000.0 / hPeriodUs);
    return kHz - kHz % kClockStepKHz;
}

VideoTiming standardBlanking(int width, int height, float rate, int vSync) {
    VideoTiming t;
    t.standard = TimingStandard::Cvt;
    const float hPeriodUs =
        static_cast<float>(1000000.0 / rate - kMinVSyncBackPorchUs) / static_cast<float>(height + kMinVPorch);
    int vSyncBackPorch = static_cast<int>(kMinVSyncBackPorchUs / hPeriodUs) + 1;
    // The tool's minimum is VSYNC + 3 lines (VESA's spreadsheet: + 6).
    if (vSyncBackPorch < vSync + kMinVPorch)
        vSyncBackPorch = vSync + kMinVPorch;
    // Ideal blanking duty cycle C' - M' x H_PERIOD with C' = 30 %, M' = 300 %/kHz, at least 20 %.
    auto duty = static_cast<float>(30 - 300 * hPeriodUs / 1000.0);
    if (duty < 20.0f)
        duty = 20.0f;
    auto hBlank = static_cast<int>(static_cast<float>(width) * duty / (100.0 - duty));
    hBlank -= hBlank % (2 * kCellGranularity);
    const int hTotal = width + hBlank;
    const int syncEnd = width + hBlank / 2; // the back porch is half the blanking
    // The sync starts on the first whole cell after 8 % of the line before its end; that makes it one
    // cell shorter than VESA's when 8 % of the line is already a whole number of cells.
    const int nominalSync = hTotal * 8 / 100;
    const int syncStart = (syncEnd - nominalSync) / kCellGranularity * kCellGranularity + kCellGranularity;

    t.hActive = width;
    t.hFrontPorch = syncStart - width;
    t.hSync = syncEnd - syncStart;
    t.hBackPorch = hTotal - syncEnd;
    t.vActive = height;
    t.vFrontPorch = kMinVPorch;
    t.vSync = vSync;
    t.vBackPorch = vSyncBackPorch - vSync;
    t.pixelClockKHz = toolClockKHz(hTotal, hPeriodUs);
    t.hSyncPositive = false;
    t.vSyncPositive = true;
    return t;
}

VideoTiming reducedBlankingV1(int width, int height, float rate, int vSync) {
    VideoTiming t;
    t.standard = TimingStandard::CvtRb;
    const float hPeriodUs =
        static_cast<float>(1000000.0 / rate - kRbMinVBlankUs) / static_cast<float>(height);
    auto vBlank = static_cast<int>(static_cast<float>(kRbMinVBlankUs) / hPeriodUs + 1);
    if (vBlank < kMinVPorch + vSync + kMinVBackPorch)
        vBlank = kMinVPorch + vSync + kMinVBackPorch;
    const int hTotal = width + 160; // fixed blanking: 48 front porch, 32 sync, 80 back porch
    t.hActive = width;
    t.hFrontPorch = 48;
    t.hSync = 32;
    t.hBackPorch = 80;
    t.vActive = height;
    t.vFrontPorch = kMinVPorch;
    t.vSync = vSync;
    t.vBackPorch = vBlank - kMinVPorch - vSync;
    // As the tool does, from the estimated line period (VESA's spreadsheet: from the rate and totals).
    t.pixelClockKHz = toolClockKHz(hTotal, hPeriodUs);
    t.hSyncPositive = true;
    t.vSyncPositive = false;
    return t;
}

// X servers call 1360 x 768 panels 1366 wide; the tool does too, moving the sync one pixel earlier and
// keeping the totals.
void widenTo1366(VideoTiming& t) {
    if (t.hActive != 1360 || t.vActive != 768)
        return;
    t.hActive = 1366;
    t.hFrontPorch -= 7;
    t.hBackPorch += 1;
}

// floor(value / step) * step, forgiving the last bits of rounding so that an exact product such as
// 133.32 MHz is not taken one step down.
long long floorToStep(double value, double step) {
    return static_cast<long long>(std::floor(value / step + 1e-9)) * static_cast<long long>(step);
}

VideoTiming reducedBlankingV2(int width, int height, double rate) {
    VideoTiming t;
    t.standard = TimingStandard::CvtRb2;
    const double hPeriodUs = (1000000.0 / rate - kRbMinVBlankUs) / height;
    constexpr int vFrontPorchMin = 1;
    constexpr int vSync = 8;
    constexpr int vBackPorch = 6;
    int vBlank = static_cast<int>(std::floor(kRbMinVBlankUs / hPeriodUs)) + 1;
    if (vBlank < vFrontPorchMin + vSync + vBackPorch)
        vBlank = vFrontPorchMin + vSync + vBackPorch;
    const int hTotal = width + 80; // fixed blanking: 8 front porch, 32 sync, 40 back porch
    t.hActive = width;
    t.hFrontPorch = 8;
    t.hSync = 32;
    t.hBackPorch = 40;
    t.vActive = height;
    t.vFrontPorch = vBlank - vSync - vBackPorch;
    t.vSync = vSync;
    t.vBackPorch = vBackPorch;
    // The clock makes the requested rate from the totals, in 1 kHz steps.
    t.pixelClockKHz = floorToStep(rate * (height + vBlank) * hTotal / 1000.0, 1.0);
    t.hSyncPositive = true;
    t.vSyncPositive = false;
    return t;
}

} // namespace

std::variant<VideoTiming, CvtError> cvtTiming(int width, int height, double rate, TimingStandard standard) {
    if (standard != TimingStandard::Cvt && standard != TimingStandard::CvtRb &&
        standard != TimingStandard::CvtRb2)
        return CvtError{"not a CVT standard"};
    if (width <= 0 || height <= 0 || !(rate > 0.0) || !std::isfinite(rate))
        return CvtError{"a CVT mode needs a positive width, height and rate"};
    if (width > 65535 || height > 65535 || rate > 1000.0)
        return CvtError{"CVT modes are made up to 65535 x 65535 at 1000 Hz"};
    // Below this the line period is shorter than the fixed vertical blanking leaves room for.
    if (1000000.0 / rate <= (standard == TimingStandard::Cvt ? kMinVSyncBackPorchUs : kRbMinVBlankUs))
        return CvtError{"the rate is too high for the CVT blanking"};
    // The tool takes the rate in single precision and a width rounded up to whole character cells.
    const auto toolRate = static_cast<float>(rate);
    const int cellWidth = (width + kCellGranularity - 1) / kCellGranularity * kCellGranularity;
    VideoTiming t;
    switch (standard) {
    case TimingStandard::Cvt:
        t = standardBlanking(cellWidth, height, toolRate, aspectVSync(cellWidth, height));
        widenTo1366(t);
        break;
    case TimingStandard::CvtRb:
        if (std::fmod(toolRate, 60.0f) != 0.0f)
            return CvtError{"CVT reduced blanking (v1) is defined for rates that are multiples of 60 Hz; "
                            "use cvt-rb2 for other rates"};
        t = reducedBlankingV1(cellWidth, height, toolRate, aspectVSync(cellWidth, height));
        widenTo1366(t);
        break;
    case TimingStandard::CvtRb2:
        t = reducedBlankingV2(width, height, rate);
        break;
    default:
        break;
    }
    // The tool's modeline fields are 16-bit and wrap beyond this; the timing would be another one.
    if (standard != TimingStandard::CvtRb2 && (t.hTotal() > 65535 || t.vTotal() > 65535))
        return CvtError{"CVT modes are made up to 65535 total pixels and lines"};
    if (t.pixelClockKHz <= 0 || t.pixelClockKHz > 0x7FFFFFFF)
        return CvtError{"the pixel clock of this mode is out of range"};
    // Very narrow modes round the blanking down to nothing.
    if (t.hSync <= 0 || t.hFrontPorch < 0 || t.hBackPorch <= 0)
        return CvtError{"the mode is too narrow for the CVT blanking"};
    // The board counts a frame's clocks in 32-bit signed registers.
    if (static_cast<long long>(t.hTotal()) * t.vTotal() > 0x7FFFFFFF)
        return CvtError{"the frame of this mode has more clocks than the board's timing registers hold"};
    t.nominalRate = rate;
    return t;
}

} // namespace tqx::timing
