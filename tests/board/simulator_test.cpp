// The library against in-process simulated boards: enumeration, wire traffic as the board traces it,
// faults, open bookkeeping across processes.
#include "../support/command_run.h"
#include "sim_support.h"

#include "tqx/platform/process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <thread>

namespace tqx::board::test {
namespace {

using tqx::boardsim::kindConfig;
using tqx::boardsim::TestBoards;

// Registered here too, so that no test in this file can reach a real USB board.
const auto* const kNoUsb = ::testing::AddGlobalTestEnvironment(new NoUsbBoards);

// Builds the id the library should list: the board index in the low bits, bits 3 to 5 of the
// configuration word at bits 16 to 18, and bit 0 of the word at bit 19. Hardware number 2 at index
// 0 gives 0x00020000.
uint32_t expectedDeviceId(uint32_t index, const tqx::boardsim::BoardConfig& config) {
    const uint32_t word = config.configurationWord();
    return index | (((word >> 3) & 7u) << 16) | ((word & 1u) << 19);
}

TEST(SimulatedBoards, EnumerationOfNoneOneAndThreeBoards) {
    {
        TestBoards none({});
        ASSERT_TRUE(none.ok());
        LibrarySession session;
        // Seeded with 7, so the test can see the count reset to 0 when there is no board.
        int32_t count = 7;
        // A null id array is accepted when only the count is wanted.
        EXPECT_EQ(TQXUSB30_EnumDevice(&count, nullptr), kTQXNoDevice);
        EXPECT_EQ(count, 0);
    }
    {
        TestBoards one({kindConfig("TQX-03", 3)});
        ASSERT_TRUE(one.ok());
        LibrarySession session;
        int32_t count = 0;
        std::array<uint32_t, 32> ids{};
        ASSERT_EQ(TQXUSB30_EnumDevice(&count, ids.data()), kTQXSuccess);
        ASSERT_EQ(count, 1);
        // Hardware number 3 ends up at bits 16 and above, giving 0x00030000.
        EXPECT_EQ(ids[0], 0x00030000u);
    }
    const std::vector<tqx::boardsim::BoardConfig> configs{kindConfig("TQX-06", 2), kindConfig("ZZ"),
                                                          kindConfig("LZK-01 DSI", 13)};
    TestBoards three(configs);
    ASSERT_TRUE(three.ok());
    LibrarySession session;
    int32_t count = 0;
    EXPECT_EQ(TQXUSB30_EnumDevice(&count, nullptr), kTQXSuccess);
    EXPECT_EQ(count, 3);
    std::array<uint32_t, 32> ids{};
    ASSERT_EQ(TQXUSB30_EnumDevice(&count, ids.data()), kTQXSuccess);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(ids[0], expectedDeviceId(0, configs[0]));
    EXPECT_EQ(ids[0], 0x00020000u);
    // The board is still counted but gets an id with every bit set.
    EXPECT_EQ(ids[1], 0xFFFFFFFFu); // unsupported kind: listed as -1
    EXPECT_EQ(ids[2], expectedDeviceId(2, configs[2]));
    // 13 is 0b1101, so it needs both fields: bits 16 to 18 hold 5 and bit 19 holds 1.
    EXPECT_EQ(ids[2] >> 16, 13u);

    ControlObject control(CreateTQXControlMin());
    int32_t usable = 0;
    EXPECT_EQ(control->EnumDevices(&usable), kTQXSuccess);
    // The control object counts only the two supported boards, so its index 1 is the third
    // simulated board.
    EXPECT_EQ(usable, 2);
    ASSERT_EQ(control->Open(control->GetDeviceID(1)), kTQXSuccess);
    EXPECT_EQ(control->GetBoardType(), 34);
}

TEST(SimulatedBoards, MemorySizeBelongsToTheBoardNotToItsHardwareNumber) {
    // Both boards have hardware number 0: only the device id tells them apart.
    TestBoards boards({kindConfig("TQX-09"), kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok());
    ControlObject control(CreateTQXControlMin());
    int32_t count = 0;
    ASSERT_EQ(control->EnumDevices(&count), kTQXSuccess);
    ASSERT_EQ(count, 2);
    struct Case {
        uint32_t index;
        uint32_t megabytes;
        uint32_t capacity; // frames of 6 220 800 bytes
    };
    // Index 0 is opened again after index 1. This shows that the size comes from the board that is
    // open, even though both boards share hardware number 0.
    for (const Case c : {Case{0, 256, 42}, Case{1, 128, 21}, Case{0, 256, 42}}) {
        SCOPED_TRACE(c.index);
        ASSERT_EQ(control->GetDeviceID(c.index) >> 16, 0u);
        ASSERT_EQ(control->Open(control->GetDeviceID(c.index)), kTQXSuccess);
        uint32_t megabytes = 0;
        EXPECT_EQ(control->GetMemorySize(&megabytes), kTQXSuccess);
        EXPECT_EQ(megabytes, c.megabytes);
        EXPECT_EQ(control->GetFrameCapacity(6220800), c.capacity);
        std::vector<uint8_t> slot(64);
        // A total of 200 MiB is more than the 128 MiB board holds but fits in the 256 MiB one.
        const sFrameRun overTheSmallBoard{slot.data(), 200u << 20, 0, 0, 0x100000, 16, 1, {0, 0}, 20};
        EXPECT_EQ(control->SendFrames(&overTheSmallBoard), c.megabytes == 128 ? kTQXOverMemorySize : 1234u);
        EXPECT_EQ(control->Close(), kTQXSuccess);
    }
}

// Restarts the simulator with a trace, then checks that each call shows up in it exactly as the
// board received it.
TEST(SimulatedBoards, RegisterTrafficAsTheBoardSeesIt) {
    TestBoards boards({kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok());
    const std::string trace = boards.tempFile("trace").string();
    boards.server(0).stop();
    // start returns an error code, so false means the traced server is running.
    ASSERT_FALSE(boards.server(0).start(boards.socketPath(0), withTrace(kindConfig("TQX-03"), trace)));
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    // Width 1 sends only the low byte, 0x78, and width 2 sends the low half, 0x5678, as the trace
    // shows.
    EXPECT_EQ(TQXUSB30_WriteReg(0, 0xB8000010, 1, 0x12345678), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_WriteReg(0, 0xB8000014, 2, 0x12345678), kTQXSuccess);
    const uint32_t burst[3] = {1, 2, 3};
    // A burst of three becomes three word writes at consecutive addresses.
    EXPECT_EQ(TQXUSB30_WriteReg_Burst(0, 0x70000400, 3, burst), kTQXSuccess);
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0xB8000014, 1, &value), kTQXSuccess);
    EXPECT_EQ(value, 0x5678u);
    std::vector<uint32_t> memory(251); // 20 + 1004 bytes: one whole packet, drained by a zero-length packet
    EXPECT_EQ(TQXUSB30_ReadMem(0, 0x80000000, 251, memory.data()), kTQXSuccess);
    // A register read right after the memory read must still get its own answer, so the drain left
    // nothing behind.
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0xB8000010, 4, &value), kTQXSuccess);
    EXPECT_EQ(value, 0x78u);
    EXPECT_EQ(fileLines(trace),
              (std::vector<std::string>{"W 0xB8000010 0x00000078", "W 0xB8000014 0x00005678",
                                        "W 0x70000400 0x00000001", "W 0x70000404 0x00000002",
                                        "W 0x70000408 0x00000003", "R 0xB8000014 0x00005678",
                                        "M 0x80000000 1004", "R 0xB8000010 0x00000078"}));
}

// Writes I2C blocks and reads them back through the simulated board. First comes a 3-byte block
// with last argument 0, then 300, 512 and 1024 bytes with last argument 1. A slave that is not
// there must give an OS error.
TEST(SimulatedBoards, SerialBusThroughTheSimulatedDevices) {
    TestBoards boards({kindConfig("TQX-06")});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    const std::vector<uint8_t> small{1, 2, 3};
    ASSERT_EQ(TQXUSB30_I2CBlockWrite(0x48, 0x10, 3, small.data(), 0), kTQXSuccess);
    std::vector<uint8_t> back(3);
    ASSERT_EQ(TQXUSB30_I2CBlockRead(0x48, 0x10, 3, back.data(), 0), kTQXSuccess);
    EXPECT_EQ(back, small);
    // peekI2c reads the simulated slave directly, which confirms the write without relying on the
    // library's own read.
    EXPECT_EQ(boards.board(0).peekI2c(0x48, 0x10, 3), small);

    for (uint32_t length : {300u, 512u, 1024u}) {
        std::vector<uint8_t> data(length);
        for (uint32_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(i * 13 + length);
        ASSERT_EQ(TQXUSB30_I2CBlockWrite(0x50, 0x1000, length, data.data(), 1), kTQXSuccess) << length;
        std::vector<uint8_t> read(length);
        ASSERT_EQ(TQXUSB30_I2CBlockRead(0x50, 0x1000, length, read.data(), 1), kTQXSuccess) << length;
        EXPECT_EQ(read, data) << length;
    }
    std::vector<uint8_t> none(2);
    EXPECT_EQ(TQXUSB30_I2CBlockRead(0x33, 0, 2, none.data(), 0), TQXOsError(6)); // no such slave
}

// Answers whose length is a whole number of packets, and the packet after them, must leave the next
// command's answer where it belongs.
TEST(SimulatedBoards, LongSerialAndBootMemoryReadsStayInStepWithTheNextCommand) {
    TestBoards boards({kindConfig("TQX-06")});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    // After each long read, this marker is read from another address, and any leftover bytes of
    // the long answer would take its place.
    const std::vector<uint8_t> marker{0xC0, 0xDE, 0x42, 0x17};
    ASSERT_EQ(TQXUSB30_I2CBlockWrite(0x48, 0x20, 4, marker.data(), 0), kTQXSuccess);

    // The lengths are zero, values just around 1024, and whole multiples of 1024.
    for (const uint32_t length : {0u, 1023u, 1024u, 1025u, 2048u, 4096u}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> data(length);
        for (uint32_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(i * 7 + length / 1024);

        ASSERT_EQ(TQXUSB30_I2CBlockWrite(0x50, 0, length, data.data(), 1), kTQXSuccess);
        std::vector<uint8_t> serial(length + 1); // never a null buffer, also for no data
        EXPECT_EQ(TQXUSB30_I2CBlockReadLong(0x50, 0, length, serial.data(), 1), kTQXSuccess);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), serial.begin()));
        std::vector<uint8_t> next(4);
        EXPECT_EQ(TQXUSB30_I2CBlockRead(0x48, 0x20, 4, next.data(), 0), kTQXSuccess);
        EXPECT_EQ(next, marker);

        // The same data goes through boot memory at 0x200000. A register read follows, and
        // leftover bytes would show there instead of 'U'.
        ASSERT_EQ(TQXUSB30_HMBSPIBootMemUpdate(0, 0x200000, length, data.data()), kTQXSuccess);
        std::vector<uint8_t> boot(length);
        EXPECT_EQ(TQXUSB30_HMBSPIBootMemRead(0, 0x200000, length, boot.data()), kTQXSuccess);
        EXPECT_TRUE(boot == data);
        uint32_t value = 0;
        EXPECT_EQ(TQXUSB30_ReadReg(0, 0x080000D0, 4, &value), kTQXSuccess);
        EXPECT_EQ(value, static_cast<uint32_t>('U'));
    }
}

// The firmware image and the FPGA image go to two areas of boot memory, 0x100000 and 0, and both
// are checked directly in the simulator.
TEST(SimulatedBoards, BootMemoryImagesAndTheHmbKind) {
    TestBoards boards({kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    std::vector<uint8_t> image(300);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 5);
    ASSERT_EQ(TQXUSB30_FirmwareUpdate(0, image.data(), 300), kTQXSuccess);
    EXPECT_EQ(boards.board(0).peekBootMemory(0x100000, 300), image);
    std::vector<uint8_t> back(300);
    ASSERT_EQ(TQXUSB30_HMBFX3BootMemRead(0, 300, back.data()), kTQXSuccess);
    EXPECT_EQ(back, image);
    ASSERT_EQ(TQXUSB30_FpgaUpdate(0, image.data(), 300), kTQXSuccess);
    EXPECT_EQ(boards.board(0).peekBootMemory(0, 300), image);
    // Closed before the second set of boards is started.
    ASSERT_EQ(TQXUSB30_Close(0), kTQXSuccess);

    // The HMB kind is opened on member index 0 only, with its register channel on the serial endpoints.
    TestBoards hmb({kindConfig("HMB")});
    ASSERT_TRUE(hmb.ok());
    TQXUSB30_Init();
    // The plain open finds no device for this kind, which only its own entry point can open.
    EXPECT_EQ(TQXUSB30_Open(0), kTQXNoDevice);
    ASSERT_EQ(HMBUSB30_Open(), kTQXSuccess);
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x080000D0, 4, &value), kTQXSuccess);
    // 'H' here, where the TQX-03 gave 'O'.
    EXPECT_EQ(value, static_cast<uint32_t>('H'));
    EXPECT_EQ(HMBUSB30_Close(), kTQXSuccess);
}

// Each fault is set on the running board, and one call then checks the result code it turns into.
TEST(SimulatedBoards, FaultsComeBackAsResultCodes) {
    auto config = kindConfig("TQX-03");
    // A short answer timeout keeps the wait for the silent fault at about 200 ms.
    config.answerTimeout = std::chrono::milliseconds(200);
    TestBoards boards({config});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    ASSERT_EQ(TQXUSB30_WriteReg(0, 0x10000030, 4, 0xAA), kTQXSuccess);
    uint32_t value = 0;

    tqx::boardsim::FaultConfig late;
    // A single late answer is still taken, and the stored value comes back.
    late.lateAnswers = 1;
    boards.board(0).setFaults(late);
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000030, 4, &value), kTQXSuccess);
    EXPECT_EQ(value, 0xAAu);

    tqx::boardsim::FaultConfig shortRead;
    shortRead.shortReads = 1;
    boards.board(0).setFaults(shortRead);
    // An answer that is too short is reported as EPROTO inside an OS error.
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000030, 4, &value), TQXOsError(EPROTO));

    tqx::boardsim::FaultConfig status;
    status.i2cStatus = 5;
    boards.board(0).setFaults(status);
    std::vector<uint8_t> bytes(2);
    // The serial status 5 comes back in the low bits of 0xE0000005.
    EXPECT_EQ(TQXUSB30_I2CBlockRead(0x48, 0, 2, bytes.data(), 0), 0xE0000005u);

    tqx::boardsim::FaultConfig silent;
    silent.noAnswerAfter = 0;
    boards.board(0).setFaults(silent);
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000030, 4, &value), TQXOsError(ETIMEDOUT));

    // The faults are cleared first, so that only the stopped server causes the next error.
    boards.board(0).setFaults({});
    boards.server(0).stop(); // the simulator goes away
    const uint32_t gone = TQXUSB30_ReadReg(0, 0x10000030, 4, &value);
    // Only the OS-error class is checked here, not the exact code.
    EXPECT_TRUE(TQXIsOsError(gone)) << std::hex << gone;
    // Close still succeeds after the board is gone, and a fresh open then finds nothing.
    EXPECT_EQ(TQXUSB30_Close(0), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_Open(0), kTQXNoDevice);
}

// The simulator drops the connection 100000 bytes into a 1 MiB frame, and the send must then end
// with an OS error.
TEST(SimulatedBoards, DisconnectInTheMiddleOfAFrame) {
    auto config = kindConfig("TQX-03");
    config.faults.disconnectAfterBytes = 100000;
    TestBoards boards({config});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    std::vector<uint8_t> frame(1 << 20, 0x11);
    std::vector<uint8_t> staging(frame.size() + 48);
    const uint32_t result =
        TQXUSB30_SendFrameData(0, frame.data(), staging.data(), static_cast<uint32_t>(frame.size()), 1, 1, 0);
    EXPECT_TRUE(TQXIsOsError(result)) << std::hex << result;
}

// A process may hold only one board at a time: the second open is refused and the first board
// stays usable.
TEST(SimulatedBoards, SecondOpenInTheProcessIsRefused) {
    TestBoards boards({kindConfig("TQX-03"), kindConfig("TQX-06")});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_Open(1), kTQXMultiOpen);
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x080000D0, 4, &value), kTQXSuccess);
    // Still board 0, the TQX-03, as the 'O' shows.
    EXPECT_EQ(value, static_cast<uint32_t>('O'));
}

// The cross-process bookkeeping keeps no process from opening: processes open their boards at the same
// time. (Two processes on one board would share its single pair of pipes, as on real hardware.)
TEST(SimulatedBoards, ProcessesOpenTheirBoardsAtTheSameTime) {
    TestBoards boards({kindConfig("TQX-03"), kindConfig("TQX-06"), kindConfig("RWP-01")});
    ASSERT_TRUE(boards.ok());
    // Six tool runs over three boards, two per board, in two rounds of three.
    std::array<int, 6> exits{};
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < exits.size(); ++i) {
        // Each thread writes only its own slot in exits, so no lock is needed.
        runs.emplace_back([&exits, i] {
            std::error_code ec;
            const std::string device = std::to_string(i % 3);
            exits[i] = tqx::platform::runAndWait(TQX_TOOL_EXE, {"board", "status", "--device", device}, ec);
        });
        // Runs 0 to 2 are joined before runs 3 to 5 start, so no two runs use the same board at
        // once.
        if (i == 2)
            for (std::size_t j = 0; j < 3; ++j)
                runs[j].join(); // the second round starts when the first has closed its boards
    }
    for (std::size_t j = 3; j < runs.size(); ++j)
        runs[j].join();
    // Every run, in both rounds, must exit with 0.
    for (int code : exits)
        EXPECT_EQ(code, 0);
}

// A board open in one process is claimed, as a USB interface is: another process can neither open it
// nor list it, until the first closes it.
TEST(SimulatedBoards, BoardOpenInAnotherProcessCannotBeOpenedOrListed) {
    TestBoards boards({kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    // The tool runs as a separate process while this one still holds board 0.
    const tqx::test::CommandRun status =
        tqx::test::runCommand(std::string("'") + TQX_TOOL_EXE + "' board status --device 0 2>&1");
    EXPECT_NE(status.exitCode, 0);
    EXPECT_NE(status.output.find("Connect No Device or Power Off"), std::string::npos) << status.output;
    const tqx::test::CommandRun list =
        tqx::test::runCommand(std::string("'") + TQX_TOOL_EXE + "' board list 2>&1");
    // The claimed board must be missing from the list altogether.
    EXPECT_EQ(list.output.find("TQX-03"), std::string::npos) << list.output;
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x080000D0, 4, &value), kTQXSuccess) << "the owner keeps its board";

    ASSERT_EQ(TQXUSB30_Close(0), kTQXSuccess); // closing lets go of the board
    std::error_code ec;
    // Once the board is closed, the same status command succeeds.
    EXPECT_EQ(tqx::platform::runAndWait(TQX_TOOL_EXE, {"board", "status", "--device", "0"}, ec), 0);
}

// On one RWP-01, a clock that never locks must fail with an internal error, and one that locks on
// the third attempt must succeed.
TEST(SimulatedBoards, ClockThatNeverLocksAndOneThatLocksOnTheThirdAttempt) {
    const ShortWaits waits;
    auto config = kindConfig("RWP-01");
    config.speed = 100.0;
    TestBoards boards({config});
    ASSERT_TRUE(boards.ok());
    ControlObject control(CreateTQXControlMin());
    ASSERT_EQ(control->Open(0), kTQXSuccess);
    // Kind 17, the same as in the status decoding.
    ASSERT_EQ(control->GetBoardType(), 17);
    const int32_t values[16] = {30, 1, 1, 1, 4}; // 150 MHz

    tqx::boardsim::FaultConfig never;
    never.pllNeverLocks = true;
    // Faults are swapped on the running board between calls, so the object does not need to be
    // reopened.
    boards.board(0).setFaults(never);
    EXPECT_EQ(control->ConfigurePll(values), kTQXInternalError);

    tqx::boardsim::FaultConfig third;
    third.pllLockAttempt = 3;
    boards.board(0).setFaults(third);
    EXPECT_EQ(control->ConfigurePll(values), kTQXSuccess);
}

} // namespace
} // namespace tqx::board::test
