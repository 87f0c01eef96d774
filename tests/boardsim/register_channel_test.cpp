// Register channel of the simulated board at the wire level: pipe list, identification,
// register and burst packets, frame memory, boot memory and the register-access trace.
#include <cerrno>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "boardsim/test_boards.h"
#include "wire_client.h"

namespace tqx::boardsim {
namespace {

using test::get32;
using test::put32;
using test::readHeader;
using test::WireClient;
using test::writePacket;

// One entry of the driver's pipe list.
struct Pipe {
    uint16_t maxPacket;
    uint8_t endpoint;
    uint32_t maxTransfer;
};

// Parses the pipe-list buffer. The pipe count is at byte 0x10 and the 24-byte entries start at
// 0x18, each holding a little-endian 16-bit max packet size, the endpoint at +2 and the max
// transfer at +16. The reported length must match, for example 0x18 + 24 * 4 = 120 bytes for four
// pipes.
std::vector<Pipe> pipes(tqx::board::UsbDriver& d)
{
    std::array<uint8_t, tqx::board::kPipeListBufferSize> buf{};
    std::size_t n = 0;
    EXPECT_EQ(d.readPipeList(buf, n), 0);
    std::vector<uint8_t> v(buf.begin(), buf.end());
    const uint32_t count = get32(v, 0x10);
    EXPECT_EQ(n, 0x18 + 24 * count);
    std::vector<Pipe> out;
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t e = 0x18 + 24 * i;
        out.push_back({static_cast<uint16_t>(v[e] | (v[e + 1] << 8)), v[e + 2], get32(v, e + 16)});
    }
    return out;
}

TEST(BoardsimRegisters, PipeListHasBothChannelsOrOnlyTheHmbPair)
{
    // Board 0 is the normal kind and board 1 the HMB kind; WireClient's member argument picks
    // between them.
    TestBoards boards({kindConfig("TQX-03"), kindConfig("HMB")}, false);
    ASSERT_TRUE(boards.ok()) << boards.error().message();
    WireClient normal(boards.socketPaths(), 0);
    WireClient hmb(boards.socketPaths(), 1);
    ASSERT_EQ(normal.openResult(), 0);
    ASSERT_EQ(hmb.openResult(), 0);

    const auto p = pipes(normal.driver());
    ASSERT_EQ(p.size(), 4u);
    // Pipe indices 0 to 3 map to these endpoints; WireClient uses 0/1 for registers and 2/3 for
    // serial commands.
    const uint8_t expected[] = {0x01, 0x81, 0x04, 0x84};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].endpoint, expected[i]);
        EXPECT_EQ(p[i].maxPacket, 1024);
        EXPECT_EQ(p[i].maxTransfer, 0x400000u);
    }
    const auto h = pipes(hmb.driver());
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].endpoint, 0x04);
    EXPECT_EQ(h[1].endpoint, 0x84);

    // On the HMB board the register protocol runs on 0x04/0x84 and there is no serial channel.
    EXPECT_EQ(hmb.readRegister(0x080000D0), uint32_t{'H'});
    std::size_t n = 0;
    const uint8_t cmd[] = {0x00, 0x90, 0x00, 0x01};
    // The HMB board lists only two pipes, so pipe index 2 is refused with EINVAL.
    EXPECT_EQ(hmb.driver().bulkWrite(2, cmd, n), EINVAL);
}

TEST(BoardsimRegisters, IdentificationConfigurationAndSystemWordsByKind)
{
    struct Case {
        const char* kind;
        const char* chars;
        unsigned hw;
        uint32_t configWord;
    };
    // The kind names are matched regardless of case and spacing, as "tqx-06 dsi" shows. hw is
    // passed to kindConfig, and configWord is the value expected at 0x08000000.
    const Case cases[] = {
        {"TQX-03", "OO03", 0, 0x00},       {"TQX-03-MIPI", "SO03", 1, 0x08}, {"TQX-06", "UO06", 7, 0x38},
        {"tqx-06 dsi", "UP06", 8, 0x01},   {"TQX-09", "POK2", 15, 0x39},     {"RWP-01", "DO01", 2, 0x10},
        {"LZK-01", "EO01", 9, 0x09},       {"LZK-01 DSI", "EP01", 0, 0x00},  {"IX", "IX\0\0", 0, 0x00},
    };
    std::vector<BoardConfig> configs;
    for (const auto& c : cases)
        configs.push_back(kindConfig(c.kind, c.hw));
    TestBoards boards(configs, false);
    ASSERT_TRUE(boards.ok()) << boards.error().message();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].kind);
        WireClient c(boards.socketPaths(), static_cast<int>(i));
        ASSERT_EQ(c.openResult(), 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c.readRegister(0x080000D0 + 4 * k), static_cast<uint8_t>(cases[i].chars[k]));
        EXPECT_EQ(c.readRegister(0x08000000), cases[i].configWord);
        EXPECT_EQ(c.readRegister(0x0B800000) & 0x1000, 0x1000u);
        EXPECT_NE(c.readRegister(0x080000C4), 0u);
        c.writeRegister(0x080000D0, 0x41); // read-only
        EXPECT_EQ(c.readRegister(0x080000D0), static_cast<uint8_t>(cases[i].chars[0]));
    }
    // parseBoardKind rejects a name that is too long and an empty one.
    EXPECT_FALSE(parseBoardKind("TOOLONG"));
    EXPECT_FALSE(parseBoardKind(""));
}

TEST(BoardsimRegisters, WritesBurstsAndAnswerHeaders)
{
    TestBoards boards({kindConfig("TQX-03")}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    c.writeRegister(0xB8000010, 0x12345678);
    EXPECT_EQ(c.readRegister(0xB8000010), 0x12345678u);

    // Burst write of five words, burst read back: header echoes kind, length and address.
    ASSERT_EQ(c.write(0, writePacket(0x10000200, {1, 2, 3, 4, 5})), 0);
    ASSERT_EQ(c.write(0, readHeader(0x10000200, 20)), 0);
    auto a = c.read(1, 1024);
    // The answer is the 20-byte header plus five words, 40 bytes in all.
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(get32(a, 0), 0x40000000u);
    // The length word echoes the requested byte count: 0x10000000 + 20.
    EXPECT_EQ(get32(a, 4), 0x10000014u);
    EXPECT_EQ(get32(a, 8), 0x10000200u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(get32(a, 20 + 4 * i), i + 1);

    // A request whose data arrives in a later bulk transfer (header and data sent separately).
    auto packet = writePacket(0xB8000024, {0xCAFE});
    // The first transfer holds only the 20-byte header; the data word follows in a separate
    // transfer.
    ASSERT_EQ(c.write(0, std::vector<uint8_t>(packet.begin(), packet.begin() + 20)), 0);
    ASSERT_EQ(c.write(0, std::vector<uint8_t>(packet.begin() + 20, packet.end())), 0);
    EXPECT_EQ(c.readRegister(0xB8000024), 0xCAFEu);

    // An unknown packet is dropped with its transfer; the next request is served.
    ASSERT_EQ(c.write(0, {0x77, 0x66, 0x55, 0x44, 0, 0, 0, 0}), 0);
    EXPECT_EQ(c.readRegister(0xB8000010), 0x12345678u);
}

TEST(BoardsimRegisters, AnswerOfOneFullPacketIsTerminatedByZeroLengthPacket)
{
    TestBoards boards({kindConfig("TQX-03")}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    // 251 words + 20-byte header = 1024 bytes: exactly one maximum packet.
    ASSERT_EQ(c.write(0, readHeader(0xB8000000, 1004)), 0);
    EXPECT_EQ(c.read(1, 1024).size(), 1024u);
    // The answer filled exactly one 1024-byte packet, so the next read returns the zero-length
    // packet that ends it.
    EXPECT_EQ(c.read(1, 1024).size(), 0u) << "the drain read ends at the zero-length packet";
    // The register channel still answers normally after the zero-length packet.
    EXPECT_EQ(c.readRegister(0x080000D0), uint32_t{'O'});
}

TEST(BoardsimRegisters, FrameBlocksLandInFrameMemoryAndReadBackThroughBothWindows)
{
    TestBoards boards({kindConfig("TQX-03")}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    // Each byte of frame[i] equals i, for example frame[5] is 0x05050505.
    std::vector<uint32_t> frame(256);
    for (uint32_t i = 0; i < frame.size(); ++i)
        frame[i] = 0x01010101u * i;
    ASSERT_EQ(c.write(0, writePacket(0x98000000u | 0x00300000u, frame)), 0);

    for (uint32_t window : {0x80000000u, 0x98000000u}) {
        // Offset 16 bytes is word 4, so both windows must return frame[4] to frame[11]; the answer
        // is 20 header bytes plus 32 data bytes, 52 in all.
        ASSERT_EQ(c.write(0, readHeader(window + 0x00300000u + 16, 32)), 0);
        auto a = c.read(1, 4096);
        ASSERT_EQ(a.size(), 52u);
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(get32(a, 20 + 4 * i), frame[4 + i]);
    }
    // Addresses wrap at the memory size: 128 MiB on this board.
    ASSERT_EQ(c.write(0, writePacket(0x98000000u + (128u << 20), {0xA5A5A5A5})), 0);
    EXPECT_EQ(boards.board(0).peekFrameMemory(0, 4), (std::vector<uint8_t>{0xA5, 0xA5, 0xA5, 0xA5}));
}

TEST(BoardsimRegisters, BootMemoryWriteAndReadWithTrailingPacket)
{
    TestBoards boards({kindConfig("TQX-09")}, false);
    ASSERT_TRUE(boards.ok());
    WireClient c(boards.socketPaths());
    std::vector<uint8_t> image(300);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    // The command is 0x05 followed by 0xE7, a three-byte big-endian address of 0x100000 and a
    // big-endian length of 0x012C, which is 300, matching the later peek. Opcode 0x06 below reads
    // the same range.
    ASSERT_EQ(c.write(0, {0x05, 0xE7, 0x10, 0x00, 0x00, 0x00, 0x01, 0x2C}), 0);
    // The board sends one byte back before the data is sent.
    EXPECT_EQ(c.read(1, 1).size(), 1u);
    ASSERT_EQ(c.write(0, image), 0);
    // After the data, a single status byte of 0.
    EXPECT_EQ(c.read(1, 1), std::vector<uint8_t>{0});
    EXPECT_EQ(boards.board(0).peekBootMemory(0x100000, 300), image);

    ASSERT_EQ(c.write(0, {0x06, 0xE7, 0x10, 0x00, 0x00, 0x00, 0x01, 0x2C}), 0);
    EXPECT_EQ(c.read(1, 300), image);
    EXPECT_EQ(c.read(1, 1024).size(), 1u) << "trailing packet";
    // Never written: erased flash.
    EXPECT_EQ(boards.board(0).peekBootMemory(0, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST(BoardsimRegisters, TraceHasOneLinePerWordAndOneLinePerBlock)
{
    auto config = kindConfig("TQX-03");
    // A board set with no boards, used only for its temporary directory.
    TestBoards boards({}, false);
    config.tracePath = boards.tempFile("trace.txt").string();
    TestBoards traced({config}, false);
    ASSERT_TRUE(traced.ok());
    WireClient c(traced.socketPaths());
    c.writeRegister(0xB8000010, 0x1E);
    // A two-word burst logs one "W" line per word, at consecutive addresses.
    ASSERT_EQ(c.write(0, writePacket(0x10000014, {0x3518, 0x0100})), 0);
    EXPECT_EQ(c.readRegister(0x080000D0), uint32_t{'O'});
    // A frame-memory write logs a single "F" line with its byte count, here 6 words or 24 bytes.
    ASSERT_EQ(c.write(0, writePacket(0x98300000, std::vector<uint32_t>(6, 0))), 0);
    ASSERT_EQ(c.write(0, readHeader(0x80300000, 8)), 0);
    // The read through the 0x80000000 window logs as an "M" line; its answer is 20 header bytes
    // plus 8 data bytes.
    EXPECT_EQ(c.read(1, 100).size(), 28u);

    std::ifstream in(config.tracePath);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "W 0xB8000010 0x0000001E\n"
                       "W 0x10000014 0x00003518\n"
                       "W 0x10000018 0x00000100\n"
                       "R 0x080000D0 0x0000004F\n"
                       "F 0x98300000 24\n"
                       "M 0x80300000 8\n");
}

} // namespace
} // namespace tqx::boardsim
