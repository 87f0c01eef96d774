// Library state: enumeration, open/close bookkeeping, board status, result texts.
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/library_state.h"
#include "fake_board.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tqx::board::test {
namespace {

// Builds a fake board whose identification is the given text and whose register 0x08000000 holds
// the config word; enumeration derives each device id from that register, and BoardStatusRecord
// reads it back as configWord.
FakeBoard boardWith(const std::string& id, uint32_t configWord) {
    FakeBoard board;
    board.setIdentification(id);
    board.registers[0x08000000] = configWord;
    return board;
}

struct Library : ::testing::Test {
    // Closing board 0 and ending the library after every test resets the process-wide library
    // state for the next test, even when an assertion stopped this one early.
    void TearDown() override {
        TQXUSB30_Close(0);
        TQXUSB30_End();
    }
};

TEST_F(Library, EnumerationWithoutBoards) {
    initLibraryWith({});
    int32_t count = 5;
    // With no id array the call only reports the count; with no boards it returns kTQXNoDevice and
    // still overwrites the 5 with 0.
    EXPECT_EQ(TQXUSB30_EnumDevice(&count, nullptr), kTQXNoDevice);
    EXPECT_EQ(count, 0);
    std::array<uint32_t, 32> ids{};
    // Given an array, the same empty list is a success.
    EXPECT_EQ(TQXUSB30_EnumDevice(&count, ids.data()), kTQXSuccess);
    EXPECT_EQ(count, 0);
    // A null count pointer is refused even when an array is given.
    EXPECT_EQ(TQXUSB30_EnumDevice(nullptr, ids.data()), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_Open(0), kTQXNoDevice);
}

TEST_F(Library, EnumerationBuildsDeviceIdsAndDropsUnsupportedKinds) {
    struct Case {
        std::string id;
        uint32_t configWord;
        uint32_t expectedId;
    };
    // The low half of each expected id equals the board's position in the list (0, 1 and 3 here).
    // For "TQX", 0x29 has bits 3-5 = 5, which gives 0x50000, and bit 0 set, which gives 0x80000,
    // so the id is 0x000D0000.
    const std::vector<Case> cases{
        {"TQX", 0x29, 0x000D0000}, // bits 3-5 = 5 -> bits 16-18, bit 0 -> bit 19
        {"UO", 0x08, 0x00010001},  // kind 4
        {"ZZ", 0x00, 0xFFFFFFFF},  // kind 0: not supported, still listed as -1
        {"EP", 0x39, 0x000F0003},  // kind 34
    };
    std::vector<FakeBoard> boards;
    for (const Case& c : cases)
        boards.push_back(boardWith(c.id, c.configWord));
    // Each pass re-initialises with only the first n boards, so with 3 the unsupported "ZZ" board
    // is the last entry and with 4 it sits between supported ones.
    for (std::size_t n : {1u, 3u, 4u}) {
        initLibraryWith(
            std::vector<FakeBoard>(boards.begin(), boards.begin() + static_cast<std::ptrdiff_t>(n)));
        int32_t count = 0;
        EXPECT_EQ(TQXUSB30_EnumDevice(&count, nullptr), kTQXSuccess);
        EXPECT_EQ(count, static_cast<int32_t>(n));
        std::array<uint32_t, 32> ids{};
        EXPECT_EQ(TQXUSB30_EnumDevice(&count, ids.data()), kTQXSuccess);
        ASSERT_EQ(count, static_cast<int32_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(ids[i], cases[i].expectedId) << cases[i].id;
        // Enumeration leaves the connection state at Initialised.
        EXPECT_EQ(LibraryState::instance().state(), ConnectionState::Initialised);
    }
}

TEST_F(Library, SecondOpenIsRefusedAndTheFirstKeepsWorking) {
    auto script = initLibraryWith({boardWith("TQX", 0), boardWith("UO", 0)});
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    // Only one board may be open at a time: the second Open is refused with kTQXMultiOpen and
    // board 0 stays usable.
    EXPECT_EQ(TQXUSB30_Open(1), kTQXMultiOpen);
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x080000D0, 4, &value), kTQXSuccess);
    // Register 0x080000D0 holds the first identification character, so the "TQX" board reads back
    // 'T'.
    EXPECT_EQ(value, static_cast<uint32_t>('T'));

    // Enumerating while a board is open lists no usable board.
    int32_t count = 0;
    std::array<uint32_t, 32> ids{};
    EXPECT_EQ(TQXUSB30_EnumDevice(&count, ids.data()), kTQXSuccess);
    // The count still includes both boards, but each id comes back as 0xFFFFFFFF, the value an
    // unsupported kind gets.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[0], 0xFFFFFFFFu);
    EXPECT_EQ(ids[1], 0xFFFFFFFFu);

    EXPECT_EQ(TQXUSB30_Close(0), kTQXSuccess);
    // Closing a board that is already closed is still a success.
    EXPECT_EQ(TQXUSB30_Close(0), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_Open(1), kTQXSuccess);
}

TEST_F(Library, FailedOpenLeavesTheLibraryClosed) {
    FakeBoard noSerial = boardWith("TQX", 0);
    // The pipe list is cut to endpoints 0x01 and 0x81, and with only these the Open of this board
    // fails with kTQXNoDevice.
    noSerial.pipes = {{0x01, 1024, 0x400000}, {0x81, 1024, 0x400000}};
    auto script = initLibraryWith({noSerial, boardWith("TQX", 0)});
    EXPECT_EQ(TQXUSB30_Open(0), kTQXNoDevice);
    // The failed Open leaves no half-open board behind: the state stays Initialised and the second
    // board opens normally.
    EXPECT_EQ(LibraryState::instance().state(), ConnectionState::Initialised);
    EXPECT_EQ(TQXUSB30_Open(1), kTQXSuccess);

    TQXUSB30_End();
    // After End, Open reports kTQXUnopened rather than kTQXNoDevice.
    EXPECT_EQ(TQXUSB30_Open(0), kTQXUnopened);
}

TEST_F(Library, InitWithAnOpenBoardStartsOverClosed) {
    initLibraryWith({boardWith("TQX", 0)});
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    // Initialising again while board 0 is open drops that board, so the next Open succeeds instead
    // of returning kTQXMultiOpen.
    initLibraryWith({boardWith("TQX", 0)});
    EXPECT_EQ(TQXUSB30_Open(0), kTQXSuccess);
}

TEST_F(Library, HmbBoardsUseTheSerialEndpointsForRegisters) {
    FakeBoard hmb = boardWith("H", 0x38);
    // This board's pipes are endpoints 0x04 and 0x84; the generic Open refuses it and only
    // HMBUSB30_Open accepts it.
    hmb.pipes = {{0x04, 1024, 0x400000}, {0x84, 1024, 0x400000}};
    auto script = initLibraryWith({hmb});
    EXPECT_EQ(TQXUSB30_Open(0), kTQXNoDevice);
    ASSERT_EQ(HMBUSB30_Open(), kTQXSuccess);
    // Clearing the log after the open makes writesTo(0) count only the traffic of the one register
    // read.
    script->clearLog();
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x08000000, 4, &value), kTQXSuccess);
    EXPECT_EQ(value, 0x38u);
    EXPECT_EQ(script->writesTo(0).size(), 1u); // pipe 0 is endpoint 0x04 here
    EXPECT_EQ(HMBUSB30_Close(), kTQXSuccess);

    int32_t count = 0;
    std::array<uint32_t, 32> ids{};
    EXPECT_EQ(HMBUSB30_EnumDevice(&count, ids.data()), kTQXSuccess);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 0x00070000u); // no kind filter; (0x38 & 0x38) << 13
}

TEST_F(Library, BoardStatusRecord) {
    FakeBoard board = boardWith("DO", 0x0F);
    // The revision, version and 0x0B800000 registers get distinct values so each status field can
    // be told apart.
    board.registers[0x080000C0] = 0x20240101;
    board.registers[0x080000C4] = 0x0105;
    board.registers[0x0B800000] = 0x1000;
    auto script = initLibraryWith({board});
    sBoardStatus status{};
    // Asking for the status before Open is refused.
    EXPECT_EQ(TQXUSB30_GetBoardStatus(0, &status), kTQXUnopened);
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_GetBoardStatus(0, nullptr), kTQXParameterIncorrect);
    // Clearing the trace makes the comparison below cover exactly the reads that GetBoardStatus
    // makes, in order.
    script->board().trace.clear();
    ASSERT_EQ(TQXUSB30_GetBoardStatus(0, &status), kTQXSuccess);
    EXPECT_EQ(status.configWord, 0x0Fu);
    EXPECT_EQ(status.revisionWord, 0x20240101u);
    EXPECT_EQ(status.versionWord, 0x0105u);
    EXPECT_EQ(status.statusBit, 1u);
    EXPECT_EQ(status.memorySizeMB, 128u);
    EXPECT_EQ(status.boardKind, 17u);
    // The order is config, revision, version, then the four identification words from 0x080000D0
    // ("D" as 0x44, "O" as 0x4F, then zeros), then 0x0B800000; boardKind 17, statusBit 1 and
    // memorySizeMB 128 come from these reads alone.
    EXPECT_EQ(script->board().trace,
              (std::vector<std::string>{"R 0x08000000 0x0000000F", "R 0x080000C0 0x20240101",
                                        "R 0x080000C4 0x00000105", "R 0x080000D0 0x00000044",
                                        "R 0x080000D4 0x0000004F", "R 0x080000D8 0x00000000",
                                        "R 0x080000DC 0x00000000", "R 0x0B800000 0x00001000"}));
}

TEST_F(Library, SmallQueries) {
    initLibraryWith({boardWith("TQX", 0)});
    uint32_t fw = 0;
    EXPECT_EQ(TQXUSB30_GetFWVer(0, &fw), kTQXUnopened);
    EXPECT_EQ(TQXUSB30_BusReset(0), kTQXUnopened);
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_GetFWVer(0, &fw), kTQXSuccess);
    // Once the board is open, GetFWVer yields 0x200 for this fake board.
    EXPECT_EQ(fw, 0x200u);
    uint32_t a = 0;
    // A null third pointer is refused.
    EXPECT_EQ(TQXUSB30_GetOutputStatus(0, &a, nullptr), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_MemClear(0), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_PllUpdate(), kTQXSuccess);
    std::array<char, 256> version{};
    EXPECT_EQ(TQXUSB30_GetVersion(version.data()), kTQXSuccess);
    EXPECT_GT(std::strlen(version.data()), 0u);
    EXPECT_EQ(TQXUSB30_GetVersion(nullptr), kTQXParameterIncorrect);
}

TEST(ResultCodeText, TextsOfTheCodes) {
    // Codes with no text of their own fall back to "Unkown Error", spelled as the library returns
    // it. For 0xE0000005 the text ends with the strerror text of 5, the low value of that code.
    const std::vector<std::pair<uint32_t, std::string>> cases{
        {1, "No Error"},
        {2, "No Error(Outputing)"},
        {0xF0000001, "Connect No Device or Power Off"},
        {0xF0000002, "Device Multi Open"},
        {0xF0000003, "Device UnOpened"},
        {0xA0000001, "Send Data is Over The Board Memory Size "},
        {0xF1000102, "Parameter Incorrect"},
        {0xF1000F01, "Internal Error"},
        {0x12345678, "Unkown Error"},
        {0xE0000005, "Win32API Error\nWin32Error ; " + std::string(std::strerror(5))},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetResultCodeText(code), text) << std::hex << code;
}

// Two processes open boards at the same time: the cross-process bookkeeping serialises only its own
// short steps and keeps neither from opening.
TEST(TwoProcesses, BothOpenAtOnce) {
    // Each child process initialises its own copy of the library, opens its own board 0 and
    // reports only through its exit status.
    std::array<pid_t, 2> children{};
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit, which skips the atexit handlers and the flushing of stdio
        // buffers that it inherited from the parent.
        if (child == 0) {
            initLibraryWith({boardWith("TQX", 0)});
            bool ok = TQXUSB30_Open(0) == kTQXSuccess;
            // The pause keeps each board open while the other child opens and reads, so the two
            // opens overlap.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            uint32_t value = 0;
            ok = ok && TQXUSB30_ReadReg(0, 0x080000D0, 4, &value) == kTQXSuccess && value == 'T';
            ok = ok && TQXUSB30_Close(0) == kTQXSuccess;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        // A child passes only if it exited normally with status 0; a failed fork already stopped
        // the test above.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

} // namespace
} // namespace tqx::board::test
