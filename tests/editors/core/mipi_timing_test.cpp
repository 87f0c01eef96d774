// The MIPI editor's pixel-format mapping and its Easy Timing Generator.
#include "mipi_timing.h"

#include <TQX09USB30/TQXSettingInfo.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace tqx::editors::mipi;

TEST(MipiPixelFormat, ValuesMapToItemsAndBack) {
    // value -> item shown; -2: the selection stays as it is
    const int expected[] = {0, 1, 2, 3, 5, 7, 4, 6, 7, 0, 0, -2};
    for (int32_t value = 0; value <= 11; ++value) {
        EXPECT_EQ(itemOfPixelFormat(value), expected[value]) << value;
    }
    EXPECT_EQ(itemOfPixelFormat(-1), -2);
    EXPECT_EQ(itemOfPixelFormat(0x124), -2);
    const int32_t stored[] = {0, 1, 2, 3, 6, 4, 7, 8};
    for (int item = 0; item < 8; ++item) {
        EXPECT_EQ(pixelFormatOfItem(item), stored[item]) << item;
        // every offered format shows as the item that stores it
        EXPECT_EQ(itemOfPixelFormat(stored[item]), item);
    }
    EXPECT_EQ(pixelFormatOfItem(itemOfPixelFormat(5)), 8); // RAW14 comes back as Raw8(8bpp)
    EXPECT_EQ(pixelFormatItems().size(), 8);
    EXPECT_EQ(pixelFormatItems().at(7), QStringLiteral("Raw8(8bpp)"));
}

// Items 1 and 5 give 24/24, item 7 gives 32/8, and the others tried, including an invalid -1, fall
// back to 32/16.
TEST(MipiPixelFormat, ItemSetsTheParallelBusWidths) {
    const struct {
        int item;
        int32_t clock, color;
    } cases[] = {{0, 32, 16}, {1, 24, 24}, {2, 32, 16}, {4, 32, 16},
                 {5, 24, 24}, {6, 32, 16}, {7, 32, 8},  {-1, 32, 16}};
    for (const auto& c : cases) {
        sTQXSettingInfo2 info{};
        busWidthsOfItem(c.item, info);
        EXPECT_EQ(info.ClockSize, c.clock) << c.item;
        EXPECT_EQ(info.ColorSize, c.color) << c.item;
    }
}

TEST(MipiGenerator, The1080pExampleWithAndWithoutSeparateHsDe) {
    const struct {
        bool separate;
        int32_t line, deip, hsip, hspp, hssp;
    } cases[] = {{false, 2281, 1321, 1321, 960, 1964}, {true, 2289, 1329, 64, 2225, 1900}};
    for (const auto& c : cases) {
        const GeneratorInput input{.width = 1920,
                                   .height = 1080,
                                   .frameRate = 60.0,
                                   .vBlank = 0,
                                   .item = 0,
                                   .separateHsDe = c.separate};
        const GeneratorResult r = computeGenerator(input);
        ASSERT_TRUE(r.ok) << c.separate;
        // 148,500,000 / 60 = 2,475,000 clocks per frame, the same either way.
        EXPECT_EQ(r.total, 2475000) << c.separate;
        EXPECT_EQ(r.start, 1964) << c.separate;
        EXPECT_EQ(r.line, c.line) << c.separate;
        // Item 0 halves the active width: 1920 pixels take 960 clocks.
        EXPECT_EQ(r.depp, 960) << c.separate;
        EXPECT_EQ(r.deip, c.deip) << c.separate;
        EXPECT_EQ(r.hsip, c.hsip) << c.separate;
        EXPECT_EQ(r.hspp, c.hspp) << c.separate;
        EXPECT_EQ(r.hssp, c.hssp) << c.separate;
        EXPECT_EQ(r.hspr, 1080) << c.separate;

        sTQXSettingInfo2 info{};
        // The result lands in the record as start to DESP, line to FrmWidth and total to
        // FrmHeight.
        applyGenerator(input, r, info);
        EXPECT_EQ(info.DESP, 1964) << c.separate;
        EXPECT_EQ(info.FrmWidth, c.line) << c.separate;
        EXPECT_EQ(info.FrmHeight, 2475000) << c.separate;
    }
}

TEST(MipiGenerator, OnePixelFormatsKeepTheWidthAndTotalIsEven) {
    GeneratorInput input{.width = 1000, .height = 100, .frameRate = 59.94, .vBlank = 2};
    // Items 1, 5 and 7 take one clock per pixel, item 2 takes one per two pixels.
    for (const int item : {1, 5, 7}) {
        input.item = item;
        EXPECT_EQ(computeGenerator(input).depp, 1000) << item;
    }
    input.item = 2;
    const GeneratorResult r = computeGenerator(input);
    EXPECT_EQ(r.depp, 500);
    EXPECT_EQ(r.total % 2, 0);
    EXPECT_EQ(r.total, 2477474); // trunc(148500000 / 59.94 - 2) = 2477475, lowest bit cleared
}

TEST(MipiGenerator, SeparateHsStartBeyondTheLineMovesIntoLaterLines) {
    const GeneratorInput input{
        .width = 100, .height = 1000, .frameRate = 1000.0, .vBlank = 1000, .item = 1, .separateHsDe = true};
    const GeneratorResult r = computeGenerator(input);
    // total 147500, start 1144, line 146, hsip 23, hssp 1121 -> 7 lines on: 99 with hspr 1007
    ASSERT_TRUE(r.ok);
    // 1121 exceeds the 146-clock line, so it is reduced by whole lines: 1121 - 7 × 146 = 99, and
    // hspr rises from the height of 1000 by the same 7 lines.
    EXPECT_EQ(r.line, 146);
    EXPECT_EQ(r.hsip, 23);
    EXPECT_EQ(r.hssp, 99);
    EXPECT_EQ(r.hspr, 1007);
}

TEST(MipiGenerator, RefusesImpossibleRates) {
    GeneratorInput input{.width = 1920, .height = 1080};
    // 1080p cannot reach 1000 fps, and zero or negative rates are refused in both HS/DE modes.
    for (const double fps : {1000.0, 0.0, -1.0}) {
        input.frameRate = fps;
        for (const bool separate : {false, true}) {
            input.separateHsDe = separate;
            EXPECT_FALSE(computeGenerator(input).ok) << fps;
        }
    }
    input.frameRate = 60.0;
    input.height = 0;
    input.separateHsDe = true; // no lines to divide by
    EXPECT_FALSE(computeGenerator(input).ok);
    // A negative width gives a line of -425044 clocks with deip and hsip above 0; the HSYNC start
    // (899980) can never be moved into such a line.
    input.width = -1100000;
    input.height = 1;
    input.vBlank = 2000000;
    const GeneratorResult r = computeGenerator(input);
    // The line is negative while deip stays positive, so the refusal has to come from the HSYNC
    // placement, not from a check on deip.
    EXPECT_EQ(r.line, -425044);
    EXPECT_GT(r.deip, 0);
    EXPECT_FALSE(r.ok);
}
