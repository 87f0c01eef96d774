// The pixel clock a board really makes for a timing, and the frame rate that results.
#pragma once

#include "TQX09USB30/TQXSettingInfo.h"
#include "timing/clock_model.h"
#include "tqx/platform/profile.h"

namespace tqx::timing {

// Beyond this relative difference between the requested and the achieved clock a timing is warned about.
inline constexpr double kClockDeviationLimit = 0.001;

struct AchievedClock {
    ClockTable table = ClockTable::Vclkm;
    double requestedMHz = 0.0; // SysClock
    bool listed = false;       // the table has an entry equal to SysClock
    // The register values the board library hands to the synthesiser: the entry's, or the text at the
    // index where the search stopped (the fallback), as far as it parses (the rest stay 0).
    SynthesiserSetting setting{};
    double achievedMHz = 0.0; // not finite when the setting makes no clock (a zero divider)
    bool locks = false;       // finite, fits the registers and within the lock range
    double requestedFps = 0.0;
    double achievedFps = 0.0;

    // (achieved - requested) / requested; not finite without a clock.
    double deviation() const;
    // The timing deserves a warning: no clock, no lock, or more than 0.1 % away from the request.
    bool needsWarning() const;
};

// What the board does with info's SysClock when it programs its pixel clock from table (VCLK for the
// TQX-03, VCLKM for every other kind) of the clock tables in profile (null: an unreadable file, so the
// fallback values). The frame rate divides by VSSP + VSPP, as CalculateFPS does.
AchievedClock achievedClock(const platform::Profile* profile, ClockTable table, const sTQXSettingInfo2& info);

// The pixel-clock table a board kind programs from.
inline ClockTable pixelClockTableOf(int boardKind) {
    return boardKind == eBoardType_TQX03 ? ClockTable::Vclk : ClockTable::Vclkm;
}

} // namespace tqx::timing
