// The VESA Coordinated Video Timings formulas: standard blanking, reduced blanking v1 and v2.
//
// Standard blanking and reduced blanking v1 follow CVT 1.2, reduced blanking v2 CVT 2.0. The X.Org `cvt`
// tool departs from the formula in three places, and VESA's own DMT entries made by CVT side with the
// formula (docs/standard-timings.md).
#include "timing/cvt.h"

#include <cmath>

namespace tqx::timing {

namespace {

constexpr int kCellGranularity = 8;
constexpr double kMinVSyncBackPorchUs = 550.0; // standard blanking
constexpr int kMinVPorch = 3;
constexpr int kMinVBackPorch = 6;
constexpr double kRbMinVBlankUs = 460.0;
constexpr double kClockStepKHz = 250.0;

// The VSYNC width that tells a receiver the aspect ratio (standard blanking and reduced blanking v1). The
// ratios are compared in integer arithmetic, so 1280 x 768 counts as 15:9, as the DMT entries made by
// CVT have it.
int aspectVSync(int width, int height) {
    if (height * 4 / 3 == width)
        return 4;
    if (height * 16 / 9 == width)
        return 5;
    if (height * 16 / 10 == width)
        return 6;
    if (height % 4 == 0 && height * 5 / 4 == width)
        return 7;
    if (height * 15 / 9 == width)
        return 7;
    return 10;
}

// floor(value / step) * step, forgiving the last bits of rounding so that an exact product such as
// 133.32 MHz is not taken one step down.
long long floorToStep(double value, double step) {
    return static_cast<long long>(std::floor(value / step + 1e-9)) * static_cast<long long>(step);
}

VideoTiming standardBlanking(int width, int height, double rate, int vSync) {
    VideoTiming t;
    t.standard = TimingStandard::Cvt;
    const double hPeriodUs = (1000000.0 / rate - kMinVSyncBackPorchUs) / (height + kMinVPorch);
    int vSyncBackPorch = static_cast<int>(kMinVSyncBackPorchUs / hPeriodUs) + 1;
    if (vSyncBackPorch < vSync + kMinVBackPorch)
        vSyncBackPorch = vSync + kMinVBackPorch;
    // Ideal blanking duty cycle C' - M' x H_PERIOD with C' = 30 %, M' = 300 %/kHz, at least 20 %.
    double duty = 30.0 - 300.0 * hPeriodUs / 1000.0;
    if (duty < 20.0)
        duty = 20.0;
    int hBlank = static_cast<int>(width * duty / (100.0 - duty));
    hBlank -= hBlank % (2 * kCellGranularity);
    const int hTotal = width + hBlank;
    const int syncEnd = width + hBlank / 2; // the back porch is half the blanking
    // The sync is 8 % of the line, rounded down to whole character cells.
    const int hSync = hTotal * 8 / 100 / kCellGranularity * kCellGranularity;
    const int syncStart = syncEnd - hSync;

    t.hActive = width;
    t.hFrontPorch = syncStart - width;
    t.hSync = syncEnd - syncStart;
    t.hBackPorch = hTotal - syncEnd;
    t.vActive = height;
    t.vFrontPorch = kMinVPorch;
    t.vSync = vSync;
    t.vBackPorch = vSyncBackPorch - vSync;
    t.pixelClockKHz = floorToStep(hTotal * 1000.0 / hPeriodUs, kClockStepKHz);
    t.hSyncPositive = false;
    t.vSyncPositive = true;
    return t;
}

VideoTiming reducedBlankingV1(int width, int height, double rate, int vSync) {
    VideoTiming t;
    t.standard = TimingStandard::CvtRb;
    const double hPeriodUs = (1000000.0 / rate - kRbMinVBlankUs) / height;
    int vBlank = static_cast<int>(kRbMinVBlankUs / hPeriodUs) + 1;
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
    // The clock makes the requested rate from the totals (not from the estimated line period).
    t.pixelClockKHz = floorToStep(rate * (height + vBlank) * hTotal / 1000.0, kClockStepKHz);
    t.hSyncPositive = true;
    t.vSyncPositive = false;
    return t;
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
    if (width <= 0 || height <= 0 || !(rate > 0.0) || !std::isfinite(rate))
        return CvtError{"a CVT mode needs a positive width, height and rate"};
    if (width > 65535 || height > 65535 || rate > 1000.0)
        return CvtError{"CVT modes are made up to 65535 x 65535 at 1000 Hz"};
    if (standard == TimingStandard::Cvt || standard == TimingStandard::CvtRb) {
        if (width % kCellGranularity != 0)
            return CvtError{
                "CVT needs a width that is a multiple of 8 (reduced blanking v2 takes any width)"};
        // Below this the line period is shorter than the fixed vertical blanking leaves room for.
        if (1000000.0 / rate <= (standard == TimingStandard::Cvt ? kMinVSyncBackPorchUs : kRbMinVBlankUs))
            return CvtError{"the rate is too high for the CVT blanking"};
    } else if (standard == TimingStandard::CvtRb2) {
        if (1000000.0 / rate <= kRbMinVBlankUs)
            return CvtError{"the rate is too high for the CVT blanking"};
    }
    VideoTiming t;
    switch (standard) {
    case TimingStandard::Cvt:
        t = standardBlanking(width, height, rate, aspectVSync(width, height));
        break;
    case TimingStandard::CvtRb: {
        const double multiple = rate / 60.0;
        if (std::fabs(multiple - std::round(multiple)) > 1e-9)
            return CvtError{"CVT reduced blanking (v1) is defined for rates that are multiples of 60 Hz; "
                            "use cvt-rb2 for other rates"};
        t = reducedBlankingV1(width, height, rate, aspectVSync(width, height));
        break;
    }
    case TimingStandard::CvtRb2:
        t = reducedBlankingV2(width, height, rate);
        break;
    default:
        return CvtError{"not a CVT standard"};
    }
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
