// Frame rate, image width and the clock-table lookups.
#include "helper_ptr.h"
#include "temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tqx::test::makeHelper;
using tqx::test::TempDir;
using tqx::test::writeText;

TEST(CalculateFps, DividesThePixelClockByTheFrameLength) {
    sTQXSettingInfo2 info{};
    info.SysClock = 148.5;
    info.VSPP = 2475000;
    EXPECT_EQ(CTQXSettingHelper::CalculateFPS(&info), 60.0);
    info.VSSP = 11000;
    info.VSPP = 2464000;
    EXPECT_EQ(CTQXSettingHelper::CalculateFPS(&info), 60.0);
    info.SysClock = 0.5;
    EXPECT_EQ(CTQXSettingHelper::CalculateFPS(&info), 0.0);
    info.SysClock = 1.0;
    info.VSSP = 0;
    info.VSPP = 0;
    EXPECT_TRUE(std::isinf(CTQXSettingHelper::CalculateFPS(&info)));
    info.VSSP = INT32_MAX; // the sum wraps like a 32-bit int: negative
    info.VSPP = 1;
    EXPECT_LT(CTQXSettingHelper::CalculateFPS(&info), 0.0);

    auto helper = makeHelper();
    helper->GetSettingInfo()->SysClock = 27.0;
    helper->GetSettingInfo()->VSPP = 450000;
    EXPECT_EQ(helper->GetFPS(), 60.0);
}

TEST(GetImageWidth, FollowsTheBoardKindsWidthRule) {
    struct Case {
        int kind;
        int format;
        int clockSize;
        int colorSize;
        int depp;
        int width;
    };
    const Case cases[] = {
        {2, 0, 0, 0, 960, 1920},
        {2, 1, 0, 0, 960, 960},
        {4, 4, 0, 0, 960, 960},
        {5, 8, 0, 0, 960, 960},
        {33, 2, 0, 0, 960, 1920},
        {34, 0x101, 0, 0, 960, 1920}, // raw override
        {3, 0, 16, 16, 1920, 1920},
        {3, 0, 16, 24, 1440, 960},
        {3, 0, 16, 0, 1920, 0},
        {9, 1, 24, 16, 100, 150},
        {17, 0, 16, 24, -1441, -960},
        {0, 0, 32, 8, 10, 40},                   // unknown kind: parallel
        {3, 0, 2, -1, INT32_MIN / 2, INT32_MIN}, // the one quotient that overflows wraps instead of trapping
    };
    for (const auto& c : cases) {
        sTQXSettingInfo2 info{};
        info.MIPIPixelFormat = c.format;
        info.ClockSize = c.clockSize;
        info.ColorSize = c.colorSize;
        info.DEPP = c.depp;
        EXPECT_EQ(CTQXSettingHelper::GetImageWidth(&info, static_cast<eBoardType>(c.kind)), c.width)
            << "kind " << c.kind << " format " << c.format;
    }
}

class ClockTables : public ::testing::Test {
protected:
    void SetUp() override {
        writeText(file_, "[TQXGenerator]\n"
                         "VCLK0=27\n"
                         "VCLK1=148.5\n"
                         "VCLK1_VAL=1,2,3,4,5\n"
                         "VCLK2_VAL=7,8\n"
                         "TXCLK0=800\n"
                         "TXCLK0_VAL=11,12,13,14,15\n"
                         "TXCLK1=abc\n"
                         "TXCLK2=1000\n");
    }
    const char* path() const { return pathText_.c_str(); }

    TempDir dir_;
    std::filesystem::path file_ = dir_ / "clocks.tqx";
    std::string pathText_ = file_.string();
};

TEST_F(ClockTables, LookupFindsExactEntriesAndOtherwiseReadsTheStopIndex) {
    int values[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 148.5, values, ePCLKRegisterType_VCLK), 0);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, 2, 3, 4, 5}));

    // Not found: the search stops at index 2, whose register text has only two numbers.
    int partial[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 74.25, partial, ePCLKRegisterType_VCLK), -1);
    EXPECT_EQ(std::vector<int>(partial, partial + 5), (std::vector<int>{7, 8, -1, -1, -1}));

    // Entry 0 has no register text: the default.
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 27.0, values, ePCLKRegisterType_VCLK), 0);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{53, 24, 1, 0, 8}));

    // Type 0 reads the empty "VCLKM" table: not found, default values.
    values[0] = 0;
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 148.5, values, ePCLKRegisterType_VCLKM), -1);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{53, 24, 1, 0, 8}));

    // A frequency of 0.0 is never found; nearly equal is not equal.
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 0.0, values, ePCLKRegisterType_VCLK), -1);
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 148.50000000000003, values, ePCLKRegisterType_VCLK),
              -1);

    // A text that is no number ends the table: 1000 after it is out of reach.
    EXPECT_EQ(CTQXSettingHelper::GetTxRegValue(path(), 800.0, values), 0);
    EXPECT_EQ(values[4], 15);
    EXPECT_EQ(CTQXSettingHelper::GetTxRegValue(path(), 1000.0, values), -1);

    // Missing file: nothing found, default values; null output tolerated.
    EXPECT_EQ(CTQXSettingHelper::GetTxRegValue((dir_ / "none").c_str(), 800.0, values), -1);
    EXPECT_EQ(values[0], 53);
    EXPECT_EQ(CTQXSettingHelper::GetTxRegValue(path(), 800.0, nullptr), 0);
}

TEST_F(ClockTables, EnumerationEndsAtTheFirstMissingOrZeroEntry) {
    double freq = -1;
    EXPECT_EQ(CTQXSettingHelper::EnumPclkFreq(path(), 1, &freq, ePCLKRegisterType_VCLK), 0);
    EXPECT_EQ(freq, 148.5);
    EXPECT_EQ(CTQXSettingHelper::EnumPclkFreq(path(), 2, &freq, ePCLKRegisterType_VCLK), -1);
    EXPECT_EQ(freq, 0.0);
    EXPECT_EQ(CTQXSettingHelper::EnumPclkFreq(path(), 0, &freq, ePCLKRegisterType_VCLKM), -1);
    EXPECT_EQ(CTQXSettingHelper::EnumPclkFreq(path(), 0, &freq, static_cast<ePCLKRegisterType>(7)), -1);
    EXPECT_EQ(CTQXSettingHelper::EnumTxClockFreq(path(), 0, &freq), 0);
    EXPECT_EQ(freq, 800.0);
    EXPECT_EQ(CTQXSettingHelper::EnumTxClockFreq(path(), 1, &freq), -1);
    EXPECT_EQ(CTQXSettingHelper::EnumTxClockFreq((dir_ / "none").c_str(), 0, &freq), -1);
    EXPECT_EQ(CTQXSettingHelper::EnumTxClockFreq(nullptr, 0, &freq), -1);
}

TEST_F(ClockTables, EntriesAndRegisterTextsCountUpTo63Characters) {
    // The 63rd character counts for the table (it would not for a timing key, which stops at 62).
    const std::string tiny = "0." + std::string(60, '0') + "1";            // 63 characters: 1e-61
    const std::string registers = "1,2,3,4," + std::string(54, ' ') + "5"; // the 5 is character 63
    writeText(file_, "[TQXGenerator]\n"
                     "VCLKM0=" +
                         tiny +
                         "\n"
                         "VCLKM0_VAL=" +
                         registers +
                         "\n"
                         "VCLKM1=0." +
                         std::string(61, '0') + "1\n"); // the 1 is character 64: zero
    double freq = 0;
    EXPECT_EQ(CTQXSettingHelper::EnumPclkFreq(path(), 0, &freq, ePCLKRegisterType_VCLKM), 0);
    EXPECT_EQ(freq, 1e-61);
    EXPECT_EQ(CTQXSettingHelper::EnumPclkFreq(path(), 1, &freq, ePCLKRegisterType_VCLKM), -1);
    int values[5] = {};
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 1e-61, values, ePCLKRegisterType_VCLKM), 0);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ClockTables, SearchGivesUpAfter99Entries) {
    std::string text = "[TQXGenerator]\n";
    for (int i = 0; i < 100; ++i)
        text += "VCLKM" + std::to_string(i) + "=" + std::to_string(i + 1) + "\n";
    text += "VCLKM98_VAL=98,98,98,98,98\nVCLKM99_VAL=99,99,99,99,99\n";
    writeText(file_, text);
    int values[5] = {};
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 99.0, values, ePCLKRegisterType_VCLKM), 0);
    EXPECT_EQ(values[0], 98);
    // Entry 99 (100 MHz) lies beyond the search: not found, and the register text of index 99 is read.
    EXPECT_EQ(CTQXSettingHelper::GetPclkRegValue(path(), 100.0, values, ePCLKRegisterType_VCLKM), -1);
    EXPECT_EQ(values[0], 99);
}

TEST_F(ClockTables, LoadAndLookupChooseTheTablesByBoardKind) {
    writeText(file_, "[TQXGenerator]\n"
                     "SysClock=148.5\n"
                     "MIPIDataRate=800\n"
                     "VCLK0=148.5\nVCLK0_VAL=1,1,1,1,1\n"
                     "VCLKM0=148.5\nVCLKM0_VAL=2,2,2,2,2\n"
                     "TXCLK0=800\nTXCLK0_VAL=3,3,3,3,3\n");
    auto helper = makeHelper();
    const int* block = helper->GetRegValueBlock();

    // Kind -1: the just-cleared BoardType (0) decides, so VCLKM and TXCLK.
    ASSERT_EQ(helper->LoadFile(path(), path(), -1), 0);
    EXPECT_EQ(block[0], 2);
    EXPECT_EQ(block[8], 3);
    EXPECT_EQ(block[5], 0);

    ASSERT_EQ(helper->LoadFile(path(), path(), 3), 0);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[8], 0); // cleared by the load, not looked up for kind 3

    int pclk[5] = {};
    int tx[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(helper->LookupRegValues(path(), 3, pclk, tx), 0);
    EXPECT_EQ(pclk[0], 1);
    EXPECT_EQ(tx[0], -1); // untouched for kind 3
    EXPECT_EQ(helper->LookupRegValues(path(), 2, pclk, tx), 0);
    EXPECT_EQ(pclk[0], 2);
    EXPECT_EQ(tx[0], 3);
    EXPECT_EQ(helper->LookupRegValues(path(), 34, pclk, nullptr), 0);
    helper->GetSettingInfo()->SysClock = 1.0;
    EXPECT_EQ(helper->LookupRegValues(path(), 9, pclk, tx), 0); // not found: still 0
    EXPECT_EQ(pclk[0], 53);
}

} // namespace
