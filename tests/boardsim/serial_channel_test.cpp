// Serial channel of the simulated board: every I2C command form against the simulated devices.
#include <gtest/gtest.h>

#include "boardsim/test_boards.h"
#include "wire_client.h"

namespace tqx::boardsim {
namespace {

using test::WireClient;
using Bytes = std::vector<uint8_t>;

class BoardsimSerial : public ::testing::Test {
protected:
    BoardsimSerial() : boards_({kindConfig("TQX-06")}, false), client_(boards_.socketPaths()) {}
    TestBoards boards_;
    WireClient client_;
};

TEST_F(BoardsimSerial, ShortCommandsWriteAndReadBothRegisterWidths)
{
    struct Case {
        const char* name;
        Bytes command;
        std::size_t answerBytes;
        Bytes answer;
    };
    // 0x48 uses 8-bit register numbers, 0x50 16-bit ones; 0x22 is not on the bus.
    const Case cases[] = {
        {"8-bit write", {0x01, 0x90, 0x10, 0xAA, 0xBB}, 1, {0}},
        {"8-bit read", {0x00, 0x90, 0x10, 2}, 3, {0, 0xAA, 0xBB}},
        {"read goes on from the pointer (R bit set)", {0x00, 0x91, 0x01, 1}, 2, {0, 0x00}},
        {"16-bit write", {0x01, 0xA0, 0x12, 0x34, 0x01, 0x02, 0x03}, 1, {0}},
        {"16-bit read", {0x02, 0xA0, 0x12, 0x34, 3}, 4, {0, 0x01, 0x02, 0x03}},
        {"16-bit read of the next register", {0x02, 0xA0, 0x12, 0x35, 1}, 2, {0, 0x02}},
        {"missing device, write", {0x01, 0x44, 0x00, 0x01}, 1, {6}},
        {"missing device, read keeps the answer length", {0x00, 0x44, 0x00, 2}, 3, {6, 0xFF, 0xFF}},
        {"zero-length read", {0x00, 0x90, 0x10, 0}, 1, {0}},
        {"unknown command", {0x33, 0x90}, 1, {22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client_.serial(c.command, c.answerBytes), c.answer);
    }
    EXPECT_EQ(boards_.board(0).peekI2c(0x48, 0x10, 2), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(boards_.board(0).peekI2c(0x50, 0x1234, 3), (Bytes{1, 2, 3}));
}

TEST_F(BoardsimSerial, LongWriteThenLongReadWithAdjustedLengthAndTrailingPacket)
{
    Bytes data(513);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i ^ 0x5A);
    // 0x15: command, one byte back, then the data, then a status byte.
    EXPECT_EQ(client_.serial({0x15, 0xA0, 1, 0x02, 0x00, 0x00, 0x02, 0x01}, 1).size(), 1u);
    EXPECT_EQ(client_.serial(data, 1), Bytes{0});
    EXPECT_EQ(boards_.board(0).peekI2c(0x50, 0x0200, 513), data);

    // 0x14 for 513 bytes: the data, then one trailing packet that the host reads and discards.
    EXPECT_EQ(client_.serial({0x14, 0xA0, 1, 0x02, 0x00, 0x00, 0x02, 0x01}, 513), data);
    EXPECT_EQ(client_.read(3, 1024).size(), 1u);

    // Long forms with the R bit: the register pointer is left where it is.
    EXPECT_EQ(client_.serial({0x14, 0xA0, 1, 0x02, 0x00, 0x00, 0x00, 0x02}, 2), (Bytes{data[0], data[1]}));
    EXPECT_EQ(client_.read(3, 1024).size(), 1u);
    EXPECT_EQ(client_.serial({0x14, 0xA1, 0, 0x00, 0x00, 0x00, 0x00, 0x02}, 2), (Bytes{data[2], data[3]}));
    EXPECT_EQ(client_.read(3, 1024).size(), 1u);

    // A long write to an absent device is refused at the command byte and again at the data.
    EXPECT_EQ(client_.serial({0x15, 0x44, 0, 0x00, 0x00, 0x00, 0x00, 0x01}, 1), Bytes{6});
    EXPECT_EQ(client_.serial({0x99}, 1), Bytes{6});
}

} // namespace
} // namespace tqx::boardsim
