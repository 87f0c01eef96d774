// The text forms of the editor controls: what a typed text reads as, and how numbers are shown.
#include "tqx/editors/text_form.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tqx::editors;

// The whole text must be one base-10 number, with an optional sign and surrounding spaces.
// Leftover characters, a 0x prefix, a fraction, a lone sign or a value outside int32 all read as
// 0. So 2147483647 is kept, 2147483648 becomes 0, and -2147483648 reaches INT32_MIN.
TEST(TextForm, DecimalReadsWholeNumbersAndEverythingElseAsZero) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"1920", 1920},
        {" -5 ", -5},
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"12x", 0},
        {"0x10", 0},
        {"1.5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", INT32_MIN},
        {"-", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDecimal(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(formatDecimal(-42), QStringLiteral("-42"));
}

// Up to eight hex digits are read as a 32-bit pattern and then taken as signed: FFFFFFFF is -1 and
// 80000000 is INT32_MIN. A ninth digit reads as 0, while a 0x prefix and spaces are accepted.
// formatHex prints the same pattern back in uppercase with no prefix.
TEST(TextForm, HexReadsBase16UpToThe32BitPattern) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"1F", 0x1F},     {"ff", 0xFF}, {"0x80", 0x80}, {"FFFFFFFF", -1}, {"80000000", INT32_MIN},
        {"100000000", 0}, {"G1", 0},    {"", 0},        {" 2a ", 0x2A},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseHex(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(formatHex(-1), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(formatHex(0x10800080), QStringLiteral("10800080"));
}

// parseReal keeps the leading number and drops what follows, so "148.500000 MHz" gives 148.5 and
// text with no number gives 0. The is...Text checks reject any trailing characters. formatReal
// keeps the text around its printf conversion.
TEST(TextForm, RealTakesTheLeadingNumberAndFormatsLikePrintf) {
    EXPECT_DOUBLE_EQ(parseReal(QStringLiteral("148.500000")), 148.5);
    EXPECT_DOUBLE_EQ(parseReal(QStringLiteral("148.500000 MHz")), 148.5);
    EXPECT_DOUBLE_EQ(parseReal(QStringLiteral("1e3x")), 1000.0);
    EXPECT_DOUBLE_EQ(parseReal(QStringLiteral("-.5")), -0.5);
    EXPECT_DOUBLE_EQ(parseReal(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(parseReal(QStringLiteral("")), 0.0);
    EXPECT_EQ(formatReal("%lf", 148.5), QStringLiteral("148.500000"));
    EXPECT_EQ(formatReal("%.3f", 1188.0), QStringLiteral("1188.000"));
    EXPECT_EQ(formatReal("%0.6f MHz", 74.25), QStringLiteral("74.250000 MHz"));
    EXPECT_TRUE(isRealText(QStringLiteral("59.94")));
    EXPECT_FALSE(isRealText(QStringLiteral("60fps")));
    EXPECT_TRUE(isDecimalText(QStringLiteral("0")));
    EXPECT_FALSE(isDecimalText(QStringLiteral("0x")));
}
