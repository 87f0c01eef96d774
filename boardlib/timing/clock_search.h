// Choosing synthesiser register values for a clock, by the rules the shipped clock tables were made with.
#pragma once

#include "timing/clock_model.h"

#include <optional>

namespace tqx::timing {

// The setting that gives clockKHz (in the table's unit: MHz x 1000, or Mbps x 1000 for TXCLK) exactly
// under the clock model and keeps the design rules of docs/clock-model.md: an integer output stage
// (P2 = P3 = 1) if there is one, else a fractional one with P3 below 64; then the smallest P1, then the
// highest VCO, then the smallest P3 and P4. nullopt when no setting gives the clock exactly, or when the
// clock is outside the lock range.
std::optional<SynthesiserSetting> findExactSetting(ClockTable table, long long clockKHz);

// The setting within the design rules whose clock is nearest to clockKHz (the same preferences break
// ties). nullopt only when the clock is outside what the synthesiser can make at all.
std::optional<SynthesiserSetting> findNearestSetting(ClockTable table, long long clockKHz);

} // namespace tqx::timing
