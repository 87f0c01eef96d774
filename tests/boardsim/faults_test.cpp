// Fault injection and transport failures: late and short answers, serial status errors, a board that
// stops answering, a board that disappears, a simulator that hangs or is stopped.
#include <cerrno>
#include <chrono>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "boardsim/test_boards.h"
#include "wire_client.h"

namespace tqx::boardsim {
namespace {

using namespace std::chrono_literals;
using test::get32;
using test::readHeader;
using test::WireClient;
using test::writePacket;

// With one late answer configured, the next raw read returns a stale 24-byte answer first. Its
// address word at offset 8, with the low two bits masked off, does not match the request. The real
// answer comes second, with the value at offset 20.
TEST(BoardsimFaults, LateAnswerSendsAStaleAnswerFirst) {
    TestBoards boards({kindConfig("TQX-03")}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    c.writeRegister(0xB8000044, 77);
    EXPECT_EQ(c.readRegister(0xB8000040), 0u);
    FaultConfig f;
    f.lateAnswers = 1;
    boards.board(0).setFaults(f);

    // Raw traffic: the request goes out on pipe 0, and each answer is read from pipe 1 as 24
    // bytes.
    ASSERT_EQ(c.write(0, readHeader(0xB8000044, 4)), 0);
    auto first = c.read(1, 24);
    ASSERT_EQ(first.size(), 24u);
    EXPECT_NE(get32(first, 8) & ~3u, 0xB8000044u);
    auto second = c.read(1, 24);
    ASSERT_EQ(second.size(), 24u);
    EXPECT_EQ(get32(second, 8), 0xB8000044u);
    EXPECT_EQ(get32(second, 20), 77u);
    EXPECT_EQ(c.readRegister(0xB8000044), 77u) << "only the next read is late";
}

TEST(BoardsimFaults, ShortReadCutsTheAnswer) {
    TestBoards boards({kindConfig("TQX-03")}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    FaultConfig f;
    ASSERT_TRUE(parseFault("short-read", f));
    boards.board(0).setFaults(f);
    ASSERT_EQ(c.write(0, readHeader(0x08000000, 4)), 0);
    // The answer is cut to 12 of its 24 bytes. The register read that follows still gets a full,
    // correct answer.
    EXPECT_EQ(c.read(1, 24).size(), 12u);
    EXPECT_EQ(c.readRegister(0x080000D0), uint32_t{'O'});
}

TEST(BoardsimFaults, SlowHostDelaysTheNextFrameMemoryWritesOnly) {
    TestBoards boards({kindConfig("TQX-03")}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    FaultConfig f;
    // The value is parsed as a 400 ms delay applied to 2 blocks. The loop then checks that a
    // missing value, a zero delay, a zero count, a non-numeric value and an empty count are all
    // rejected.
    ASSERT_TRUE(parseFault("slow-host=400,2", f));
    EXPECT_EQ(f.slowHost, 400ms);
    EXPECT_EQ(f.slowHostBlocks, 2);
    for (const char* bad : {"slow-host", "slow-host=0", "slow-host=50,0", "slow-host=x", "slow-host=50,"})
        EXPECT_FALSE(parseFault(bad, f)) << bad;
    // Parsed again so that f holds the valid setting, whatever the rejected strings left in it.
    ASSERT_TRUE(parseFault("slow-host=400,2", f));
    boards.board(0).setFaults(f);

    auto timed = [](auto&& action) {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::steady_clock::now() - start;
    };
    // A register write is not a frame: it goes through at once and uses up none of the count.
    EXPECT_LT(timed([&] { c.writeRegister(0xB8000044, 1); }), 400ms);
    for (int i = 0; i < 3; ++i) {
        const auto took = timed([&] {
            // Each frame-memory write goes 1 MiB further on, so the writes land at 0, 0x100000 and
            // 0x200000.
            ASSERT_EQ(c.write(0, writePacket(0x98000000u + (i << 20), {1, 2})), 0);
        });
        if (i < 2)
            EXPECT_GE(took, 400ms) << i;
        else
            EXPECT_LT(took, 400ms) << "only the next two frame writes are slow";
    }
    // The slow write to 0x100000 still arrived: its first word, 1, reads back as byte 1.
    EXPECT_EQ(boards.board(0).peekFrameMemory(0x100000, 4)[0], 1);
}

// Every serial command is answered with status 5. The read that asks for two bytes gets 5 followed
// by 0xFF.
TEST(BoardsimFaults, SerialStatusErrorOnEveryCommand) {
    auto config = kindConfig("TQX-03");
    ASSERT_TRUE(parseFault("i2c-status=5", config.faults));
    TestBoards boards({config}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    EXPECT_EQ(c.serial({0x01, 0x90, 0x00, 0x01}, 1), std::vector<uint8_t>{5});
    EXPECT_EQ(c.serial({0x00, 0x90, 0x00, 1}, 2), (std::vector<uint8_t>{5, 0xFF}));
}

// The 100 ms answer time-out bounds the wait. The first register read is expected to succeed, and
// the next raw read must fail with ETIMEDOUT well before 2 s.
TEST(BoardsimFaults, BoardThatStopsAnsweringTimesOut) {
    auto config = kindConfig("TQX-03");
    config.answerTimeout = 100ms;
    ASSERT_TRUE(parseFault("no-answer=1", config.faults));
    TestBoards boards({config}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    EXPECT_EQ(c.readRegister(0x080000D0), uint32_t{'O'});
    ASSERT_EQ(c.write(0, readHeader(0x08000000, 4)), 0);
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.read(1, 24, &error).empty());
    EXPECT_EQ(error, ETIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// The cut comes 100 bytes in. The earlier register write used 24 bytes, so 76 bytes of the block
// arrive. After the block's 20-byte header, that leaves 56 data bytes, which is 14 words. Bytes 52
// to 55 therefore hold data, and bytes 56 to 59 stay zero.
TEST(BoardsimFaults, DisconnectInTheMiddleOfATransfer) {
    auto config = kindConfig("TQX-03");
    ASSERT_TRUE(parseFault("disconnect-after=100", config.faults));
    TestBoards boards({config}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    c.writeRegister(0xB8000010, 1); // 24 bytes
    std::size_t n = 0;
    const std::vector<uint8_t> block = writePacket(0x98000000, std::vector<uint32_t>(64, 0x11111111));
    // The cut is reported as ENODEV. Afterwards the server counts as unplugged, and the driver no
    // longer sees the device.
    EXPECT_EQ(c.driver().bulkWrite(0, block, n), ENODEV);
    EXPECT_TRUE(boards.server(0).isUnplugged());
    EXPECT_FALSE(c.driver().isPresent(0));
    // The part before the cut reached the board: 76 of the block's bytes, 56 of them data.
    EXPECT_EQ(boards.board(0).peekFrameMemory(52, 8),
              (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0, 0, 0, 0}));
}

TEST(BoardsimFaults, StoppedSimulatorAndHangingPeerReturnErrorsInsteadOfHanging) {
    {
        auto boards = std::make_unique<TestBoards>(std::vector<BoardConfig>{kindConfig("TQX-03")}, false);
        ASSERT_TRUE(boards->ok());
        WireClient c(boards->socketPaths());
        EXPECT_EQ(c.readRegister(0x080000D0), uint32_t{'O'});
        // Destroying the boards stops the simulator. The next transfer must report ENODEV rather
        // than block.
        boards.reset();
        std::size_t n = 0;
        const auto packet = readHeader(0x08000000, 4);
        EXPECT_EQ(c.driver().bulkWrite(0, packet, n), ENODEV);
        EXPECT_FALSE(c.driver().isPresent(0));
    }
    // A peer that accepts connections but never answers: the client's own time-out ends the wait.
    TestBoards dir({}, false);
    const auto path = dir.tempFile("hang.sock").string();
    // The socket listens but never accepts, so connections complete in the backlog and nothing is
    // ever answered.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf cuts the path to fit sun_path and always ends it with a NUL.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    // The 200 ms argument is the client time-out the test relies on to end the read with
    // ETIMEDOUT.
    WireClient c({path}, 0, 200ms);
    ASSERT_EQ(c.openResult(), 0);
    int error = 0;
    EXPECT_TRUE(c.read(1, 24, &error).empty());
    EXPECT_EQ(error, ETIMEDOUT);
    ::close(fd);
}

} // namespace
} // namespace tqx::boardsim
