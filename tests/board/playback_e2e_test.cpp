// A whole playback against a simulated board: program it, send distinct frames, play them once from
// memory, and compare the board's output log with the frames sent.
#include "sim_support.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tqx::board::test {
namespace {

using tqx::boardsim::kindConfig;
using tqx::boardsim::TestBoards;

// The environment is registered during static initialisation, so it is in place before any test in
// this file runs.
const auto* const kNoUsb = ::testing::AddGlobalTestEnvironment(new NoUsbBoards);

sTQXSettingInfo2 smallTiming() {
    sTQXSettingInfo2 info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = kTQXSettingInfo2Size;
    info.ClockSize = 24;
    info.VSSP = 1000;
    info.VSPP = 1000;
    info.HSSP = 100;
    info.HSPP = 100;
    info.DESP = 10;
    info.DEPP = 64;
    info.DEPR = 64;
    return info;
}

TEST(Playback, SinglePassFromMemoryOutputsEveryFrameOnce) {
    TestBoards boards({kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok());
    const std::string log = boards.tempFile("output.log").string();
    const std::string trace = boards.tempFile("trace").string();
    // Server 0 is stopped and started again with a config that adds the trace and the output log;
    // start returns false on success, as each ASSERT_FALSE here expects.
    boards.server(0).stop();
    auto config = withTrace(kindConfig("TQX-03"), trace);
    config.outputLogPath = log;
    ASSERT_FALSE(boards.server(0).start(boards.socketPath(0), config));

    ControlObject control(CreateTQXControlMin());
    int32_t count = 0;
    ASSERT_EQ(control->EnumDevices(&count), kTQXSuccess);
    // The board is opened by the id that enumeration returned for index 0.
    ASSERT_EQ(control->Open(control->GetDeviceID(0)), kTQXSuccess);

    sTQXSettingInfo2 info = smallTiming();
    const int32_t format[2] = {4, 0};
    ASSERT_EQ(control->SetOutputParam(&info, format, 0), kTQXSuccess);
    const int32_t clock[16] = {10, 1, 1, 1, 2}; // 100 MHz: 2000 clocks per frame
    ASSERT_EQ(control->ConfigurePll(clock), kTQXSuccess);

    constexpr uint32_t kFrames = 5;
    constexpr uint32_t kFrameBytes = 64 * 64 * 3;
    // Each frame occupies one slot of stride bytes, which RoundUpToMiB derives from 64 * 64 * 3 +
    // 48 = 12336 bytes.
    const uint32_t stride = control->RoundUpToMiB(kFrameBytes + 48);
    std::vector<uint8_t> slots(std::size_t{kFrames} * stride);
    std::vector<uint32_t> crcs;
    for (uint32_t i = 0; i < kFrames; ++i) {
        // Frame data starts 20 bytes into its slot, the same offset passed as the run's last
        // field.
        uint8_t* data = slots.data() + std::size_t{i} * stride + 20;
        for (uint32_t j = 0; j < kFrameBytes; ++j)
            data[j] = static_cast<uint8_t>(j * (i + 3) + i);
        crcs.push_back(static_cast<uint32_t>(crc32(0L, data, kFrameBytes)));
    }
    // The run's fourth field is the board address of the first slot; it is 0 here, so frame i is
    // expected at i * stride.
    const sFrameRun run{slots.data(), kFrames * stride, kFrames, 0, stride, kFrameBytes, 0, {0, 0}, 20};
    ASSERT_EQ(control->SendFrames(&run), kTQXSuccess);
    ASSERT_EQ(control->GetFrameCount(), kFrames);
    ASSERT_EQ(control->SetPlayRange(0, kFrames), kTQXSuccess);
    ASSERT_EQ(control->StartOutput(3), kTQXSuccess);

    uint32_t status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop polls until all three bits of 0x11100 are set, or gives up after 10 s; the check
    // after the loop says whether the pass ended.
    while ((status & 0x11100) != 0x11100 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(control->GetOutputStatus(&status, nullptr, nullptr), kTQXSuccess);
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    EXPECT_EQ(status & 0x11100, 0x11100u) << "the pass did not end";
    EXPECT_EQ(control->StopOutput(), kTQXSuccess);

    std::vector<std::string> expected;
    for (uint32_t i = 0; i < kFrames; ++i) {
        char line[64];
        // Each log line holds the 1-based frame number, the frame's board address and the CRC of
        // its bytes.
        std::snprintf(line, sizeof line, "%u 0x%08X %08X", i + 1, i * stride, crcs[i]);
        expected.push_back(line);
    }
    EXPECT_EQ(fileLines(log), expected);
}

// Frames in the upper half of a 256 MiB memory are frames of their own, not copies over the lower half.
TEST(Playback, UpperHalfOfA256MiBMemoryHoldsItsOwnFrames) {
    const ShortWaits waits;
    TestBoards boards({kindConfig("TQX-09")});
    ASSERT_TRUE(boards.ok());
    const std::string log = boards.tempFile("output.log").string();
    boards.server(0).stop();
    auto config = kindConfig("TQX-09");
    config.outputLogPath = log;
    config.speed = 100.0;
    ASSERT_FALSE(boards.server(0).start(boards.socketPath(0), config));

    ControlObject control(CreateTQXControlMin());
    ASSERT_EQ(control->Open(0), kTQXSuccess);
    uint32_t memory = 0;
    ASSERT_EQ(control->GetMemorySize(&memory), kTQXSuccess);
    // This simulated board reports 256 MiB, so its upper half starts at 128 MiB.
    ASSERT_EQ(memory, 256u);
    sTQXSettingInfo2 info = smallTiming();
    const int32_t format[2] = {12, 0};
    ASSERT_EQ(control->SetOutputParam(&info, format, 0), kTQXSuccess);
    const int32_t clock[16] = {10, 1, 1, 1, 2}; // 100 MHz
    ASSERT_EQ(control->ConfigurePll(clock), kTQXSuccess);

    // Five frames in the slots from 126 MiB: the last three lie above 128 MiB.
    constexpr uint32_t kFrames = 5;
    constexpr uint32_t kFrameBytes = 64 * 64 * 3;
    // Slots are 1 MiB apart, so slot k sits at k MiB on the board, and slots 126-130 put frames 3
    // to 5 at 128, 129 and 130 MiB.
    constexpr uint32_t kStride = 1u << 20;
    std::vector<uint8_t> slots(std::size_t{kFrames} * kStride);
    std::vector<uint32_t> crcs;
    for (uint32_t i = 0; i < kFrames; ++i) {
        uint8_t* data = slots.data() + std::size_t{i} * kStride + 20;
        for (uint32_t j = 0; j < kFrameBytes; ++j)
            data[j] = static_cast<uint8_t>(j * (i + 5) + 3 * i);
        crcs.push_back(static_cast<uint32_t>(crc32(0L, data, kFrameBytes)));
    }
    const sFrameRun run{
        slots.data(), kFrames * kStride, kFrames, 126 * kStride, kStride, kFrameBytes, 0, {0, 0}, 20};
    ASSERT_EQ(control->SendFrames(&run), kTQXSuccess);
    // The play range is given in slots, from 126 up to 131.
    ASSERT_EQ(control->SetPlayRange(126, 126 + kFrames), kTQXSuccess);
    ASSERT_EQ(control->StartOutput(3), kTQXSuccess);
    uint32_t status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((status & 0x11100) != 0x11100 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(control->GetOutputStatus(&status, nullptr, nullptr), kTQXSuccess);
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    EXPECT_EQ(control->StopOutput(), kTQXSuccess);

    std::vector<std::string> expected;
    for (uint32_t i = 0; i < kFrames; ++i) {
        char line[64];
        // The expected addresses run from 0x07E00000 to 0x08200000, each with its own CRC, so a
        // frame read back from the lower half would not match.
        std::snprintf(line, sizeof line, "%u 0x%08X %08X", i + 1, (126 + i) * kStride, crcs[i]);
        expected.push_back(line);
    }
    EXPECT_EQ(fileLines(log), expected);
}

// A frame whose size is not a multiple of 4 is filed and played at its own block, as a whole number of
// words (the last word filled from the slot).
TEST(Playback, FramesOfAnySizePlayFromTheirOwnBlock) {
    const ShortWaits waits;
    // The sizes are a whole number of words and then 1, 2 and 3 bytes short of one; each size gets
    // fresh simulated boards so the logs do not mix.
    for (uint32_t frameBytes : {4096u, 4095u, 4094u, 4093u}) {
        SCOPED_TRACE(frameBytes);
        TestBoards boards({kindConfig("TQX-03")});
        ASSERT_TRUE(boards.ok());
        const std::string log = boards.tempFile("output.log").string();
        boards.server(0).stop();
        auto config = kindConfig("TQX-03");
        config.outputLogPath = log;
        ASSERT_FALSE(boards.server(0).start(boards.socketPath(0), config));
        ControlObject control(CreateTQXControlMin());
        ASSERT_EQ(control->Open(0), kTQXSuccess);
        const int32_t clock[16] = {10, 1, 1, 1, 2}; // 100 MHz
        ASSERT_EQ(control->ConfigurePll(clock), kTQXSuccess);
        // SetOutputParam is not called here; the two timing registers are written directly.
        ASSERT_EQ(control->WriteReg(0xB8000010, 1000), kTQXSuccess);
        ASSERT_EQ(control->WriteReg(0xB8000018, 1000), kTQXSuccess);

        constexpr uint32_t kStride = 1u << 20;
        // Both slots are filled with 0x77, so the bytes that complete a partial last word are
        // known.
        std::vector<uint8_t> slots(2 * kStride, 0x77);
        // A partial last word counts as a whole one: 4093 bytes give (4093 + 3) / 4 = 1024 words,
        // and the CRC covers 4096 bytes of the slot.
        const uint32_t words = (frameBytes + 3) / 4;
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, slots.data() + kStride + 20, 4 * words));
        // One frame in the second slot.
        const sFrameRun run{slots.data() + kStride, kStride, 1, kStride, kStride, frameBytes, 0, {0, 0}, 20};
        // The single frame goes to board address kStride, which the log line shows as 0x00100000.
        ASSERT_EQ(control->SendFrames(&run), kTQXSuccess);
        ASSERT_EQ(control->StartOutput(3), kTQXSuccess);
        uint32_t status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((status & 0x11100) != 0x11100 && std::chrono::steady_clock::now() < deadline) {
            ASSERT_EQ(control->GetOutputStatus(&status, nullptr, nullptr), kTQXSuccess);
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
        EXPECT_EQ(control->StopOutput(), kTQXSuccess);
        char line[64];
        std::snprintf(line, sizeof line, "1 0x00100000 %08X", crc);
        EXPECT_EQ(fileLines(log), std::vector<std::string>{line});
    }
}

TEST(Playback, SetOutputParamOnAKind3BoardAsTraced) {
    TestBoards boards({kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok());
    const std::string trace = boards.tempFile("trace").string();
    boards.server(0).stop();
    ASSERT_FALSE(boards.server(0).start(boards.socketPath(0), withTrace(kindConfig("TQX-03"), trace)));
    ControlObject control(CreateTQXControlMin());
    ASSERT_EQ(control->Open(0), kTQXSuccess);

    // These settings match the Kind3 unit test except for the timing from smallTiming, so the
    // simulated board sees the same sequence with other values.
    sTQXSettingInfo2 info = smallTiming();
    info.ClockSize = 32;
    info.MerginClock = 1;
    info.DelayClock = 2;
    info.SyncMode = 1;
    info.PixelPola = 1;
    info.ByteSwap = 1;
    const int32_t format[2] = {4, 1};
    ASSERT_EQ(control->SetOutputParam(&info, format, 0), kTQXSuccess);
    // With smallTiming, VSSP 1000 reaches 0xB8000010 and 0xB8000014 as 999 (0x3E7) and VSPP 1000
    // goes out as 0x3E8. HSSP 100 becomes 0x63 and DESP 10 becomes 9, while HSPP 100 and DEPP 64
    // go out unchanged.
    std::vector<std::string> expected{
        "W 0x10000004 0x00000009", "W 0x1000000C 0x00000002", "W 0x10000008 0x00000003",
        "W 0x10000030 0x00100000", "W 0xB8000010 0x000003E7", "W 0xB8000014 0x000003E7",
        "W 0xB8000018 0x000003E8", "W 0xB8000020 0x00000063", "W 0xB8000024 0x00000000",
        "W 0xB8000028 0x00000064", "W 0xB8000030 0x00000000", "W 0xB8000034 0x00000000",
        "W 0xB8000040 0x00000009", "W 0xB8000044 0x00000000", "W 0xB8000048 0x00000040",
        "W 0xB800004C 0x00000040", "W 0xB8000060 0x00000040", "W 0xB8000064 0x00000040",
        "W 0xB800000C 0x00000200", "W 0xB800006C 0x00000000", "W 0xB8000008 0x00000000",
        "W 0xB8000004 0x00001021", "W 0xB8000004 0x00001021", "W 0xB8000004 0x00001021"};
    for (uint32_t i = 0; i < 8; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "W 0x%08X 0x00001021", 0xB8000080 + 4 * i);
        expected.push_back(line);
    }
    // The traced writes must match this list in full and in order.
    EXPECT_EQ(writeLines(trace), expected);
}

} // namespace
} // namespace tqx::board::test
