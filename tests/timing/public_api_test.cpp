// Uses only the installed headers and the shared library's exports, as a program built elsewhere does.
#include "TQX09USB30/TQXSettingHelper.h"
#include "TQX09USB30/TQXSettingInfo.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The record is filled, saved and loaded back. Fps and width are then checked both through the
// helper and through the static functions that take a record.
TEST(PublicApi, HelperLoadsSavesAndComputesThroughTheSharedLibrary) {
    tqx::test::TempDir dir;
    const auto file = (dir / "t.tqx").string();
    CTQXSettingHelper* helper = CreateTQXControlHelper();
    ASSERT_NE(helper, nullptr);
    sTQXSettingInfo2* info = helper->GetSettingInfo();
    EXPECT_EQ(info->StructSize, 4416);
    info->SysClock = 148.5;
    info->VSPP = 2475000;
    info->DEPP = 960;
    EXPECT_EQ(helper->SaveFile(file.c_str()), 0);
    EXPECT_EQ(helper->LoadFile(file.c_str(), nullptr, -1), 0);
    EXPECT_EQ(helper->GetFPS(), 60.0);
    EXPECT_EQ(CTQXSettingHelper::CalculateFPS(info), 60.0);
    EXPECT_EQ(CTQXSettingHelper::GetImageWidth(info, eBoardType_TQX03MIPI), 1920);
    double freq = 1;
    // A file written by SaveFile alone has no clock table, so entry 0 is missing and the call
    // returns -1.
    EXPECT_EQ(CTQXSettingHelper::EnumPclkFreq(file.c_str(), 0, &freq, ePCLKRegisterType_VCLK), -1);
    int values[5] = {};
    // A frequency missing from the tables still returns -1, yet the values are filled, starting
    // with 53.
    EXPECT_EQ(CTQXSettingHelper::GetTxRegValue(file.c_str(), 800.0, values), -1);
    EXPECT_EQ(values[0], 53);
    helper->Release();
}

} // namespace
