// Synthesiser settings for new clocks, and the clock and frame rate a board really makes for a timing.
#include "timing/achieved_clock.h"
#include "timing/clock_search.h"
#include "timing/clock_table.h"
#include "timing/standard_record.h"
#include "timing/standard_timings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tqx::timing {
namespace {

platform::Profile loadDefaultFile() {
    std::error_code ec;
    platform::Profile profile = platform::Profile::load(TQX_DEFAULT_TIMING_FILE, ec);
    EXPECT_FALSE(ec) << ec.message();
    return profile;
}

TEST(ClockSearch, ReproducesEveryShippedTableEntry) {
    // The shipped values came from the table script's search; the search in C++ must choose the same.
    const platform::Profile profile = loadDefaultFile();
    int checked = 0;
    for (const ClockTable table : {ClockTable::Vclk, ClockTable::Vclkm, ClockTable::Txclk}) {
        for (int i = 0; clockTableEntry(&profile, table, i) != 0.0; ++i) {
            SynthesiserSetting shipped{};
            lookupClockRegisters(&profile, table, clockTableEntry(&profile, table, i), shipped.data());
            const auto kHz = std::llround(clockTableEntry(&profile, table, i) * 1000.0);
            EXPECT_EQ(findExactSetting(table, kHz), shipped) << clockTableName(table) << i;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 44);
}

TEST(ClockSearch, FallsBackToTheNearestSettingWithinTheRules) {
    // 138.5 MHz is exact on the 12-bit VCLKM synthesiser; the TQX-03's 8-bit fields only come near it.
    EXPECT_TRUE(findExactSetting(ClockTable::Vclkm, 138500));
    EXPECT_FALSE(findExactSetting(ClockTable::Vclk, 138500));
    const auto nearest = findNearestSetting(ClockTable::Vclk, 138500);
    ASSERT_TRUE(nearest);
    EXPECT_TRUE(keepsDesignRules(ClockTable::Vclk, *nearest));
    EXPECT_NEAR(synthesiserFrequency(ClockTable::Vclk, *nearest), 138.5, 138.5 * 1e-5);
    // Outside the lock range there is nothing to choose.
    EXPECT_FALSE(findNearestSetting(ClockTable::Vclkm, 2000000));
}

sTQXSettingInfo2 timingOf(const char* mode, TimingStandard standard) {
    sTQXSettingInfo2 info{};
    info.ClockSize = info.ColorSize = 16;
    const auto found = findStandardTiming(*parseModeText(mode), standard);
    applyVideoTiming(std::get<VideoTiming>(found), info);
    return info;
}

TEST(AchievedClock, ListedClocksAreHitExactly) {
    const platform::Profile profile = loadDefaultFile();
    // 1080p60 (148.5 MHz) and 720p60 (74.25 MHz) are in both pixel tables of the shipped file.
    for (const char* mode : {"1920x1080@60", "1280x720@60"}) {
        const sTQXSettingInfo2 info = timingOf(mode, TimingStandard::Cta);
        for (const ClockTable table : {ClockTable::Vclk, ClockTable::Vclkm}) {
            const AchievedClock clock = achievedClock(&profile, table, info);
            EXPECT_TRUE(clock.listed) << mode;
            EXPECT_EQ(clock.achievedMHz, info.SysClock) << mode;
            EXPECT_EQ(clock.achievedFps, 60.0) << mode;
            EXPECT_TRUE(clock.locks);
            EXPECT_FALSE(clock.needsWarning()) << mode;
        }
    }
}

TEST(AchievedClock, EntriesThatMissTheirClockShowTheDifference) {
    // A user's entry whose register values are close to, but not exactly, the clock it is listed as:
    // 20 x 277 / 2 / 20 = 138.5 exactly; 20 x 277 / 2 / 20 x 100 / 101 misses by ~1 %; 20 x 2771 / 20 / 20
    // = 138.55 misses by 0.036 %.
    const struct {
        const char* values;
        double achieved;
        bool warned;
    } cases[] = {{"277,2,1,1,20", 138.5, false},
                 {"277,2,100,101,20", 20.0 * 277 / 2 * 100 / 101 / 20, true},
                 {"2771,20,1,1,20", 138.55, false}};
    const sTQXSettingInfo2 info = timingOf("1920x1080@60", TimingStandard::CvtRb);
    ASSERT_EQ(info.SysClock, 138.5);
    for (const auto& c : cases) {
        const platform::Profile profile = platform::Profile::fromText(
            std::string("[TQXGenerator]\nVCLKM0=138.5\nVCLKM0_VAL=") + c.values + "\n");
        const AchievedClock clock = achievedClock(&profile, ClockTable::Vclkm, info);
        EXPECT_TRUE(clock.listed);
        EXPECT_NEAR(clock.achievedMHz, c.achieved, 1e-9) << c.values;
        EXPECT_NEAR(clock.achievedFps, clock.achievedMHz * 1e6 / (2080 * 1111), 1e-9) << c.values;
        EXPECT_EQ(clock.needsWarning(), c.warned) << c.values;
    }
}

TEST(AchievedClock, UnlistedClocksGetTheFallbackValues) {
    // 1920x1080 CVT (173 MHz) is in no shipped table: the library hands over "53,24,1,0,8". The TQX-03
    // counts P3 = 0 as 1 and makes 5.52 MHz; the other synthesisers divide by zero and make no clock.
    const platform::Profile profile = loadDefaultFile();
    const sTQXSettingInfo2 info = timingOf("1920x1080@60", TimingStandard::Cvt);
    const AchievedClock tqx03 = achievedClock(&profile, ClockTable::Vclk, info);
    EXPECT_FALSE(tqx03.listed);
    EXPECT_EQ(tqx03.setting, (SynthesiserSetting{53, 24, 1, 0, 8}));
    EXPECT_DOUBLE_EQ(tqx03.achievedMHz, 20.0 * 53 / 24 / 8);
    EXPECT_NEAR(tqx03.achievedFps, tqx03.achievedMHz * 1e6 / (2576 * 1120), 1e-9);
    EXPECT_TRUE(tqx03.needsWarning());
    const AchievedClock others = achievedClock(&profile, ClockTable::Vclkm, info);
    EXPECT_FALSE(std::isfinite(others.achievedMHz));
    EXPECT_FALSE(others.locks);
    EXPECT_TRUE(others.needsWarning());
    // An unreadable file reads as an empty table: the same fallback.
    EXPECT_EQ(achievedClock(nullptr, ClockTable::Vclk, info).setting, tqx03.setting);
}

} // namespace
} // namespace tqx::timing
