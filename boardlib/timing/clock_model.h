// The model of the board's clock synthesisers that the clock tables are made for (docs/clock-model.md).
#pragma once

#include "timing/clock_table.h"

#include <array>
#include <cmath>

namespace tqx::timing {

// The five register values P0..P4 of one clock-table entry.
using SynthesiserSetting = std::array<int, 5>;

// The reference clock of every synthesiser, MHz.
inline constexpr double kReferenceMHz = 20.0;
// A synthesiser locks when its output lies in this range (MHz).
inline constexpr double kLockMinMHz = 1.0;
inline constexpr double kLockMaxMHz = 1500.0;

// The output of the synthesiser that a table's entries program, MHz:
//   VCLK  (TQX-03 pixel clock):              f = 20 x P0 / P1 x P2 / P3 / P4, a P3 of 0 counting as 1
//   VCLKM (pixel or DSI byte clock):         f = 20 x P0 / P1 x P2 / P3 / P4
//   TXCLK (MIPI transmit clock, TQX-03-MIPI): f = 20 x P0 / P1 x P2 / P3 (there is no fifth register)
// in double precision, left to right. A zero divider gives an infinite or undefined f: no clock.
inline double synthesiserFrequency(ClockTable table, const SynthesiserSetting& p) {
    const double p3 = (table == ClockTable::Vclk && p[3] == 0) ? 1.0 : p[3];
    const double partial = kReferenceMHz * p[0] / p[1] * p[2] / p3;
    return table == ClockTable::Txclk ? partial : partial / p[4];
}

// The clock a table entry names, in the table's unit: f for VCLK and VCLKM (MHz); for TXCLK the lane bit
// rate in Mbps, which is 2 x f (the transmit clock is a DDR bit clock).
inline double tableFrequency(ClockTable table, const SynthesiserSetting& p) {
    const double f = synthesiserFrequency(table, p);
    return table == ClockTable::Txclk ? 2 * f : f;
}

inline bool synthesiserLocks(double f) {
    return std::isfinite(f) && f >= kLockMinMHz && f <= kLockMaxMHz;
}

// Whether the values fit the register fields they are written to: 8 bits each on the TQX-03 (VCLK);
// 12 bits for P0..P3 elsewhere, P4 a whole non-negative word (VCLKM) or not written at all (TXCLK).
inline bool fitsRegisters(ClockTable table, const SynthesiserSetting& p) {
    const int fieldMax = table == ClockTable::Vclk ? 255 : 4095;
    for (int i = 0; i < 4; ++i) {
        if (p[i] < 0 || p[i] > fieldMax)
            return false;
    }
    return table == ClockTable::Vclk ? (p[4] >= 0 && p[4] <= 255) : p[4] >= 0;
}

// The rules the shipped tables keep beyond the above (realistic settings, not needed for lock):
// every field at least 1, P2 <= P3 (the fractional stage only divides), P4 = 1 for TXCLK, the phase
// detector 20 / P1 at least 0.5 MHz (VCLK) or 1 MHz (others), the VCO 20 x P0 / P1 within 200..800 MHz
// (VCLK) or 600..3000 MHz (others), and P4 at most 255.
inline bool keepsDesignRules(ClockTable table, const SynthesiserSetting& p) {
    for (const int v : p) {
        if (v < 1)
            return false;
    }
    const bool vclk = table == ClockTable::Vclk;
    const double vco = kReferenceMHz * p[0] / p[1];
    return p[2] <= p[3] && p[4] <= (table == ClockTable::Txclk ? 1 : 255) && p[1] <= (vclk ? 40 : 20) &&
           vco >= (vclk ? 200.0 : 600.0) && vco <= (vclk ? 800.0 : 3000.0);
}

} // namespace tqx::timing
