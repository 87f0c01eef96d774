// A video timing as the display standards publish it: active size, porches, sync widths, clock, polarity.
#pragma once

#include <optional>
#include <string_view>

namespace tqx::timing {

enum class TimingStandard { Dmt, Cta, Cvt, CvtRb, CvtRb2 };

// "dmt", "cta", "cvt", "cvt-rb", "cvt-rb2": the names the command line uses.
std::string_view timingStandardName(TimingStandard standard);
std::optional<TimingStandard> timingStandardFromName(std::string_view name); // any letter case
// "DMT", "CTA-861", "CVT", "CVT-RB", "CVT-RB2": the names people read.
std::string_view timingStandardTitle(TimingStandard standard);

// One mode. Horizontal values are pixels, vertical values lines. For an interlaced mode vActive is the
// frame's active lines and the vertical porches and sync are those of the first field; the second
// field has one line more in its front porch (a half line on each side, as the standards count it).
struct VideoTiming {
    TimingStandard standard = TimingStandard::Dmt;
    int code = 0; // DMT ID or CTA VIC; 0 for the formulas
    int hActive = 0;
    int hFrontPorch = 0;
    int hSync = 0;
    int hBackPorch = 0;
    int vActive = 0;
    int vFrontPorch = 0;
    int vSync = 0;
    int vBackPorch = 0;
    // The pixel clock in kHz: every published and computed clock is a whole number of kHz (CVT steps
    // are 250 kHz, reduced blanking v2 1 kHz), so the value is exact and converts to the same double as
    // the clock's decimal text.
    long long pixelClockKHz = 0;
    bool hSyncPositive = false;
    bool vSyncPositive = false;
    bool interlaced = false;
    double nominalRate = 0.0; // the frame rate the mode is named after, Hz

    int hTotal() const { return hActive + hFrontPorch + hSync + hBackPorch; }
    // Lines per frame (both fields of an interlaced frame).
    int vTotal() const {
        const int field = vActive / (interlaced ? 2 : 1) + vFrontPorch + vSync + vBackPorch;
        return interlaced ? 2 * field + 1 : field;
    }
    double pixelClockMHz() const { return static_cast<double>(pixelClockKHz) / 1000.0; }
    // The frame rate the clock and the totals give, Hz.
    double frameRate() const {
        return static_cast<double>(pixelClockKHz) * 1000.0 / (static_cast<double>(hTotal()) * vTotal());
    }
};

} // namespace tqx::timing
