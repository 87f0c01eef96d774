// What the simulated board refuses or reports, so that a wrong host cannot pass against it: malformed
// packet headers, register reads of partial words, frames filed by their information word, play modes
// the data loader does not know, a second client of a claimed board, frames of the wrong size.
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "boardsim/test_boards.h"
#include "clock_model.h"
#include "wire_client.h"

namespace tqx::boardsim {
namespace {

using namespace std::chrono_literals;
using test::get32;
using test::put32;
using test::readHeader;
using test::WireClient;
using test::writePacket;

// One MiB, used for block addresses: for example 2 * kMiB is 0x00200000, the block 2 address that
// the board's remarks print.
constexpr uint32_t kMiB = 1u << 20;

// Starts from the kind's own configuration and only shortens the answer timeout, so that each
// dropped read in these tests ends after about 100 ms.
BoardConfig quickConfig(const std::string& kind = "TQX-03") {
    BoardConfig config = kindConfig(kind);
    config.answerTimeout = 100ms; // a refused read gives up quickly
    return config;
}

// Reads the file line by line without the newlines; a file that cannot be opened gives an empty
// vector.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Lays each word out as four little-endian bytes in the given order, so two words give eight
// bytes.
std::vector<uint8_t> packet(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> p;
    for (uint32_t w : words)
        put32(p, w);
    return p;
}

// Each case spoils one header word of an otherwise valid write and read, counting words from 0. A
// valid write starts 0x40010000, 0x10000004, address, 0, 0x20000000, and a valid read starts
// 0x40000000, 0x10000004, address, 0, 0x20000100. The board must neither carry out the write nor
// answer the read.
TEST(BoardsimRefusals, PacketsWithAnyWrongHeaderWordAreDropped) {
    struct Case {
        const char* what;
        std::vector<uint8_t> write; // meant to write 0xBAD to 0xB8000024
        std::vector<uint8_t> read;  // meant to read 0xB8000024
    };
    // Each case keeps the other header words as writePacket and readHeader would build them and
    // changes one word to a value those helpers never produce.
    const std::vector<Case> cases{
        {"word 1 without its marker", packet({0x40010000, 4, 0xB8000024, 0, 0x20000000, 0xBAD}),
         packet({0x40000000, 4, 0xB8000024, 0, 0x20000100})},
        {"word 3 not zero", packet({0x40010000, 0x10000004, 0xB8000024, 1, 0x20000000, 0xBAD}),
         packet({0x40000000, 0x10000004, 0xB8000024, 1, 0x20000100})},
        {"word 4 of the other direction", packet({0x40010000, 0x10000004, 0xB8000024, 0, 0x20000100, 0xBAD}),
         packet({0x40000000, 0x10000004, 0xB8000024, 0, 0x20000000})},
        {"word 4 zero", packet({0x40010000, 0x10000004, 0xB8000024, 0, 0, 0xBAD}),
         packet({0x40000000, 0x10000004, 0xB8000024, 0, 0})},
    };
    TestBoards boards({quickConfig()}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    // Stores a known value first, so a write of 0xBAD that gets through shows as 0xBAD in place of
    // 0x600D.
    c.writeRegister(0xB8000024, 0x600D);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The transfer itself succeeds; the refusal shows only in what the board does with the
        // packet afterwards.
        ASSERT_EQ(c.write(0, k.write), 0);
        EXPECT_EQ(boards.board(0).peekRegister(0xB8000024), 0x600Du) << "the write was carried out";
        ASSERT_EQ(c.write(0, k.read), 0);
        int error = 0;
        // A dropped read produces no bytes on pipe 1, so the read ends empty and reports
        // ETIMEDOUT.
        EXPECT_TRUE(c.read(1, 1024, &error).empty()) << "the read was answered";
        EXPECT_EQ(error, ETIMEDOUT);
        // A well-formed read after the bad packets still gets its answer, so the dropped packets
        // left no bytes behind in the request stream.
        EXPECT_EQ(c.readRegister(0xB8000024), 0x600Du) << "the board is still in step";
    }
}

// Register reads whose length is not a multiple of four, zero included, get no answer. The trace
// records each one as a "D" line with its address and byte count.
TEST(BoardsimRefusals, RegisterReadsMoveWholeWordsOnly) {
    // A board set with no boards, used only to supply a temporary file path for the trace.
    TestBoards folder({}, false);
    auto config = quickConfig();
    config.tracePath = folder.tempFile("trace").string();
    TestBoards boards({config}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    // Every length here except 0 is not a multiple of 4, and 0 is refused as well.
    for (uint32_t bytes : {0u, 1u, 2u, 6u, 1023u}) {
        SCOPED_TRACE(bytes);
        ASSERT_EQ(c.write(0, readHeader(0x080000D0, bytes)), 0);
        int error = 0;
        EXPECT_TRUE(c.read(1, 2048, &error).empty());
        EXPECT_EQ(error, ETIMEDOUT);
    }
    // Frame-memory reads follow the same rule; whole words are served.
    ASSERT_EQ(c.write(0, readHeader(0x80000000, 6)), 0);
    // A 6-byte frame-memory read is dropped like the register reads.
    int error = 0;
    EXPECT_TRUE(c.read(1, 1024, &error).empty());
    // Eight bytes is two whole words, so this read is answered.
    ASSERT_EQ(c.write(0, readHeader(0x080000D0, 8)), 0);
    const auto answer = c.read(1, 1024);
    // The answer is a 20-byte header plus 8 data bytes.
    ASSERT_EQ(answer.size(), 28u);
    // The first data word sits at byte 20 and holds the first identification character of this
    // kind.
    EXPECT_EQ(get32(answer, 20), uint32_t{'O'});
    // The trace shows each dropped request.
    const auto trace = lines(config.tracePath);
    // The eight lines are the five dropped register reads, the dropped frame read, and then one
    // "R" line for each of the two words read.
    ASSERT_EQ(trace.size(), 8u);
    EXPECT_EQ(trace[0], "D 0x080000D0 0");
    EXPECT_EQ(trace[5], "D 0x80000000 6");
    EXPECT_EQ(trace[6], "R 0x080000D0 0x0000004F");
}

// Frame block of `size` bytes written to the bus address `target` whose information word names the
// board address `infoAddress`.
std::vector<uint8_t> frameBlock(uint32_t target, uint32_t infoAddress, uint32_t size, uint8_t fill) {
    // Writes `size` bytes of `fill` to `target`; header word 1 carries the byte count in its low
    // bits.
    std::vector<uint8_t> p = packet({0x40010000, 0x10000000 | size, target, 0, 0x20000000});
    p.insert(p.end(), size, fill);
    // The trailer writes the two words 0x100 and the information word to 0x70000100. The
    // information word packs (size | 2) << 6 with infoAddress >> 20. For size 4096 and block 5 it
    // is (4098 << 6) | 5 = 0x40085.
    const auto trailer = packet(
        {0x40010000, 0x10000008, 0x70000100, 0, 0x20000000, 0x100, ((size | 2) << 6) | (infoAddress >> 20)});
    p.insert(p.end(), trailer.begin(), trailer.end());
    return p;
}

// start must run first: it builds one board that logs its output into dir_, opens a client and
// programs a running output clock. play then selects a loader value and starts output,
// waitForOutput polls the frame count, and output reads the log back.
class BoardsimFraming : public ::testing::Test {
protected:
    void start(BoardConfig config) {
        config.outputLogPath = dir_.tempFile("output.log").string();
        // Each call builds a new board and client, so a test can call start again inside a loop.
        boards_ = std::make_unique<TestBoards>(std::vector<BoardConfig>{config}, false);
        ASSERT_TRUE(boards_->ok());
        client_ = std::make_unique<WireClient>(boards_->socketPaths());
        client_->writeRegister(0x70000204, 0x08000000); // a new load
        // A running output clock at 60 frames/s (speeded up by the configuration).
        client_->writeRegister(0xB8000010, 1000);
        client_->writeRegister(0xB8000018, 99000);
        client_->writeRegister(0x10000010, 1);
        // Kind 3 boards take the divider pairs 3/10 and 1/1 at different bit positions than the
        // other kinds. The other kinds also get 0x10 written to 0x10000010 after the earlier 1.
        if (boardKindOf(config.identity.chars) == 3) {
            client_->writeRegister(0x10000014, (3 << 8) | 10); // 6 MHz
            client_->writeRegister(0x10000018, (1 << 8) | 1);
            client_->writeRegister(0x1000001C, (1 | 0x100) << 8);
        } else {
            client_->writeRegister(0x10000014, 3 | (10 << 12));
            client_->writeRegister(0x10000018, 1 | (1 << 12));
            client_->writeRegister(0x1000001C, 1);
            client_->writeRegister(0x10000010, 0x10);
        }
    }
    // Writes the loader value, then 1 and 0x10100 to the control register in that order. Only
    // loader values 1 and 9 start output, as a later test shows.
    void play(uint32_t loaderValue) {
        client_->writeRegister(0xA8000000, loaderValue);
        client_->writeRegister(0xB8000000, 1);
        client_->writeRegister(0xB8000000, 0x10100);
    }
    // Output-log lines of frames, and the board's remarks.
    std::vector<std::string> output(char kind) const {
        // A line counts as a remark when its first character is '#'. Any other kind returns every
        // non-empty line that is not a remark, so output('1') returns all frame lines.
        std::vector<std::string> out;
        for (const std::string& l : lines(dir_.tempFile("output.log").string()))
            if (!l.empty() && (l[0] == '#') == (kind == '#'))
                out.push_back(l);
        return out;
    }
    // Polls every 5 ms for up to 5 s and reports whether the board produced at least `frames`
    // frames.
    bool waitForOutput(std::size_t frames) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (boards_->board(0).outputFrameCount() < frames && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        // Checks once more after the loop, so a count reached right at the deadline still passes.
        return boards_->board(0).outputFrameCount() >= frames;
    }

    // A board set with no boards that only provides temporary files. It is declared first, so it
    // is destroyed after the board and client that use its files.
    TestBoards dir_{{}, false};
    std::unique_ptr<TestBoards> boards_;
    std::unique_ptr<WireClient> client_;
};

TEST_F(BoardsimFraming, FrameIsFiledWhereItsInformationWordSays) {
    auto config = quickConfig();
    config.speed = 100.0;
    start(config);
    // The data goes to block 2, the information word names block 5: the board plays block 5.
    ASSERT_EQ(client_->write(0, frameBlock(0x98000000 | (2 * kMiB), 5 * kMiB, 4096, 0x22)), 0);
    play(1);
    ASSERT_TRUE(waitForOutput(1));
    const auto frames = output('1');
    ASSERT_FALSE(frames.empty());
    // The first 13 characters are the kind digit, the played block address 0x00500000 and a space.
    EXPECT_EQ(frames[0].substr(0, 13), "1 0x00500000 ");
    const auto notes = output('#');
    ASSERT_EQ(notes.size(), 1u);
    // Exactly one remark, naming both the block the information word chose and where the data
    // went.
    EXPECT_EQ(notes[0], "# frame information names block 5 (0x00500000), the frame data went to 0x00200000");
}

TEST_F(BoardsimFraming, UpperBlocksOfA256MiBBoardTakeTheirTopBitFromTheWrite) {
    auto config = quickConfig("TQX-09");
    config.speed = 100.0;
    start(config);
    // 0x98000000 | A cannot carry bit 27 of A; a write above 0xA0000000 reaches the upper half.
    ASSERT_EQ(client_->write(0, frameBlock(0x98000000 + 130 * kMiB, 130 * kMiB, 4096, 0x33)), 0);
    play(1);
    ASSERT_TRUE(waitForOutput(1));
    const auto frames = output('1');
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].substr(0, 13), "1 0x08200000 ");
    EXPECT_TRUE(output('#').empty());
}

TEST_F(BoardsimFraming, PlayOrderEntryOfABlockWithoutAFrameIsNoted) {
    auto config = quickConfig();
    config.speed = 100.0;
    start(config);
    // The only frame is filed at block 0.
    ASSERT_EQ(client_->write(0, frameBlock(0x98000000, 0, 4096, 0x66)), 0);
    // Table mode 1 with two entries: block 0 and block 3, which no frame information named.
    client_->writeRegister(0xA8000004, 1);
    client_->writeRegister(0x70000208, 2 << 8);
    client_->writeRegister(0x70000400, 0x80);
    client_->writeRegister(0x70000404, 0x83);
    play(9);
    // Waiting for four frames with two table entries runs through the table more than once; the
    // remark is still expected only once.
    ASSERT_TRUE(waitForOutput(4));
    EXPECT_EQ(output('#'), std::vector<std::string>{"# block 3 (0x00300000) holds no frame"});
}

TEST_F(BoardsimFraming, OnlyTheLoaderValuesOneAndNineStartOutput) {
    // 0x19 shares its low four bits with 9 and is still refused.
    for (uint32_t value : {2u, 3u, 8u, 0x19u, 1u, 9u}) {
        SCOPED_TRACE(value);
        start(quickConfig());
        ASSERT_EQ(client_->write(0, frameBlock(0x98000000, 0, 4096, 0x44)), 0);
        play(value);
        const bool starts = value == 1 || value == 9;
        // 0x70000200 reads 0x100 once output has started and 0 otherwise. Each value runs on a
        // freshly started board.
        EXPECT_EQ(client_->readRegister(0x70000200), starts ? 0x100u : 0u);
    }
}

TEST_F(BoardsimFraming, FrameOfAnotherSizeThanTheProgrammedOutputIsNoted) {
    struct Case {
        uint32_t busWord;
        uint32_t interface; // 0x10000008: bit 0 marks a 32-bit bus with bus class 0
        uint32_t frameBytes;
        const char* note; // empty: the sizes agree
    };
    // The programmed output is 64 x 16 clocks, written to 0xB8000048 and 0xB800004C. busWord and
    // interface choose the bits per clock, so a frame should hold 1024 x bits / 8 bytes: 3072 at
    // 24 bits, 1024 at 8 and 4096 at 32.
    const std::vector<Case> cases{
        {3, 1, 64 * 16 * 3, ""},
        {0x103, 1, 64 * 16 * 3 - 4,
         "# frame at 0x00000000 holds 3068 bytes, the programmed output takes 3072 (64 x 16 clocks of 24 "
         "bits)"},
        {2, 0, 64 * 16 * 2, ""},
        {1, 0, 64 * 16 * 2,
         "# frame at 0x00000000 holds 2048 bytes, the programmed output takes 1024 (64 x 16 clocks of 8 "
         "bits)"},
        {0, 1, 64 * 16 * 4, ""},
        {0, 1, 64 * 16 * 3,
         "# frame at 0x00000000 holds 3072 bytes, the programmed output takes 4096 (64 x 16 clocks of 32 "
         "bits)"},
        {0, 0, 64 * 16 * 3, ""}, // class 0 without the 32-bit marker: the width is open, no check
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frameBytes);
        auto config = quickConfig();
        config.speed = 100.0;
        start(config);
        client_->writeRegister(0xB8000048, 64);
        client_->writeRegister(0xB800004C, 16);
        client_->writeRegister(0xB800006C, k.busWord);
        client_->writeRegister(0x10000008, k.interface);
        ASSERT_EQ(client_->write(0, frameBlock(0x98000000, 0, k.frameBytes, 0x55)), 0);
        play(9);
        ASSERT_TRUE(waitForOutput(3)); // looping: the remark comes once per start
        const auto notes = output('#');
        // An empty note string means the sizes agree and no remark may appear.
        if (*k.note == '\0') {
            EXPECT_TRUE(notes.empty());
        } else {
            EXPECT_EQ(notes, std::vector<std::string>{k.note});
        }
    }
}

// The first client to send a request claims the board. Every request from another client then
// fails with EBUSY until the owner closes, and the next request after that claims the board again.
TEST(BoardsimClaim, SecondClientOfAClaimedBoardIsBusyUntilTheFirstCloses) {
    TestBoards boards({quickConfig()}, false);
    ASSERT_TRUE(boards.ok());
    // Held by pointer so that the first client can be closed partway through the test.
    auto first = std::make_unique<WireClient>(boards.socketPaths());
    // This first request is what claims the board for `first`.
    first->writeRegister(0xB8000024, 0x1234);
    WireClient second(boards.socketPaths());
    ASSERT_EQ(second.openResult(), 0) << "connecting claims nothing";

    std::array<uint8_t, tqx::board::kPipeListBufferSize> list{};
    std::size_t n = 0;
    // Even the pipe list is refused while another client owns the board.
    EXPECT_EQ(second.driver().readPipeList(list, n), EBUSY);
    EXPECT_EQ(second.write(0, writePacket(0xB8000024, {0xBAD})), EBUSY);
    EXPECT_EQ(second.write(0, readHeader(0xB8000024, 4)), EBUSY);
    int error = 0;
    // A read on the reply pipe is refused as well, not just writes.
    second.read(1, 24, &error);
    EXPECT_EQ(error, EBUSY);
    EXPECT_EQ(first->readRegister(0xB8000024), 0x1234u) << "the owner is served as before";

    first.reset(); // closing releases the board
    // After the release, second's request is served and claims the board, and the value written by
    // the first owner is still there.
    EXPECT_EQ(second.readRegister(0xB8000024), 0x1234u);
    WireClient third(boards.socketPaths());
    // The third client is now refused, because second holds the claim.
    EXPECT_EQ(third.write(0, readHeader(0xB8000024, 4)), EBUSY);
}

} // namespace
} // namespace tqx::boardsim
