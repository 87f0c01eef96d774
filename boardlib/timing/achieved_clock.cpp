// The pixel clock a board really makes for a timing, and the frame rate that results.
#include "timing/achieved_clock.h"

#include "timing/clock_table.h"

#include <cmath>
#include <cstdint>

namespace tqx::timing {

double AchievedClock::deviation() const {
    return (achievedMHz - requestedMHz) / requestedMHz;
}

bool AchievedClock::needsWarning() const {
    const double d = deviation();
    return !locks || !std::isfinite(d) || std::fabs(d) > kClockDeviationLimit;
}

AchievedClock achievedClock(const platform::Profile* profile, ClockTable table,
                            const sTQXSettingInfo2& info) {
    AchievedClock result;
    result.table = table;
    result.requestedMHz = info.SysClock;
    // The register-value block starts cleared (Initialize), so values the text leaves out are 0.
    result.listed = lookupClockRegisters(profile, table, info.SysClock, result.setting.data()) == 0;
    result.achievedMHz = synthesiserFrequency(table, result.setting);
    result.locks = fitsRegisters(table, result.setting) && synthesiserLocks(result.achievedMHz);
    // The frame length as CalculateFPS takes it: a 32-bit sum.
    const auto frame =
        static_cast<int32_t>(static_cast<uint32_t>(info.VSSP) + static_cast<uint32_t>(info.VSPP));
    result.requestedFps = info.SysClock < 1.0 ? 0.0 : info.SysClock * 1000.0 * 1000.0 / frame;
    result.achievedFps = result.achievedMHz * 1000.0 * 1000.0 / frame;
    return result;
}

} // namespace tqx::timing
