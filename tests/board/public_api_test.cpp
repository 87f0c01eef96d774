// Only the installed headers and the shared library's exports, as a program built elsewhere uses them.
#include "TQX09USB30/TQXControlMin.h"
#include "TQX09USB30/TQXUSB30.h"
#include "boardsim/test_boards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Drives one simulated TQX-06 board through both the control object and the plain exported
// functions: it lists the boards, opens one by device id, reads the board name, and writes and
// reads back a register. While the object still holds the board, a plain open must be refused with
// the multi-open code and its text. The version string must not be empty, and the object is closed
// before it is released.
TEST(BoardPublicApi, ControlObjectAndPlainFunctionsThroughTheSharedLibrary) {
    ::setenv("TQX_USB_IDS", "ffff:fffe", 1);
    tqx::boardsim::TestBoards boards({tqx::boardsim::kindConfig("TQX-06", 1)});
    ASSERT_TRUE(boards.ok());
    CTQXControlMin* control = CreateTQXControlMin();
    ASSERT_NE(control, nullptr);
    int32_t count = 0;
    ASSERT_EQ(control->EnumDevices(&count), kTQXSuccess);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(control->Open(control->GetDeviceID(0)), kTQXSuccess);
    char name[64] = {};
    EXPECT_EQ(control->GetBoardInfo(32, name), kTQXSuccess);
    EXPECT_STREQ(name, "TQX-06");
    EXPECT_EQ(control->WriteReg(0x10000064, 3), kTQXSuccess);
    uint32_t value = 0;
    EXPECT_EQ(control->ReadReg(0x10000064, &value), kTQXSuccess);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(TQXUSB30_Open(0), kTQXMultiOpen);
    EXPECT_EQ(GetResultCodeText(TQXUSB30_Open(0)), "Device Multi Open");
    char version[256] = {};
    EXPECT_EQ(TQXUSB30_GetVersion(version), kTQXSuccess);
    EXPECT_GT(std::strlen(version), 0u);
    EXPECT_EQ(control->Close(), kTQXSuccess);
    control->Release();
}

} // namespace
