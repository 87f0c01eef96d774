// The text forms of reals and the lenient parses of the timing file.
#include "timing/number_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tqx::timing {
namespace {

// The cases pin down the rule: at most 16 significant digits with trailing zeros dropped, a bare
// point kept on whole numbers, and fixed notation from 0.1 up to 16 integer digits. Anything else
// gets one leading digit and a signed three-digit exponent.
TEST(FormatReal, UsesSixteenSignificantDigitsAndTheClassicForms) {
    struct Case {
        double value;
        const char* text;
    };
    // Worked case: 0.1 + 0.2 is 0.30000000000000004. Rounded to 16 digits it is
    // 0.3000000000000000, and dropping the zeros leaves "0.3".
    const Case cases[] = {
        {148.5, "148.5"},
        {27.0, "27."},
        {74.25, "74.25"},
        {800.0, "800."},
        {0.05, "5.e-002"},
        {-0.05, "-5.e-002"},
        {0.1, "0.1"},                                    // 0.1 is still fixed notation
        {0.09999999999999999, "9.999999999999999e-002"}, // just below 0.1: all 16 digits, exponent form
        {0.099, "9.9e-002"},
        {0.0, "0."},
        {-27.0, "-27."},
        {0.1 + 0.2, "0.3"}, // 0.30000000000000004 has 17 digits
        {1.0 / 3.0, "0.3333333333333333"},
        {123.456789012345678, "123.4567890123457"},
        {2.0 / 3.0 * 1000, "666.6666666666666"},
        {1234567890123456.0, "1234567890123456."}, // 16 integer digits: the point stays all the same
        {1e15, "1000000000000000."},
        {999999999999999.9, "999999999999999.9"},
        {1e16, "1.e+016"},
        {1.5e20, "1.5e+020"},
        {1e-300, "1.e-300"},
        {1e300, "1.e+300"},
        {123456789012345678.0, "1.234567890123457e+017"},
        {-123456789012345678.0, "-1.234567890123457e+017"},
        {9999999999999998.0, "9999999999999998."},
        {-1e-5, "-1.e-005"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {5e-324, "4.940656458412465e-324"},
        {1.7976931348623157e308, "1.797693134862316e+308"},
        {33.333333333333336, "33.33333333333334"},
        // A tie at the 16th digit rounds to even (1.0000152587890625 and 1234567890123456.5 are exact).
        {1.0000152587890625, "1.000015258789062"},
        {1234567890123456.5, "1234567890123456."},
        {1234567890123457.5, "1234567890123458."},
        {std::numeric_limits<double>::infinity(), "1.#INF"},
        {-std::numeric_limits<double>::infinity(), "-1.#INF"},
    };
    // The comparison is on the whole string, so a stray trailing zero or a two-digit exponent
    // fails it.
    for (const auto& c : cases)
        EXPECT_EQ(formatReal(c.value), c.text) << c.value;
}

// A prefix is an optional sign, then digits with an optional point, then an exponent marked e, E,
// d or D that counts only when digits follow it. Anything else stops the read, and text with no
// prefix at all gives 0.
TEST(ParseReal, TakesTheLongestDecimalPrefix) {
    struct Case {
        const char* text;
        double value;
    };
    // Traced: "1.5e3d2" stops after "1.5e3", because a second exponent is not part of the number,
    // so it gives 1500. "1.#INF" reads only "1.".
    const Case cases[] = {
        {"148.5", 148.5},
        {"27.", 27.0},
        {"5.e-002", 0.05},
        {"  -1.5e3x", -1500.0},
        {"+2", 2.0},
        {".5", 0.5},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2E2", 200.0},
        {".", 0.0},
        {"-", 0.0},
        {"abc", 0.0},
        {"", 0.0},
        {"0x10", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"1,5", 1.0},
        {"1.2.3", 1.2},
        {"\t7", 7.0},
        {"1.#INF", 1.0},
        {"0.3000000000000000", 0.3},
        {"1.5d3", 1500.0}, // the classic Fortran exponent letters
        {"2D-1", 0.2},
        {"1d", 1.0},
        {"1.5e3d2", 1500.0},
        {"infinity", 0.0},
        {"0x1p3", 0.0},
        {"00012.50", 12.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseReal(c.text), c.value) << c.text;
    // A magnitude that is too large gives infinity and one that is too small gives zero; neither
    // is reported as a failure.
    EXPECT_TRUE(std::isinf(parseReal("1e400")));
    EXPECT_EQ(parseReal("1e-400"), 0.0);
}

TEST(ParseReal, ReadsBackEveryWrittenForm) {
    for (const double value : {148.5, 27.0, 0.05, 74.25, 1e-300, 1.5e20, -0.0625, 1234567890123456.0})
        EXPECT_EQ(parseReal(formatReal(value)), value) << value;
    // formatReal keeps 16 digits, so 1/3 comes back as its 16-digit rounding, not as the double it
    // started from.
    EXPECT_EQ(parseReal(formatReal(1.0 / 3.0)), 0.3333333333333333); // rounded to 16 digits
}

// Each element must be an integer followed directly by a comma or the end. The count returned is
// how many were stored, at most the given limit, and slots past it are left as they were.
TEST(ParseIntList, StopsAtTheFirstMissingOrMalformedElement) {
    struct Case {
        const char* text;
        int stored;
        int values[5];
    };
    const Case cases[] = {
        {"1,2,3,4,5", 5, {1, 2, 3, 4, 5}},
        {"53,24,1,0,8", 5, {53, 24, 1, 0, 8}},
        {"7,8", 2, {7, 8, -1, -1, -1}},
        {" -1, +2,3x,4", 3, {-1, 2, 3, -1, -1}},
        {"1 ,2", 1, {1, -1, -1, -1, -1}}, // the comma must follow the number directly
        {"1,,3", 1, {1, -1, -1, -1, -1}},
        {"x", 0, {-1, -1, -1, -1, -1}},
        {"1,2,3,4,5,6", 5, {1, 2, 3, 4, 5}},
        {"99999999999,-99999999999", 2, {2147483647, -2147483647 - 1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        // These are prefilled with -1 so that slots the parse never reached can be told apart from
        // slots it wrote.
        int values[5] = {-1, -1, -1, -1, -1};
        EXPECT_EQ(parseIntList(c.text, values, 5), c.stored) << c.text;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(values[i], c.values[i]) << c.text << " [" << i << "]";
    }
}

} // namespace
} // namespace tqx::timing
