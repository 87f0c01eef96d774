// Board traffic from several threads at once: every channel shares one transport and one I/O lock.
#include "sim_support.h"

#include <atomic>
#include <thread>
#include <vector>

namespace tqx::board::test {
namespace {

using tqx::boardsim::kindConfig;
using tqx::boardsim::TestBoards;

const auto* const kNoUsb = ::testing::AddGlobalTestEnvironment(new NoUsbBoards);

// One thread writes and reads back the serial bus and the boot memory while another sends frames and
// polls registers; each sees its own answers, whole and in order.
TEST(BoardTrafficFromSeveralThreads, SerialAndBootMemoryCommandsDoNotInterleaveWithFramesAndRegisters) {
    TestBoards boards({kindConfig("TQX-06")});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    constexpr int kRounds = 40;
    std::atomic<int> serialFailures{0};
    std::atomic<int> frameFailures{0};

    std::thread serial([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::vector<uint8_t> bytes{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 0x5A};
            std::vector<uint8_t> back(bytes.size());
            if (TQXUSB30_I2CBlockWrite(0x48, 0x10, 3, bytes.data(), 0) != kTQXSuccess ||
                TQXUSB30_I2CBlockRead(0x48, 0x10, 3, back.data(), 0) != kTQXSuccess || back != bytes)
                ++serialFailures;
            std::vector<uint8_t> image(300, static_cast<uint8_t>(i));
            std::vector<uint8_t> read(300);
            if (TQXUSB30_HMBSPIBootMemUpdate(0, 0x200000, 300, image.data()) != kTQXSuccess ||
                TQXUSB30_HMBSPIBootMemRead(0, 0x200000, 300, read.data()) != kTQXSuccess || read != image)
                ++serialFailures;
        }
    });
    std::thread frames([&] {
        constexpr uint32_t kFrame = 64 * 1024;
        std::vector<uint8_t> staging(kFrame + 48);
        for (int i = 0; i < kRounds; ++i) {
            std::fill(staging.begin() + 20, staging.begin() + 20 + kFrame, static_cast<uint8_t>(i));
            const uint32_t address = static_cast<uint32_t>(i % 4) << 20;
            if (TQXUSB30_SendFrameData(0, staging.data() + 20, staging.data(), kFrame, kFrame, 1, address) !=
                kTQXSuccess)
                ++frameFailures;
            uint32_t value = 0;
            if (TQXUSB30_ReadReg(0, 0x080000D0, 4, &value) != kTQXSuccess || value != 'U')
                ++frameFailures;
        }
    });
    serial.join();
    frames.join();
    EXPECT_EQ(serialFailures.load(), 0);
    EXPECT_EQ(frameFailures.load(), 0);
    EXPECT_EQ(boards.board(0).peekI2c(0x48, 0x10, 3),
              (std::vector<uint8_t>{kRounds - 1, (kRounds - 1) * 3, 0x5A}));
}

} // namespace
} // namespace tqx::board::test
