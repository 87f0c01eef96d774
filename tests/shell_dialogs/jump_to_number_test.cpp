// The Jump To dialog's clamping of the typed frame number.
#include "jump_to_number.h"

#include <gtest/gtest.h>

namespace tqx::shell {
namespace {

// The typed text is read as a 1-based frame and clamped to 1..total. rewrite is set whenever the
// shown text must change: empty, non-numeric, zero, negative or too large input. With a total of
// 0, every input falls to 1 with rewrite.
TEST(JumpToNumber, LimitsTheTypedNumberToTheFrameList) {
    const struct {
        const char* text;
        int total;
        int frame;
        bool rewrite;
    } cases[] = {
        {"5", 10, 5, false}, {"10", 10, 10, false}, {"1", 10, 1, false},  {"0", 10, 1, true},
        {"", 10, 1, true},   {"-4", 10, 1, true},   {"11", 10, 10, true}, {"99999999999", 10, 10, true},
        {"x", 10, 1, true},  {"3", 0, 1, true},
    };
    for (const auto& c : cases) {
        const JumpNumber n = jumpNumber(c.text, c.total);
        EXPECT_EQ(n.frame, c.frame) << '"' << c.text << "\" of " << c.total;
        EXPECT_EQ(n.rewrite, c.rewrite) << '"' << c.text << "\" of " << c.total;
    }
}

} // namespace
} // namespace tqx::shell
