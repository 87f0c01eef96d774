// Synthesiser frequencies and the lock range of the documented clock model.
#include <gtest/gtest.h>

#include "clock_model.h"

namespace tqx::boardsim {
namespace {

// An expected value of 0 means the synthesiser never locks. The cases imply the frequency 20 × P1
// / P2 × P3 / P4 / P5, worked left to right, counting only results from 1 to 1500 MHz. For
// example, 297,10,1,1,4 gives 5940, then 594, then 148.5. For 1,40 the result is 0.5 and is
// rejected, while 75 gives exactly 1500 and is kept. 76 gives 1520, which is over the limit.
TEST(BoardsimClockModel, FrequenciesAndLockRange) {
    struct Case {
        const char* name;
        double got;
        double expected; // 0: never locks
    };
    // The same parameters 53,24,1,0,8 are nonzero for the direct model but 0 for synthesiserMHz.
    // The transmit variant takes four values: 20 × 25 gives 500.
    const Case cases[] = {
        {"TQX-03 fallback 53,24,1,0,8: P3 0 counts as 1", directSynthesiserMHz(53, 24, 1, 0, 8),
         20.0 * 53 / 24 / 8},
        {"VCLKM fallback 53,24,1,0,8: zero divider", synthesiserMHz(53, 24, 1, 0, 8), 0},
        {"VCLKM 148.5 MHz", synthesiserMHz(297, 10, 1, 1, 4), 148.5},
        {"left to right in double precision", synthesiserMHz(7, 3, 5, 11, 1), 20.0 * 7 / 3 * 5 / 11 / 1},
        {"P4 zero", synthesiserMHz(10, 1, 1, 1, 0), 0},
        {"below 1 MHz", synthesiserMHz(1, 40, 1, 1, 1), 0},
        {"exactly 1 MHz", synthesiserMHz(1, 20, 1, 1, 1), 1.0},
        {"exactly 1500 MHz", synthesiserMHz(75, 1, 1, 1, 1), 1500.0},
        {"above 1500 MHz", synthesiserMHz(76, 1, 1, 1, 1), 0},
        {"transmit clock, no fifth value", transmitSynthesiserMHz(25, 1, 1, 1), 500.0},
        {"transmit zero divider", transmitSynthesiserMHz(25, 0, 1, 1), 0},
    };
    // Exact double comparison only holds because every expected value is written with the same
    // operation order as the model.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

// boardKindOf turns four identifier characters into a kind number, and clockGroupOf turns that
// kind into a group. The first character's case does not matter, since OO03 and oO03 both give 3.
// An unknown identifier gives -1, which still falls in kDirect.
TEST(BoardsimClockModel, KindGroupsFollowTheControlObjectsDecoding) {
    struct Case {
        const char* chars;
        int kind;
        ClockGroup group;
    };
    const Case cases[] = {
        {"OO03", 3, ClockGroup::kDirect},       {"oO03", 3, ClockGroup::kDirect},
        {"POK2", 9, ClockGroup::kStartAndLock}, {"DO01", 17, ClockGroup::kStartAndLock},
        {"SO03", 2, ClockGroup::kMipi},         {"UO06", 4, ClockGroup::kMipi},
        {"UP06", 5, ClockGroup::kMipi},         {"EO01", 33, ClockGroup::kMipi},
        {"EP01", 34, ClockGroup::kMipi},        {"HMB1", -1, ClockGroup::kDirect},
    };
    for (const auto& c : cases) {
        // The four bytes are copied from the string literal, dropping its terminating NUL.
        std::array<uint8_t, 4> chars{};
        for (int i = 0; i < 4; ++i)
            chars[i] = static_cast<uint8_t>(c.chars[i]);
        EXPECT_EQ(boardKindOf(chars), c.kind) << c.chars;
        EXPECT_EQ(clockGroupOf(c.kind), c.group) << c.chars;
    }
}

} // namespace
} // namespace tqx::boardsim
