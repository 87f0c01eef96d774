// The ten timing values the Easy derivation gives for 1920 x 1080 with blanking 280 / 45 and a 16-bit
// bus carrying 16-bit pixels, with HSYNC through V-Blank (SyncCode 1) or without (0). The derivation
// tests and the page tests check the same timing.
#pragma once

#include <TQX09USB30/TQXSettingInfo.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace tqx::editors::test {

inline void expectEasy1080pTiming(const sTQXSettingInfo2& info, int32_t syncCode) {
    EXPECT_EQ(info.VSSP, 99000);
    EXPECT_EQ(info.VSPP, 2376000);
    EXPECT_EQ(info.HSPP, 1920);
    EXPECT_EQ(info.DEPP, 1920);
    EXPECT_EQ(info.HSIP, 280);
    EXPECT_EQ(info.DEIP, 280);
    EXPECT_EQ(info.HSSP, syncCode == 1 ? 280 : 99280) << "SyncCode " << syncCode;
    EXPECT_EQ(info.HSPR, syncCode == 1 ? 1125 : 1080) << "SyncCode " << syncCode;
    EXPECT_EQ(info.DESP, 99280);
    EXPECT_EQ(info.DEPR, 1080);
}

} // namespace tqx::editors::test
