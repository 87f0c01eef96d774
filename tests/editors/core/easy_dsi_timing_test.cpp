// EasyDsiTimer's computation: the slowest lane rate that fits and a consistent timing at it.
#include "easy_dsi_timing.h"

#include <TQX09USB30/TQXSettingInfo.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace tqx::editors::easydsi;

namespace {
// Eight times a "VCLKM" table of 27, 74.25 and 148.5 MHz, listed out of order.
const std::vector<double> kRates = {1188.0, 216.0, 594.0};

void expectConsistent(const DsiRequest& r, const DsiTiming& t) {
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    EXPECT_DOUBLE_EQ(t.byteClock, t.laneRate / 8.0);
    EXPECT_EQ(t.vssp + t.vspp, t.frameClocks);
    EXPECT_EQ(t.hsip + t.hspp, t.lineClocks);
    EXPECT_EQ(t.depp + t.deip, t.lineClocks);
    EXPECT_EQ(t.depr, r.height);
    EXPECT_GE(t.hspr, r.height + r.vBlank);
    // the active part of a line holds the pixels' bytes on all lanes
    EXPECT_GE(int64_t{t.depp} * r.lanes, int64_t{r.width} * bytesPerPixel(r.rgb888));
    // the last active line ends inside the frame
    EXPECT_LE(int64_t{t.desp} + int64_t{t.lineClocks} * (r.height - 1) + t.depp, t.frameClocks);
    // the frame rate is reached (truncating the frame can only make it a hair faster)
    const double fps = t.byteClock * 1e6 / t.frameClocks;
    EXPECT_GE(fps, r.frameRate);
    EXPECT_LT(fps, r.frameRate * 1.0001);
}
} // namespace

TEST(EasyDsiTiming, ChoosesTheSlowestRateThatFits) {
    DsiRequest r; // 1920 x 1080 at 60 fps, RGB888 on 4 lanes, blanking 280 / 45
    DsiTiming t = computeDsiTiming(r, kRates);
    expectConsistent(r, t);
    EXPECT_DOUBLE_EQ(t.laneRate, 1188.0); // 594 Mbps gives 1100 clocks per line, 1650 are needed
    EXPECT_EQ(t.frameClocks, 2475000);
    EXPECT_EQ(t.lineClocks, 2200);
    EXPECT_EQ(t.depp, 1440);

    r.width = 1280;
    r.height = 720;
    r.hBlank = 370;
    r.vBlank = 30;
    t = computeDsiTiming(r, kRates);
    expectConsistent(r, t);
    EXPECT_DOUBLE_EQ(t.laneRate, 594.0);

    r.rgb888 = false;
    r.lanes = 2;
    r.frameRate = 30.0;
    t = computeDsiTiming(r, kRates);
    expectConsistent(r, t);
}

TEST(EasyDsiTiming, ExplainsWhyNothingFits) {
    DsiRequest r;
    r.lanes = 1; // 5760 clocks of pixels per line at 60 fps needs more than 1188 Mbps
    DsiTiming t = computeDsiTiming(r, kRates);
    EXPECT_FALSE(t.ok);
    EXPECT_TRUE(t.error.contains(QStringLiteral("fast enough")));
    t = computeDsiTiming(DsiRequest{}, {});
    EXPECT_FALSE(t.ok);
    EXPECT_TRUE(t.error.contains(QStringLiteral("VCLKM")));
    r = DsiRequest{};
    r.frameRate = 0.0;
    EXPECT_FALSE(computeDsiTiming(r, kRates).ok);
    r = DsiRequest{};
    r.width = 0;
    EXPECT_FALSE(computeDsiTiming(r, kRates).ok);
}

TEST(EasyDsiTiming, AppliesLinkSettingsAndReadsThemBack) {
    DsiRequest r;
    r.lanes = 3;
    r.width = 1200;
    r.height = 800;
    r.frameRate = 50.0;
    const DsiTiming t = computeDsiTiming(r, kRates);
    expectConsistent(r, t);
    sTQXSettingInfo2 info;
    std::memset(&info, 0, sizeof info);
    info.EmbLineCount1 = 5;
    applyDsiTiming(r, t, info);
    EXPECT_EQ(info.MIPILaneCount, 2);
    EXPECT_EQ(info.MIPIPixelFormat, 1);
    EXPECT_EQ(info.ClockSize, 24);
    EXPECT_EQ(info.ColorSize, 24);
    EXPECT_DOUBLE_EQ(info.SysClock, info.MIPIDataRate / 8.0);
    EXPECT_EQ(info.FrmHeight, t.frameClocks);
    EXPECT_EQ(info.EmbLineCount1, 5); // fields the timing does not concern stay

    const DsiRequest back = requestFromRecord(info);
    EXPECT_EQ(back.lanes, 3);
    EXPECT_TRUE(back.rgb888);
    EXPECT_EQ(back.width, 1200);
    EXPECT_EQ(back.height, 800);
    EXPECT_DOUBLE_EQ(back.frameRate, 50.0);
    EXPECT_EQ(computeDsiTiming(back, kRates).laneRate, t.laneRate);

    sTQXSettingInfo2 empty;
    std::memset(&empty, 0, sizeof empty);
    empty.MIPILaneCount = 9;
    const DsiRequest defaults = requestFromRecord(empty);
    EXPECT_TRUE(checkRequest(defaults).isEmpty());
    EXPECT_EQ(defaults.lanes, 4);
}
