// The model of the board's clock synthesisers that the clock tables are made for (docs/clock-model.md).
#pragma once

#include <array>

namespace tqx::timing {

// The five register values P0..P4 of one synthesiser setting.
using SynthesiserSetting = std::array<int, 5>;

struct SynthesiserLimits {
    int fieldMax;   // P0..P3 each 1..fieldMax
    int dividerMax; // P4 1..dividerMax
    int p1Max;      // reference divider: the phase detector runs at 20 / P1 MHz
    double vcoMin;  // VCO = 20 x P0 / P1 MHz
    double vcoMax;
    double outMin; // the output f
    double outMax;
};

// The reference clock of every synthesiser, MHz.
inline constexpr double kReferenceMHz = 20.0;

// The pixel-clock synthesiser of the TQX-03 (table "VCLK": 8-bit fields).
inline constexpr SynthesiserLimits kVclkSynthesiser{255, 255, 40, 200.0, 800.0, 1.0, 200.0};
// The pixel-clock (or DSI byte-clock) synthesiser of the other boards (table "VCLKM") and the MIPI
// transmit-clock synthesiser (table "TXCLK"): 12-bit fields.
inline constexpr SynthesiserLimits kVclkmSynthesiser{4095, 255, 20, 600.0, 3000.0, 2.0, 3000.0};
inline constexpr SynthesiserLimits kTxclkSynthesiser = kVclkmSynthesiser;

// f = 20 x P0 / P1 x P2 / P3 / P4 MHz, in double precision, left to right.
inline double synthesiserFrequency(const SynthesiserSetting& p) {
    return kReferenceMHz * p[0] / p[1] * p[2] / p[3] / p[4];
}

// True when the synthesiser locks with this setting: every field in range, P2 <= P3, the VCO and the
// output within their limits.
inline bool synthesiserLocks(const SynthesiserSetting& p, const SynthesiserLimits& limits) {
    for (int i = 0; i < 4; ++i) {
        if (p[i] < 1 || p[i] > limits.fieldMax)
            return false;
    }
    if (p[4] < 1 || p[4] > limits.dividerMax || p[1] > limits.p1Max || p[2] > p[3])
        return false;
    const double vco = kReferenceMHz * p[0] / p[1];
    const double out = synthesiserFrequency(p);
    return vco >= limits.vcoMin && vco <= limits.vcoMax && out >= limits.outMin && out <= limits.outMax;
}

} // namespace tqx::timing
