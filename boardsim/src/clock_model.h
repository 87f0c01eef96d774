// The board's clock synthesisers: which programming a board kind uses and what frequency results.
#pragma once

#include <array>
#include <cstdint>

namespace tqx::boardsim {

// Board kind as the control object decodes the identification characters (-1: unknown).
int boardKindOf(const std::array<uint8_t, 4>& chars);

enum class ClockGroup {
    kStartAndLock,     // kinds 9, 17: reset, parameters, start, lock bit
    kMipi,             // kinds 2, 4, 5, 33, 34: the same, with lock status and link-ready bits
    kDirect,           // kind 3 and every other kind: parameters take effect when written
};
ClockGroup clockGroupOf(int boardKind);

// Lowest and highest frequency (MHz) a synthesiser locks to.
inline constexpr double kMinSynthMHz = 1.0;
inline constexpr double kMaxSynthMHz = 1500.0;

// Frequencies in MHz; 0 when the parameters give no frequency the synthesiser can lock to.
// Start-and-lock and MIPI groups: P0 | P1 << 12 at +4, P2 | P3 << 12 at +8, P4 at +0xC.
double synthesiserMHz(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4);
// Transmit synthesiser of kind 2: T0 | T1 << 12, T2 | T3 << 12.
double transmitSynthesiserMHz(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3);
// Direct group: (P0 << 8) | P1 in the low half of +4, (P2 << 8) | P3 of +8, P4 in bits 8-15 of +0xC.
double directSynthesiserMHz(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4);

} // namespace tqx::boardsim
