// A standard timing as the pages that edit the ten timing values take it, and the text of the achieved clock.
#include "tqx/editors/standard_timing_values.h"

#include "timing/clock_table.h"
#include "timing/standard_record.h"

#include <cmath>
#include <cstdio>

namespace tqx::editors {

bool writeStandardTimingValues(const timing::VideoTiming& timing, int pixelsPerClock,
                               sTQXSettingInfo2& info) {
    timing::VideoTiming perClock = timing;
    for (int* h : {&perClock.hActive, &perClock.hFrontPorch, &perClock.hSync, &perClock.hBackPorch}) {
        if (*h % pixelsPerClock != 0)
            return false;
        *h /= pixelsPerClock;
    }
    sTQXSettingInfo2 scratch = info;
    scratch.ClockSize = scratch.ColorSize = 8; // one clock per pixel for the derivation
    timing::applyVideoTiming(perClock, scratch);
    info.VSSP = scratch.VSSP;
    info.VSPP = scratch.VSPP;
    info.HSSP = scratch.HSSP;
    info.HSPP = scratch.HSPP;
    info.HSPR = scratch.HSPR;
    info.HSIP = scratch.HSIP;
    info.DESP = scratch.DESP;
    info.DEIP = scratch.DEIP;
    info.DEPP = scratch.DEPP;
    info.DEPR = scratch.DEPR;
    info.SyncMode = scratch.SyncMode;
    info.SyncMode2 = scratch.SyncMode2;
    // kHz / 2 may end in a half kHz: 12.5875 MHz is still the double of its decimal text.
    info.SysClock = static_cast<double>(timing.pixelClockKHz) / (1000.0 * pixelsPerClock);
    return true;
}

namespace {

std::string number(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

AchievedClockNote describeAchievedClock(const timing::AchievedClock& clock, double shownFps) {
    AchievedClockNote note;
    const std::string table(timing::clockTableName(clock.table));
    const auto& p = clock.setting;
    const std::string setting = std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                                std::to_string(p[2]) + "," + std::to_string(p[3]) + "," +
                                std::to_string(p[4]);
    const std::string source =
        clock.listed ? table + " entry " + setting : "not in the " + table + " table, fallback " + setting;
    if (!std::isfinite(clock.achievedMHz)) {
        note.tooltip = "The board's clock synthesiser makes no clock (" + source + ").";
        note.warning = "No board clock for " + number("%.6g", clock.requestedMHz) + " MHz";
        return note;
    }
    // The page's rate scaled by the clock really made, so the two rates count the same frame.
    const double achievedFps =
        clock.requestedMHz != 0.0 ? shownFps * clock.achievedMHz / clock.requestedMHz : clock.achievedFps;
    note.tooltip = "Board clock " + number("%.10g", clock.achievedMHz) + " MHz (" + source +
                   "): " + number("%.3f", achievedFps) + " fps";
    if (!clock.locks)
        note.tooltip += "; the synthesiser does not lock at this setting";
    if (clock.needsWarning()) {
        note.warning = "Board: " + number("%.6g", clock.achievedMHz) + " MHz, " +
                       number("%.3f", achievedFps) + " fps (" + number("%+.2f", clock.deviation() * 100.0) +
                       " %)";
        if (!clock.locks)
            note.warning += ", no lock";
    }
    return note;
}

} // namespace tqx::editors
