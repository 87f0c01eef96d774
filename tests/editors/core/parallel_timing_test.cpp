// The parallel editor's derivations: bus-width factors, the Easy and Standard pages and the generator.
#include "easy_1080p_timing.h"
#include "parallel_timing.h"

#include <TQX09USB30/TQXSettingInfo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace tqx::editors::parallel;

namespace {

// Builds a record that is zeroed first, so every field a test does not set reads as 0. Only
// StructSize and the two widths are filled: ClockSize is the bus width and ColorSize is the pixel
// width.
sTQXSettingInfo2 record(int32_t clockSize, int32_t colorSize) {
    sTQXSettingInfo2 info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = kTQXSettingInfo2Size;
    info.ClockSize = clockSize;
    info.ColorSize = colorSize;
    return info;
}

// Sets up 1920 x 1080 with 280 / 45 blanking at 148.5 on a 16-bit bus carrying 16-bit pixels.
// ByteSwap starts at 2 so that the tests can see whether deriveEasy clears it (true gives 0) or
// keeps it (false keeps 2).
sTQXSettingInfo2 easy1080p(int32_t syncCode) {
    sTQXSettingInfo2 info = record(16, 16);
    info.PicWidth = 1920;
    info.HBlank = 280;
    info.PicHeight = 1080;
    info.VBlank = 45;
    info.SyncCode = syncCode;
    info.SysClock = 148.5;
    info.ByteSwap = 2;
    return info;
}

} // namespace

// c8 is the pixel width rounded up to a multiple of 8 (10 to 16, 23 to 24, 12 to 16). e is c8
// divided by the clock width (24 / 8 = 3, 24 / 16 = 1.5, 24 / 32 = 0.75), and a zero clock width
// gives 1 rather than a division by zero. k is checked on its own because it does not simply
// follow e: 8 / 23 gives e = 3.0 but k = 2.
TEST(ParallelFactors, FollowTheBusAndPixelWidths) {
    const struct {
        int32_t clock, color, c8;
        double e;
        int32_t k;
    } cases[] = {
        {16, 16, 16, 1.0, 1}, {8, 24, 24, 3.0, 3},          {16, 24, 24, 1.5, 1}, {8, 10, 16, 2.0, 2},
        {8, 8, 8, 1.0, 1},    {32, 24, 24, 0.75, 1},        {0, 24, 24, 1.0, 1},  {8, 23, 24, 3.0, 2},
        {16, 10, 16, 1.0, 1}, {24, 12, 16, 16.0 / 24.0, 1},
    };
    for (const auto& c : cases) {
        const sTQXSettingInfo2 info = record(c.clock, c.color);
        EXPECT_EQ(roundedColorBits(info), c.c8) << c.clock << "/" << c.color;
        EXPECT_DOUBLE_EQ(clockFactor(info), c.e) << c.clock << "/" << c.color;
        EXPECT_EQ(widthFactor(info), c.k) << c.clock << "/" << c.color;
    }
}

// The frame is 1920 + 280 = 2200 clocks by 1080 + 45 = 1125 lines, so 148.5e6 / (2200 * 1125)
// gives 60 fps. Both SyncCode values share the other eight timing values.
TEST(EasyDerivation, Full1080pTimingWithAndWithoutHSyncThroughVBlank) {
    for (const int32_t syncCode : {1, 0}) {
        sTQXSettingInfo2 info = easy1080p(syncCode);
        easyFrameSize(info);
        deriveEasy(info, true);
        tqx::editors::test::expectEasy1080pTiming(info, syncCode);
        EXPECT_EQ(info.FrmWidth, 2200);
        EXPECT_EQ(info.FrmHeight, 1125);
        EXPECT_EQ(info.ByteSwap, 0);
        EXPECT_DOUBLE_EQ(easyShownFrame(info).fps, 60.0);
    }
}

// With k = 3 every horizontal count is in bus clocks: 1920 * 3 = 5760 and 280 * 3 = 840. Vertical
// counts are whole lines of 2200 * 3 = 6600 clocks, so the shown rate is 148.5e6 / (6600 * 1125) =
// 20 fps.
TEST(EasyDerivation, EightBitClockWith24BitPixelsTriplesEveryHorizontalCount) {
    sTQXSettingInfo2 info = easy1080p(1);
    info.ClockSize = 8;
    info.ColorSize = 24;
    easyFrameSize(info);
    deriveEasy(info, false);
    EXPECT_EQ(info.HSPP, 5760);
    EXPECT_EQ(info.HSIP, 840);
    EXPECT_EQ(info.VSSP, 45 * 2200 * 3);
    EXPECT_EQ(info.VSPP, 1080 * 2200 * 3);
    EXPECT_EQ(info.FrmWidth, 6600); // k = 3
    EXPECT_EQ(info.ByteSwap, 2);    // the RWP-01 variant keeps the byte order
    const FrameInfo shown = easyShownFrame(info);
    EXPECT_EQ(shown.width, 6600);
    EXPECT_NEAR(shown.fps, 20.0, 1e-9);
}

// A zero clock, or a zero frame height (PicHeight + VBlank = 0), must give a rate of 0 rather than
// a division by zero or an infinity.
TEST(EasyDerivation, ShownRateIsZeroWhenAnyFactorIsZero) {
    sTQXSettingInfo2 info = easy1080p(1);
    info.SysClock = 0.0;
    EXPECT_EQ(easyShownFrame(info).fps, 0.0);
    info = easy1080p(1);
    info.PicHeight = 0;
    info.VBlank = 0;
    EXPECT_EQ(easyShownFrame(info).fps, 0.0);
}

// e = 24 / 16 = 1.5 scales only the data-enable width: DEPP = 1920 * 1.5 = 2880. A line is HSYNC
// 44 + HBP 148 + 2880 + HFP 88 = 3160 clocks. VSSP is 5 such lines and HSPR counts 1080 + 36 + 4 +
// 5 = 1125 lines. FrmWidth uses k = 1, giving 2200. FrmHeight here is the whole frame in clocks,
// 2200 * 1125 = 2475000, and 148.5e6 / 2475000 gives 60 fps.
TEST(StandardDerivation, PorchesAndSyncWidthsGiveTheTimingAndWidePixelsScaleDepp) {
    sTQXSettingInfo2 info = record(16, 24); // e = 1.5, k = 1
    info.PicWidth = 1920;
    info.PicHeight = 1080;
    info.HFP = 88;
    info.HBlank = 44; // HSYNC width
    info.HBP = 148;
    info.VFP = 4;
    info.VBlank = 5; // VSYNC width
    info.VBP = 36;
    info.SysClock = 148.5;
    standardFrameSize(info);
    deriveStandard(info, true);
    const int32_t o = 148 + 2880 + 88;
    const int32_t line = 44 + o;
    EXPECT_EQ(info.DEPP, 2880);
    EXPECT_EQ(info.HSPP, o);
    EXPECT_EQ(info.HSSP, 44);
    EXPECT_EQ(info.HSIP, 44);
    EXPECT_EQ(info.VSSP, 5 * line);
    EXPECT_EQ(info.VSPP, (1080 + 36 + 4) * line);
    EXPECT_EQ(info.HSPR, 1125);
    EXPECT_EQ(info.DESP, 44 + 148 + line * (36 + 5));
    EXPECT_EQ(info.DEIP, 148 + 88 + 44);
    EXPECT_EQ(info.DEPR, 1080);
    EXPECT_EQ(info.FrmWidth, 2200); // the shown width uses k = 1
    EXPECT_EQ(info.FrmHeight, 2200 * 1125);
    EXPECT_DOUBLE_EQ(standardShownFrame(info).fps, 60.0);
}

// Only the picture width is multiplied; the porches and sync, 1 + 2 + 3 = 6, are added once. That
// gives 100 * 2 + 6 = 206 for 16-bit pixels, 100 * 3 + 6 = 306 for 24-bit pixels and 100 + 6 = 106
// for 8-bit pixels.
TEST(StandardDerivation, EightBitClockCountsWidePixelsOnceOrTwiceMore) {
    sTQXSettingInfo2 info = record(8, 16);
    info.PicWidth = 100;
    info.HBP = 1;
    info.HFP = 2;
    info.HBlank = 3;
    EXPECT_EQ(standardFrameWidth(info), 206);
    info.ColorSize = 24;
    EXPECT_EQ(standardFrameWidth(info), 306);
    info.ColorSize = 8;
    EXPECT_EQ(standardFrameWidth(info), 106);
}

// The frame takes 148.5e6 / 60 = 2475000 clocks. applyGenerator copies the result into the record:
// VSPP and FrmHeight get total, HSSP and DESP get start, HSPP gets depp, HSIP and DEIP get
// interval, and HSPR and DEPR get the height. FrmWidth is depp + interval = 1920 + 167 = 2087.
TEST(ParallelGenerator, The1080pExampleGivesInterval167) {
    const GeneratorInput input{.width = 1920,
                               .height = 1080,
                               .frameRate = 60.0,
                               .vBlank = 0,
                               .bitWidthIndex = 1,
                               .rgb888 = false,
                               .clockMHz = 148.5};
    const GeneratorResult r = computeGenerator(input);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.clockBits, 16);
    EXPECT_EQ(r.pixelBits, 16);
    EXPECT_EQ(r.total, 2475000);
    EXPECT_EQ(r.start, 30764);
    EXPECT_EQ(r.depp, 1920);
    EXPECT_EQ(r.interval, 167);

    sTQXSettingInfo2 info = record(16, 16);
    applyGenerator(input, r, info);
    EXPECT_EQ(info.VSSP, 0);
    EXPECT_EQ(info.VSPP, 2475000);
    EXPECT_EQ(info.HSSP, 30764);
    EXPECT_EQ(info.DESP, 30764);
    EXPECT_EQ(info.HSPP, 1920);
    EXPECT_EQ(info.HSIP, 167);
    EXPECT_EQ(info.DEIP, 167);
    EXPECT_EQ(info.HSPR, 1080);
    EXPECT_EQ(info.DEPR, 1080);
    EXPECT_EQ(info.FrmWidth, 2087);
    EXPECT_EQ(info.FrmHeight, 2475000);
}

// Each case must come back with ok false, and not crash, whether the rate is too high, zero,
// negative or NaN, or the height is negative.
TEST(ParallelGenerator, RefusesRatesThatLeaveNoTimeAndNonsenseInputWithoutCrashing) {
    GeneratorInput input{.width = 1920, .height = 1080, .bitWidthIndex = 1};
    const struct {
        double fps;
        int32_t height;
    } cases[] = {{100000.0, 1080}, {1000.0, 1080},       {0.0, 1080},
                 {60.0, -4},       {std::nan(""), 1080}, {-60.0, 1080}};
    for (const auto& c : cases) {
        input.frameRate = c.fps;
        input.height = c.height;
        EXPECT_FALSE(computeGenerator(input).ok) << c.fps << " fps, height " << c.height;
    }
    // No output bit width chosen: C' would be 0 and the width would divide by it.
    input.frameRate = 60.0;
    input.height = 1080;
    input.bitWidthIndex = -1;
    EXPECT_FALSE(computeGenerator(input).ok);
}
