// Play-out of the simulated board: frame blocks, frame count and play-order registers, the four play
// modes, half requests, end of a pass, frame counter, output log, pacing by timing and pixel clock.
#include <atomic>
#include <fstream>
#include <sstream>

#include <zlib.h>

#include <gtest/gtest.h>

#include "boardsim/test_boards.h"
#include "wire_client.h"

namespace tqx::boardsim {
namespace {

using namespace std::chrono_literals;
using test::put32;
using test::readHeader;
using test::WireClient;
using test::writePacket;

constexpr uint32_t kMiB = 1u << 20;

// A clock the test moves by hand.
struct ManualClock {
    std::shared_ptr<std::atomic<int64_t>> ns = std::make_shared<std::atomic<int64_t>>(1'000'000'000);
    ClockSource source() const {
        auto p = ns;
        return [p] { return std::chrono::nanoseconds(p->load()); };
    }
    void advance(std::chrono::nanoseconds d) const { *ns += d.count(); }
};

std::vector<uint8_t> frameBytes(int index, std::size_t size) {
    std::vector<uint8_t> f(size);
    for (std::size_t i = 0; i < size; ++i)
        f[i] = static_cast<uint8_t>(index * 31 + i * 7 + (i >> 8));
    return f;
}

std::string crcText(const std::vector<uint8_t>& bytes) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lX", ::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    return buf;
}

// The host's side, built by hand as the board library puts it on the wire.
class Host {
public:
    explicit Host(WireClient& c) : c_(c) {}

    // One frame block: write header, data, then the frame information word pair.
    void sendFrame(uint32_t address, const std::vector<uint8_t>& frame) {
        const uint32_t s = static_cast<uint32_t>(frame.size());
        std::vector<uint8_t> p;
        for (uint32_t w : {0x40010000u, 0x10000000u | s, 0x98000000u | address, 0u, 0x20000000u})
            put32(p, w);
        p.insert(p.end(), frame.begin(), frame.end());
        for (uint32_t w : {0x40010000u, 0x10000008u, 0x70000100u, 0u, 0x20000000u, 0x100u,
                           ((s | 2) << 6) | (address >> 20)})
            put32(p, w);
        ASSERT_EQ(c_.write(0, p), 0);
    }
    void frameCount(uint32_t count) {
        c_.writeRegister(0x70000204, count >= 8 ? count << 24 : 0x08000000);
        c_.writeRegister(0x70000214, (((count & ~1u) + 2) << 7) | (count >> 1));
        c_.writeRegister(0x70000208, 0);
    }
    // Table entries as the host writes them: low byte ((k * stride - 0x08000000) >> 20).
    void tableEntry(uint32_t j, uint32_t address) {
        c_.writeRegister(0x70000400 + 4 * j, ((address - 0x08000000u) >> 20) & 0xFF);
    }
    // The data loader value 1 serves modes 1-3, 9 the endless memory mode.
    void start(uint32_t mode) {
        c_.writeRegister(0xA8000000, (mode & 0xF) == 0 ? 9 : 1);
        c_.writeRegister(0xB8000000, 1);
        c_.writeRegister(0xB8000000, 0x10100);
    }
    void stop() {
        c_.writeRegister(0xA8000000, 0);
        c_.writeRegister(0xB8000000, 0x110000);
        c_.writeRegister(0xB8000000, 0x11);
    }
    uint32_t status() { return c_.readRegister(0x70000200); }
    uint32_t counter() { return c_.readRegister(0x70000208) & 0xFF; }

private:
    WireClient& c_;
};

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class BoardsimPlayout : public ::testing::Test {
protected:
    void startBoard(const std::string& kind = "TQX-03", FaultConfig faults = {}) {
        auto config = kindConfig(kind);
        config.clock = clock_.source();
        config.faults = faults;
        config.outputLogPath = dir_.tempFile("output.log").string();
        boards_ = std::make_unique<TestBoards>(std::vector<BoardConfig>{config}, false);
        ASSERT_TRUE(boards_->ok());
        client_ = std::make_unique<WireClient>(boards_->socketPaths());
        host_ = std::make_unique<Host>(*client_);
        // TQX-03 pixel clock 20 x 3 / 10 = 6 MHz, 100 000 clocks per frame: 60 frames/s.
        client_->writeRegister(0x10000010, 1);
        client_->writeRegister(0x10000014, (3 << 8) | 10);
        client_->writeRegister(0x10000018, (1 << 8) | 1);
        client_->writeRegister(0x1000001C, (1 | 0x100) << 8);
        client_->writeRegister(0xB8000010, 1000);
        client_->writeRegister(0xB8000018, 99000);
    }
    // Frames of `size` bytes in 1 MiB slots from address 0.
    std::vector<std::vector<uint8_t>> load(int count, std::size_t size = 4096) {
        std::vector<std::vector<uint8_t>> frames;
        host_->frameCount(static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i) {
            frames.push_back(frameBytes(i, size));
            host_->sendFrame(static_cast<uint32_t>(i) * kMiB, frames.back());
        }
        return frames;
    }
    // Moves time on in frame periods (60 Hz), polling in between.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_.advance(16'666'667ns);
            boards_->board(0).advance();
        }
    }
    std::string logPath() const { return dir_.tempFile("output.log").string(); }

    ManualClock clock_;
    TestBoards dir_{{}, false};
    std::unique_ptr<TestBoards> boards_;
    std::unique_ptr<WireClient> client_;
    std::unique_ptr<Host> host_;
};

TEST_F(BoardsimPlayout, SinglePassInMemoryModeOutputsEachFrameOnceAndEnds) {
    startBoard();
    const auto frames = load(5, 6000);
    host_->start(3);
    EXPECT_EQ(host_->status(), 0x100u);
    runFrames(5);
    EXPECT_EQ(host_->counter(), 5u);
    clock_.advance(300ms); // past the wait for more data
    runFrames(1);
    EXPECT_EQ(host_->status(), 0x11100u);
    EXPECT_EQ(host_->counter(), 5u);

    const auto log = lines(logPath());
    ASSERT_EQ(log.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        char address[16];
        std::snprintf(address, sizeof address, "0x%08X", static_cast<unsigned>(i * kMiB));
        EXPECT_EQ(log[i], std::to_string(i + 1) + " " + address + " " + crcText(frames[i]));
    }
    host_->stop();
    EXPECT_EQ(host_->status(), 0u);
}

TEST_F(BoardsimPlayout, EndlessMemoryModeLoopsWithoutRequestsAndTheCounterWraps) {
    startBoard();
    load(3);
    host_->start(0);
    runFrames(300);
    EXPECT_EQ(host_->status(), 0x100u);
    EXPECT_EQ(host_->counter(), 300u % 256);
    const auto log = lines(logPath());
    ASSERT_EQ(log.size(), 300u);
    EXPECT_EQ(log[3].substr(0, 13), "4 0x00000000 ");
    EXPECT_EQ(log[299].substr(0, 15), "300 0x00200000 ");
}

TEST_F(BoardsimPlayout, PcModePlaysHalvesRaisesRequestsAndEndsWhenTheHostStopsSending) {
    startBoard();
    load(8); // two halves of four slots
    host_->start(2);
    runFrames(3);
    EXPECT_EQ(host_->status(), 0x100u);
    runFrames(1); // leaves half 0
    EXPECT_EQ(host_->status(), 0x1100u);
    // The host refills half 0; its first frame answers the request.
    host_->sendFrame(0, frameBytes(8, 4096));
    EXPECT_EQ(host_->status(), 0x100u);
    for (uint32_t i = 1; i < 4; ++i)
        host_->sendFrame(i * kMiB, frameBytes(8 + static_cast<int>(i), 4096));
    runFrames(4); // half 1, then back to half 0: request for half 1
    EXPECT_EQ(host_->status(), 0x1100u);
    // Last data: one frame into half 1 is never sent; half 0 plays, then the board waits and ends.
    runFrames(4);
    EXPECT_EQ(host_->counter(), 12u);
    clock_.advance(300ms);
    runFrames(1);
    EXPECT_EQ(host_->status(), 0x11100u);
    EXPECT_EQ(host_->counter(), 12u);
    const auto log = lines(logPath());
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[8], "9 0x00000000 " + crcText(frameBytes(8, 4096)));
}

TEST_F(BoardsimPlayout, RefillArrivingWithinTheWaitResumesAtTheFrameRate) {
    startBoard();
    load(4); // halves of two
    host_->start(1);
    runFrames(4); // back at half 0 (already output): the request asks for half 1
    EXPECT_EQ(host_->status(), 0x1100u);
    host_->sendFrame(2 * kMiB, frameBytes(20, 4096)); // half 1 refilled, half 0 not yet
    runFrames(3);                                     // due frames find nothing new: the board waits
    EXPECT_EQ(host_->counter(), 4u);
    EXPECT_EQ(host_->status() & 0x10000, 0u) << "still inside the wait";
    host_->sendFrame(0, frameBytes(21, 4096));
    host_->sendFrame(kMiB, frameBytes(22, 4096));
    EXPECT_EQ(host_->counter(), 5u) << "the late frame goes out at once";
    runFrames(1);
    EXPECT_EQ(host_->counter(), 6u) << "then one frame per period, no burst";
    runFrames(1);
    EXPECT_EQ(host_->counter(), 7u);
    const auto log = lines(logPath());
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[4], "5 0x00000000 " + crcText(frameBytes(21, 4096)));
    EXPECT_EQ(log[6], "7 0x00200000 " + crcText(frameBytes(20, 4096)));
}

TEST_F(BoardsimPlayout, PlayRangeTableSelectsFramesInBothTableModes) {
    startBoard();
    const auto frames = load(6);
    // Table mode 0 (0xA8000004 bit 0 clear): range 2..4 = n 3, length n - 1, n + 2 entries.
    client_->writeRegister(0x70000208, (3 << 8) - 0x100);
    const uint32_t order[] = {2, 3, 4, 2, 3};
    for (uint32_t j = 0; j < 5; ++j)
        host_->tableEntry(j, order[j] * kMiB);
    host_->start(3);
    runFrames(3);
    clock_.advance(300ms);
    runFrames(1);
    EXPECT_EQ(host_->status(), 0x11100u);
    auto log = lines(logPath());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "1 0x00200000 " + crcText(frames[2]));
    EXPECT_EQ(log[2], "3 0x00400000 " + crcText(frames[4]));
    host_->stop();

    // Table mode 1: length n, n entries; endless memory mode repeats them.
    client_->writeRegister(0xA8000004, 1);
    client_->writeRegister(0x70000208, 2 << 8);
    host_->tableEntry(0, 5 * kMiB);
    host_->tableEntry(1, 0);
    host_->start(0);
    runFrames(4);
    log = lines(logPath());
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[3].substr(0, 13), "4 0x00500000 ");
    EXPECT_EQ(log[4].substr(0, 13), "5 0x00000000 ");
    EXPECT_EQ(log[5].substr(0, 13), "6 0x00500000 ");
}

TEST_F(BoardsimPlayout, PaceFollowsTimingRegistersPixelClockAndSpeedOnceTheClockLocks) {
    for (bool locks : {true, false}) {
        SCOPED_TRACE(locks);
        auto config = kindConfig("TQX-09");
        config.clock = clock_.source();
        config.speed = 2.0;
        config.faults.pllNeverLocks = !locks;
        boards_ = std::make_unique<TestBoards>(std::vector<BoardConfig>{config}, false);
        ASSERT_TRUE(boards_->ok());
        client_ = std::make_unique<WireClient>(boards_->socketPaths());
        host_ = std::make_unique<Host>(*client_);
        // 20 MHz pixel clock (P = 1,1,1,1,1), 200 000 clocks per frame: 100 frames/s, at speed 2: 200.
        client_->writeRegister(0xB8000010, 50000);
        client_->writeRegister(0xB8000018, 150000);
        load(4);
        host_->start(0);
        client_->writeRegister(0x10000010, 1);
        client_->writeRegister(0x10000014, 1 | (1 << 12));
        client_->writeRegister(0x10000018, 1 | (1 << 12));
        client_->writeRegister(0x1000001C, 1);
        client_->writeRegister(0x10000010, 0x10);
        clock_.advance(5ms); // locks 10 ms of board time after its start: output begins then
        EXPECT_EQ(host_->counter(), 0u);
        clock_.advance(50ms);
        EXPECT_EQ(host_->counter(), locks ? 10u : 0u);
        clock_.advance(4ms);
        EXPECT_EQ(host_->counter(), locks ? 10u : 0u);
        clock_.advance(1ms);
        EXPECT_EQ(host_->counter(), locks ? 11u : 0u);
    }
}

TEST(BoardsimLoader, PlayControlChangesWhileTheLoaderRunsAndNotWhenItStalls) {
    for (bool stalls : {false, true}) {
        SCOPED_TRACE(stalls);
        auto config = kindConfig("TQX-03");
        config.faults.loaderStalls = stalls;
        TestBoards boards({config}, false);
        ASSERT_TRUE(boards.ok());
        WireClient c(boards.socketPaths());
        c.writeRegister(0x70000208, 0x300);
        const uint32_t reference = c.readRegister(0x70000208);
        EXPECT_EQ(reference & 0xFFFF, 0x300u);
        bool changed = false;
        for (int i = 0; i < 1000 && !changed; ++i)
            changed = c.readRegister(0x70000208) != reference;
        EXPECT_EQ(changed, !stalls);
    }
}

} // namespace
} // namespace tqx::boardsim
