// Choosing synthesiser register values for a clock, by the rules the shipped clock tables were made with.
#include "timing/clock_search.h"

#include <cmath>
#include <cstdint>
#include <tuple>

namespace tqx::timing {

namespace {

struct Limits {
    int fieldMax; // P0..P3
    int p4Max;
    int p1Max;  // phase detector 20 / P1 at least 0.5 MHz (VCLK) or 1 MHz
    int vcoMin; // MHz
    int vcoMax;
    int unit; // table unit per MHz of synthesiser output: TXCLK entries are lane rates, twice f
};

Limits limitsOf(ClockTable table) {
    switch (table) {
    case ClockTable::Vclk:
        return {255, 255, 40, 200, 800, 1};
    case ClockTable::Vclkm:
        return {4095, 255, 20, 600, 3000, 1};
    case ClockTable::Txclk:
        break;
    }
    return {4095, 1, 20, 600, 3000, 2};
}

constexpr int kMaxFractionalP3 = 63;
constexpr int64_t kReferenceKHz = 20000;

// Preference among settings of one P1: the highest VCO (largest P0), then the smallest P3, P4, P2.
auto preference(const SynthesiserSetting& p) {
    return std::make_tuple(-p[0], p[3], p[4], p[2]);
}

bool withinRules(const Limits& limits, int64_t p0, int p1) {
    // VCO = 20 x P0 / P1 MHz, compared exactly in integers.
    return p0 >= 1 && p0 <= limits.fieldMax && 20 * p0 >= int64_t{limits.vcoMin} * p1 &&
           20 * p0 <= int64_t{limits.vcoMax} * p1;
}

// Calls visit(p2, p3) for the integer stage (fractional false) or every fractional one.
template <typename Visit> void forEachOutputStage(bool fractional, Visit visit) {
    if (!fractional) {
        visit(1, 1);
        return;
    }
    for (int p3 = 2; p3 <= kMaxFractionalP3; ++p3) {
        for (int p2 = 1; p2 < p3; ++p2)
            visit(p2, p3);
    }
}

} // namespace

std::optional<SynthesiserSetting> findExactSetting(ClockTable table, long long clockKHz) {
    const Limits limits = limitsOf(table);
    // Only clocks the synthesiser locks at.
    const double outputMHz = static_cast<double>(clockKHz) / 1000.0 / limits.unit;
    if (!(outputMHz >= kLockMinMHz && outputMHz <= kLockMaxMHz))
        return std::nullopt;
    // f = 20 x P0 / P1 x P2 / P3 / P4 = clockKHz / (1000 x unit) MHz, so
    // P0 = clockKHz x P1 x P3 x P4 / (20000 x unit x P2), which must be a whole number.
    for (const bool fractional : {false, true}) {
        for (int p1 = 1; p1 <= limits.p1Max; ++p1) {
            std::optional<SynthesiserSetting> best;
            forEachOutputStage(fractional, [&](int p2, int p3) {
                for (int p4 = 1; p4 <= limits.p4Max; ++p4) {
                    const int64_t numerator = int64_t{clockKHz} * p1 * p3 * p4;
                    const int64_t denominator = kReferenceKHz * limits.unit * p2;
                    if (numerator % denominator != 0)
                        continue;
                    const int64_t p0 = numerator / denominator;
                    if (!withinRules(limits, p0, p1))
                        continue;
                    const SynthesiserSetting candidate{static_cast<int>(p0), p1, p2, p3, p4};
                    if (!best || preference(candidate) < preference(*best))
                        best = candidate;
                }
            });
            if (best)
                return best;
        }
    }
    return std::nullopt;
}

std::optional<SynthesiserSetting> findNearestSetting(ClockTable table, long long clockKHz) {
    if (auto exact = findExactSetting(table, clockKHz))
        return exact;
    const Limits limits = limitsOf(table);
    const double target = static_cast<double>(clockKHz) / 1000.0 / limits.unit; // MHz of synthesiser output
    if (!(target >= kLockMinMHz && target <= kLockMaxMHz))
        return std::nullopt;
    std::optional<SynthesiserSetting> best;
    double bestError = 0;
    for (const bool fractional : {false, true}) {
        for (int p1 = 1; p1 <= limits.p1Max; ++p1) {
            forEachOutputStage(fractional, [&](int p2, int p3) {
                for (int p4 = 1; p4 <= limits.p4Max; ++p4) {
                    const auto p0 =
                        static_cast<int64_t>(std::llround(target * p1 * p3 * p4 / (kReferenceMHz * p2)));
                    if (!withinRules(limits, p0, p1))
                        continue;
                    const SynthesiserSetting candidate{static_cast<int>(p0), p1, p2, p3, p4};
                    const double error = std::fabs(synthesiserFrequency(table, candidate) - target);
                    // Earlier candidates win ties: integer stages, then small P1, come first.
                    if (!best || error < bestError ||
                        (error == bestError && (*best)[1] == p1 &&
                         preference(candidate) < preference(*best))) {
                        best = candidate;
                        bestError = error;
                    }
                }
            });
        }
    }
    return best;
}

} // namespace tqx::timing
