// The shipped default timing file: its timing, and clock tables that agree with the synthesiser model.
#include "helper_ptr.h"
#include "temp_dir.h"
#include "timing/clock_model.h"
#include "timing/clock_table.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tqx::timing {
namespace {

using test::makeHelper;

const char* const kDefaultFile = TQX_DEFAULT_TIMING_FILE;

TEST(DefaultTimingFile, Is1080p60On148_5MHzWithA16BitBus) {
    auto helper = makeHelper();
    ASSERT_EQ(helper->LoadFile(kDefaultFile, kDefaultFile, eBoardType_TQX03), 0);
    const sTQXSettingInfo2& info = *helper->GetSettingInfo();
    EXPECT_EQ(info.SysClock, 148.5);
    EXPECT_EQ(info.ClockSize, 16);
    EXPECT_EQ(helper->GetFPS(), 60.0);
    EXPECT_EQ(info.PicWidth, 1920);
    EXPECT_EQ(info.PicHeight, 1080);
    EXPECT_EQ(info.DEPR, 1080);
    for (const int kind : {2, 3, 4, 5, 9, 17, 33, 34})
        EXPECT_EQ(helper->GetWidth(static_cast<eBoardType>(kind)), 1920) << kind;
    // The active area fits inside the frame.
    const int64_t lineClocks = int64_t{info.DEPP} + info.DEIP;
    EXPECT_EQ(lineClocks, int64_t{info.HSPP} + info.HSIP);
    EXPECT_LE(info.DESP + (info.DEPR - 1) * lineClocks + info.DEPP, int64_t{info.VSSP} + info.VSPP);

    // Its clocks are in the tables of every board kind.
    EXPECT_EQ(helper->GetRegValueBlock()[0], 36);
    int pclk[5] = {};
    int tx[5] = {};
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(kDefaultFile, info.SysClock, pclk, ePCLKRegisterType_VCLKM),
              0);
    EXPECT_EQ(CTQXSettingHelper::GetTxRegValue(kDefaultFile, info.MIPIDataRate, tx), 0);
}

TEST(DefaultTimingFile, SavingItAgainChangesNothing) {
    test::TempDir dir;
    const auto copy = dir / "copy.tqx";
    std::filesystem::copy_file(kDefaultFile, copy);
    auto helper = makeHelper();
    ASSERT_EQ(helper->LoadFile(copy.c_str(), nullptr, -1), 0);
    ASSERT_EQ(helper->SaveFile(copy.c_str()), 0);
    EXPECT_EQ(test::readText(copy), test::readText(kDefaultFile));
}

TEST(DefaultTimingFile, EveryTableEntryLocksAtItsFrequencyUnderTheClockModel) {
    std::error_code ec;
    const platform::Profile profile = platform::Profile::load(kDefaultFile, ec);
    ASSERT_FALSE(ec);
    for (const ClockTable table : {ClockTable::Vclk, ClockTable::Vclkm, ClockTable::Txclk}) {
        int count = 0;
        double previous = 0.0;
        for (; count < kMaxClockTableEntries; ++count) {
            const double freq = clockTableEntry(&profile, table, count);
            if (freq == 0.0)
                break;
            const std::string name = std::string(clockTableName(table)) + std::to_string(count);
            EXPECT_GT(freq, previous) << name << ": entries ascend, each clock once";
            previous = freq;

            // The entry's own register text, complete, and found by the lookup the board library does.
            SynthesiserSetting p{-1, -1, -1, -1, -1};
            EXPECT_EQ(lookupClockRegisters(&profile, table, freq, p.data()), 0) << name;
            for (const int v : p)
                EXPECT_NE(v, -1) << name;
            EXPECT_TRUE(fitsRegisters(table, p)) << name;
            EXPECT_TRUE(keepsDesignRules(table, p)) << name;
            EXPECT_TRUE(synthesiserLocks(synthesiserFrequency(table, p))) << name;
            // Exact within the rounding of the double evaluation.
            EXPECT_NEAR(tableFrequency(table, p), freq, freq * 1e-12) << name;
        }
        EXPECT_GE(count, 5) << clockTableName(table);
    }

    // The common pixel clocks are in both pixel-clock tables.
    for (const double common : {25.175, 27.0, 54.0, 74.25, 148.5}) {
        EXPECT_EQ(lookupClockRegisters(&profile, ClockTable::Vclk, common, nullptr), 0) << common;
        EXPECT_EQ(lookupClockRegisters(&profile, ClockTable::Vclkm, common, nullptr), 0) << common;
    }
    // The register text for a clock missing from the tables is a TQX-03 setting (about 5.52 MHz); on the
    // other boards its zero divider gives no clock.
    const SynthesiserSetting fallback{53, 24, 1, 0, 8};
    EXPECT_NEAR(synthesiserFrequency(ClockTable::Vclk, fallback), 20.0 * 53 / 24 / 8, 1e-12);
    EXPECT_TRUE(synthesiserLocks(synthesiserFrequency(ClockTable::Vclk, fallback)));
    EXPECT_FALSE(synthesiserLocks(synthesiserFrequency(ClockTable::Vclkm, fallback)));
    EXPECT_FALSE(synthesiserLocks(synthesiserFrequency(ClockTable::Txclk, fallback)));
}

} // namespace
} // namespace tqx::timing
