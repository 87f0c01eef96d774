// The timing record's layout is an interface between separately built programs.
#include "TQX09USB30/TQXSettingInfo.h"

#include <gtest/gtest.h>

namespace {

// Every field at its place: a reordering or a new field anywhere shows up here at compile time.
static_assert(offsetof(sTQXSettingInfo2, ClockSize) == 0);
static_assert(offsetof(sTQXSettingInfo2, VBlank) == 20);
// 24 is 8-aligned and the next field starts 8 bytes on, so SysClock takes 8 bytes. MIPIDataRate at
// 208 and ExtSyncMode at 216 show the same.
static_assert(offsetof(sTQXSettingInfo2, SysClock) == 24);
static_assert(offsetof(sTQXSettingInfo2, SyncMode) == 32);
static_assert(offsetof(sTQXSettingInfo2, BlankCode) == 52);
static_assert(offsetof(sTQXSettingInfo2, Eav4_4_val) == 104);
static_assert(offsetof(sTQXSettingInfo2, VSSP) == 120);
static_assert(offsetof(sTQXSettingInfo2, SyncMode2) == 148);
static_assert(offsetof(sTQXSettingInfo2, HBP) == 176);
static_assert(offsetof(sTQXSettingInfo2, EightBitOutMode) == 184);
static_assert(offsetof(sTQXSettingInfo2, BoardType) == 188);
static_assert(offsetof(sTQXSettingInfo2, MIPIContinuousClock) == 204);
static_assert(offsetof(sTQXSettingInfo2, MIPIDataRate) == 208);
static_assert(offsetof(sTQXSettingInfo2, ExtSyncMode) == 216);
static_assert(offsetof(sTQXSettingInfo2, StructSize) == 224);
static_assert(offsetof(sTQXSettingInfo2, EmbLineDT2) == 248);
static_assert(offsetof(sTQXSettingInfo2, PllParam1) == 252);
// 252 + 32 = 284 and 284 + 32 = 316, so the two parameter arrays sit back to back and end where
// LaneMap starts.
static_assert(offsetof(sTQXSettingInfo2, PllParam2) == 284);
static_assert(offsetof(sTQXSettingInfo2, LaneMap) == 316);
static_assert(offsetof(sTQXSettingInfo2, Reserved) == 320);
// Reserved starts at 320 and takes 4096 bytes, ending at exactly 4416, so the record has no tail
// padding.
static_assert(sizeof(sTQXSettingInfo2) == 4416);
static_assert(sizeof(sTQXSettingInfo2::PllParam1) == 32 && sizeof(sTQXSettingInfo2::Reserved) == 4096);

TEST(BoardKinds, CarryTheirCodes) {
    const int codes[] = {eBoardType_TQX03MIPI, eBoardType_TQX03, eBoardType_TQX06, eBoardType_TQX06DSI,
                         eBoardType_TQX09,     eBoardType_RWP01, eBoardType_LZK01, eBoardType_LZK01DSI};
    const int expected[] = {2, 3, 4, 5, 9, 17, 33, 34};
    // The loop pairs the two arrays by position, so renumbering any board kind fails the test.
    for (std::size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(codes[i], expected[i]);
    EXPECT_EQ(ePCLKRegisterType_VCLK, 1);
    EXPECT_EQ(ePCLKRegisterType_VCLKM, 0);
}

} // namespace
