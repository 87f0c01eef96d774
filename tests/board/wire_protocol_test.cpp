// Wire bytes of the register, serial-bus and boot-memory functions against the scripted board.
#include "TQX09USB30/TQXUSB30.h"
#include "board/protocol/wire.h"
#include "fake_board.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace tqx::board::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

// Each test starts with the library initialised with one default fake board and board 0 open;
// TearDown closes and ends the library, so no state carries into the next test.
struct OpenBoard : ::testing::Test {
    std::shared_ptr<Script> script;

    void SetUp() override { openWith(FakeBoard{}); }
    void TearDown() override {
        TQXUSB30_Close(0);
        TQXUSB30_End();
    }
    // Closes first so a test can reopen with a different board; clearing the log afterwards keeps
    // the open's own traffic out of every check.
    void openWith(FakeBoard board) {
        TQXUSB30_Close(0);
        script = initLibraryWith({std::move(board)});
        ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
        script->clearLog();
    }
    // Byte contents of every write to one pipe, in order.
    std::vector<Bytes> written(uint32_t pipe) const {
        std::vector<Bytes> out;
        for (const Request& r : script->writesTo(pipe))
            out.push_back(r.bytes);
        return out;
    }
    // Requested lengths of the reads on one pipe, in order.
    std::vector<std::size_t> readSizes(uint32_t pipe) const {
        std::vector<std::size_t> out;
        for (const Request& r : script->requests)
            if (!r.write && r.pipe == pipe)
                out.push_back(r.length);
        return out;
    }
    // An answer header (echoing `address`) followed by the words.
    static Bytes answer(uint32_t address, Words words) {
        // A 20-byte header and four bytes per word; offset 8 carries the address that the reader
        // compares with its request.
        Bytes bytes(20 + 4 * words.size());
        wire::putU32le(bytes, 0, 0x40000000);
        wire::putU32le(bytes, 8, address);
        for (std::size_t i = 0; i < words.size(); ++i)
            wire::putU32le(bytes, 20 + 4 * i, words[i]);
        return bytes;
    }
};

TEST_F(OpenBoard, RegisterWriteSendsOneMaskedWord) {
    struct Case {
        uint32_t size;
        uint32_t sentWord;
    };
    // The value is masked to the access size: a 1-byte write sends 0x78, 2 bytes send 0x5678 and 4
    // bytes send the whole word.
    for (const Case c : {Case{1, 0x78}, Case{2, 0x5678}, Case{4, 0x12345678}}) {
        script->clearLog();
        EXPECT_EQ(TQXUSB30_WriteReg(0, 0xB8000010, c.size, 0x12345678), kTQXSuccess);
        const auto packets = written(kRegOutPipe);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(wordsOf(packets[0]), (Words{0x40010000, 0x10000004, 0xB8000010, 0, 0x20000000, c.sentWord}))
            << "size " << c.size;
    }
}

// Size 3, size 0, null result pointers, a zero burst count and an oversized memory count are all
// rejected before anything reaches the driver.
TEST_F(OpenBoard, RegisterArgumentsAreCheckedBeforeAnyTraffic) {
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_WriteReg(0, 0x10, 3, 1), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10, 0, &value), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10, 4, nullptr), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_ReadReg_Burst(0, 0x10, 0, &value), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_WriteReg_Burst(0, 0x10, 1, nullptr), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_ReadMem(0, 0x10, 0x4000001, &value), kTQXParameterIncorrect);
    EXPECT_TRUE(script->requests.empty());
}

TEST_F(OpenBoard, RegisterReadSendsAHeaderAndReturnsTheAnsweredWord) {
    script->board().registers[0x080000C4] = 0xCAFE0001;
    uint32_t value = 0;
    for (uint32_t size : {1u, 2u, 4u}) {
        script->clearLog();
        EXPECT_EQ(TQXUSB30_ReadReg(0, 0x080000C4, size, &value), kTQXSuccess);
        EXPECT_EQ(value, 0xCAFE0001u); // the whole register whatever the size
        const auto packets = written(kRegOutPipe);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(wordsOf(packets[0]), (Words{0x40000000, 0x10000004, 0x080000C4, 0, 0x20000100}));
        // One 24-byte read: the 20-byte header plus one word.
        EXPECT_EQ(readSizes(kRegInPipe), (std::vector<std::size_t>{24}));
    }
}

TEST_F(OpenBoard, LateAnswerIsDroppedAndTheNextAnswerRead) {
    script->board().registers[0x10000010] = 0x22;
    // This answer names another address, so it must be read and dropped, which costs a second
    // 24-byte read for the real answer.
    script->queue(kRegInPipe, answer(0x10000020, {0x11})); // late answer of an earlier request
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000010, 4, &value), kTQXSuccess);
    EXPECT_EQ(value, 0x22u);
    EXPECT_EQ(readSizes(kRegInPipe), (std::vector<std::size_t>{24, 24}));
}

TEST_F(OpenBoard, AnswerDifferingOnlyInTheLowAddressBitsIsAccepted) {
    // 0x10000013 and 0x10000010 differ only in the low two bits, so the queued answer, which comes
    // before the board's own, is taken.
    script->queue(kRegInPipe, answer(0x10000013, {0x33}));
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000010, 4, &value), kTQXSuccess);
    EXPECT_EQ(value, 0x33u);
}

TEST_F(OpenBoard, TwoForeignAnswersInARowAreAnError) {
    // With the board silent, only the two queued foreign answers arrive, and the reader gives up
    // after the second.
    script->board().answersRegisterReads = false;
    script->queue(kRegInPipe, answer(0x10000020, {0x11}));
    script->queue(kRegInPipe, answer(0x10000024, {0x12}));
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000010, 4, &value), TQXOsError(EPROTO));
}

TEST_F(OpenBoard, TruncatedOrMissingAnswerIsAnError) {
    script->board().answersRegisterReads = false;
    uint32_t value = 0;
    // A 10-byte answer is shorter than the 24 needed, giving EPROTO; the next read finds nothing
    // queued and times out.
    script->queue(kRegInPipe, Bytes(10, 0));
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000010, 4, &value), TQXOsError(EPROTO));
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10000010, 4, &value), TQXOsError(ETIMEDOUT));
}

TEST_F(OpenBoard, BurstAndMemoryPackets) {
    const Words values{1, 2, 3};
    EXPECT_EQ(TQXUSB30_WriteReg_Burst(0, 0x70000400, 3, values.data()), kTQXSuccess);
    // The second header word is 0x1000000C here and 0x10000004 for a single word, matching four
    // bytes for each word.
    EXPECT_EQ(wordsOf(written(kRegOutPipe).at(0)),
              (Words{0x40010000, 0x1000000C, 0x70000400, 0, 0x20000000, 1, 2, 3}));

    script->clearLog();
    Words back(3);
    EXPECT_EQ(TQXUSB30_ReadReg_Burst(0, 0x70000400, 3, back.data()), kTQXSuccess);
    EXPECT_EQ(back, values);
    EXPECT_EQ(wordsOf(written(kRegOutPipe).at(0)),
              (Words{0x40000000, 0x1000000C, 0x70000400, 0, 0x20000100}));
    // 20 header bytes plus 3 x 4 data bytes.
    EXPECT_EQ(readSizes(kRegInPipe), (std::vector<std::size_t>{32}));

    // Memory reads take the first answer whatever address it names.
    script->board().answersRegisterReads = false;
    // The answer names 0x12345678 although 0x80000000 was asked for, and its words are still
    // taken.
    script->queue(kRegInPipe, answer(0x12345678, {7, 8}));
    Words memory(2);
    EXPECT_EQ(TQXUSB30_ReadMem(0, 0x80000000, 2, memory.data()), kTQXSuccess);
    EXPECT_EQ(memory, (Words{7, 8}));
}

// The library is initialised but no board is opened: register and memory calls report
// kTQXUnopened, while GpioAcc with mode 1 succeeds without any traffic and mode 2 is rejected.
TEST(RegisterState, FunctionsNeedAnOpenBoard) {
    auto script = initLibraryWith({FakeBoard{}});
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_WriteReg(0, 0x10, 4, 1), kTQXUnopened);
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x10, 4, &value), kTQXUnopened);
    EXPECT_EQ(TQXUSB30_ReadMem(0, 0x10, 1, &value), kTQXUnopened);
    EXPECT_EQ(TQXUSB30_GpioAcc(0, 1, 5, &value), kTQXSuccess);
    EXPECT_EQ(TQXUSB30_GpioAcc(0, 2, 0, &value), kTQXParameterIncorrect);
    EXPECT_TRUE(script->requests.empty());
    TQXUSB30_End();
    // The serial-bus functions take no board index; after End they too report kTQXUnopened.
    EXPECT_EQ(TQXUSB30_I2CBlockRead(0x50, 0, 1, reinterpret_cast<uint8_t*>(&value), 0), kTQXUnopened);
}

// ---- Serial bus ----

TEST_F(OpenBoard, SerialCommandBytes) {
    struct Case {
        const char* name;
        std::function<uint32_t(uint8_t*)> call;
        Bytes command;
        std::vector<std::size_t> reads;
    };
    // Byte 0 is the operation and byte 1 the 7-bit address 0x50 shifted left by one, 0xA0, with
    // the low bit set for some forms. Reads ask for one byte more than the data, writes read back
    // one byte, and the long read reads its length and then 1024.
    const std::vector<Case> cases{
        {"8-bit read",
         [](uint8_t* b) { return TQXUSB30_I2CBlockRead(0x50, 0x10, 4, b, 0); },
         {0x00, 0xA0, 0x10, 0x04},
         {5}},
        {"16-bit read",
         [](uint8_t* b) { return TQXUSB30_I2CBlockRead(0x50, 0x1234, 4, b, 1); },
         {0x02, 0xA0, 0x12, 0x34, 0x04},
         {5}},
        {"one-block read",
         [](uint8_t* b) { return TQXUSB30_I2COneBlockRead(0x50, 2, 0, b); },
         {0x00, 0xA1, 0x01, 0x02},
         {3}},
        {"one-block read bit 31",
         [](uint8_t* b) { return TQXUSB30_I2COneBlockRead(0x50, 2, 0x80000000u, b); },
         {0x00, 0xA1, 0x00, 0x02},
         {3}},
        {"16-bit write",
         [](uint8_t* b) { return TQXUSB30_I2CBlockWrite(0x50, 0x1234, 2, b, 1); },
         {0x01, 0xA0, 0x12, 0x34, 0xAA, 0xBB},
         {1}},
        {"8-bit write",
         [](uint8_t* b) { return TQXUSB30_I2CBlockWrite(0x50, 0x34, 2, b, 0); },
         {0x01, 0xA0, 0x34, 0xAA, 0xBB},
         {1}},
        {"one-block write",
         [](uint8_t* b) { return TQXUSB30_I2COneBlockWrite(0x50, 2, 0, b); },
         {0x01, 0xA0, 0xAA, 0xBB},
         {1}},
        {"one-block write bit 31",
         [](uint8_t* b) { return TQXUSB30_I2COneBlockWrite(0x50, 2, static_cast<int32_t>(0x80000000u), b); },
         {0x01, 0xA1, 0xAA, 0xBB},
         {1}},
        {"long read, R bit from bit 7",
         [](uint8_t* b) { return TQXUSB30_I2CBlockReadLong(0xD0, 0x0102, 4, b, 1); },
         {0x14, 0xA1, 0x01, 0x01, 0x02, 0x00, 0x00, 0x04},
         {4, 1024}},
    };
    for (const Case& c : cases) {
        script->clearLog();
        // The first two buffer bytes are what every write case must send.
        Bytes buffer{0xAA, 0xBB, 0, 0};
        EXPECT_EQ(c.call(buffer.data()), kTQXSuccess) << c.name;
        const auto commands = written(kSerialOutPipe);
        ASSERT_EQ(commands.size(), 1u) << c.name;
        EXPECT_EQ(commands[0], c.command) << c.name;
        EXPECT_EQ(readSizes(kSerialInPipe), c.reads) << c.name;
    }
}

TEST_F(OpenBoard, LargeBlocksTakeTheLongFormsWithLengthAdjustment) {
    struct Case {
        uint32_t length;
        uint32_t wireLength;
    };
    // 300 and 1000 go on the wire unchanged, while 512 and 1024 become 513 and 1025; the length
    // takes bytes 5 to 7 big-endian, and each read ends with an extra 1024-byte read.
    for (const Case c : {Case{300, 300}, Case{512, 513}, Case{1024, 1025}, Case{1000, 1000}}) {
        script->clearLog();
        Bytes buffer(c.length);
        EXPECT_EQ(TQXUSB30_I2CBlockRead(0x50, 0x20, c.length, buffer.data(), 0), kTQXSuccess);
        const Bytes expected{0x14,
                             0xA0,
                             0x00,
                             0x00,
                             0x20,
                             static_cast<uint8_t>(c.wireLength >> 16),
                             static_cast<uint8_t>(c.wireLength >> 8),
                             static_cast<uint8_t>(c.wireLength)};
        EXPECT_EQ(written(kSerialOutPipe).at(0), expected) << c.length;
        EXPECT_EQ(readSizes(kSerialInPipe), (std::vector<std::size_t>{c.wireLength, 1024})) << c.length;
    }

    script->clearLog();
    Bytes data(255, 0x5A);
    // 255 bytes go out as an 8-byte long-write header and then the data as a separate write.
    EXPECT_EQ(TQXUSB30_I2CBlockWrite(0x50, 0x20, 255, data.data(), 0), kTQXSuccess);
    const auto writes = written(kSerialOutPipe);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], (Bytes{0x15, 0xA0, 0x00, 0x00, 0x20, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(writes[1], data);
}

TEST_F(OpenBoard, SerialRegistersReadBackWhatWasWritten) {
    const Bytes data{1, 2, 3, 4, 5};
    ASSERT_EQ(TQXUSB30_I2CBlockWrite(0x48, 0x10, 5, data.data(), 0), kTQXSuccess);
    Bytes back(5);
    ASSERT_EQ(TQXUSB30_I2CBlockRead(0x48, 0x10, 5, back.data(), 0), kTQXSuccess);
    EXPECT_EQ(back, data);
    Bytes longData(600);
    for (std::size_t i = 0; i < longData.size(); ++i)
        longData[i] = static_cast<uint8_t>(i * 7);
    // A 600-byte block with a 16-bit register must take the long form and still read back byte for
    // byte.
    ASSERT_EQ(TQXUSB30_I2CBlockWrite(0x48, 0x100, 600, longData.data(), 1), kTQXSuccess);
    Bytes longBack(600);
    ASSERT_EQ(TQXUSB30_I2CBlockRead(0x48, 0x100, 600, longBack.data(), 1), kTQXSuccess);
    EXPECT_EQ(longBack, longData);
}

TEST_F(OpenBoard, SerialStatusAndArgumentErrors) {
    Bytes buffer(8);
    // The fake's serial status 5 comes back as 0xE0000005 from both the read and the write.
    script->board().serialStatus = 5;
    EXPECT_EQ(TQXUSB30_I2CBlockRead(0x50, 0, 2, buffer.data(), 0), 0xE0000005u);
    EXPECT_EQ(TQXUSB30_I2CBlockWrite(0x50, 0, 2, buffer.data(), 0), 0xE0000005u);
    script->clearLog();
    // Address 128 is outside the 7-bit range, the buffer is null, and 0x10001 exceeds the 0x10000
    // long-form limit; none of these send anything.
    EXPECT_EQ(TQXUSB30_I2CBlockRead(128, 0, 2, buffer.data(), 0), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_I2CBlockRead(0x50, 0, 2, nullptr, 0), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_I2CBlockReadLong(0x50, 0, 0x10001, buffer.data(), 0), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_I2CBlockWriteLong(0x50, 0, 0x10001, buffer.data(), 0), kTQXParameterIncorrect);
    EXPECT_TRUE(script->requests.empty());
}

TEST_F(OpenBoard, ShortFormIsLimitedByThePipesPacketSize) {
    FakeBoard small;
    small.pipes = standardPipes(64);
    openWith(small);
    Bytes buffer(100);
    // With 64-byte packets the short form takes at most 64 data bytes, so 65 is rejected.
    EXPECT_EQ(TQXUSB30_I2CBlockRead(0x50, 0, 65, buffer.data(), 0), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_I2CBlockRead(0x50, 0, 64, buffer.data(), 0), kTQXSuccess);
}

TEST_F(OpenBoard, OneBlockFunctionsPauseAfterTheCommand) {
    Bytes buffer(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TQXUSB30_I2COneBlockRead(0x50, 2, 3, buffer.data()), kTQXSuccess);
    // A one-block read takes at least 30 ms, even against the fake board.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(OpenBoard, OneBlockFormsOf256BytesBecomeLongTransfers) {
    Bytes data(256);
    // The first data byte goes into the header as the register number, leaving 255 bytes for the
    // data write; bit 31 sets the low bit of 0xA1.
    data[0] = 0x42; // register number of the long write
    EXPECT_EQ(TQXUSB30_I2COneBlockWrite(0x50, 256, static_cast<int32_t>(0x80000000u), data.data()),
              kTQXSuccess);
    auto writes = written(kSerialOutPipe);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], (Bytes{0x15, 0xA1, 0x00, 0x00, 0x42, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(writes[1].size(), 255u);

    script->clearLog();
    EXPECT_EQ(TQXUSB30_I2COneBlockRead(0x50, 256, 0, data.data()), kTQXSuccess);
    // The 256-byte read carries its length, 0x000100, in the last three header bytes.
    EXPECT_EQ(written(kSerialOutPipe).at(0), (Bytes{0x14, 0xA1, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}));
}

// ---- Boot memory ----

TEST_F(OpenBoard, BootMemoryWriteSendsCommandThenData) {
    Bytes image(300);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(TQXUSB30_FirmwareUpdate(0, image.data(), 300), kTQXSuccess);
    const auto writes = written(kRegOutPipe);
    ASSERT_EQ(writes.size(), 2u);
    // The last bytes carry the image length, 300 = 0x12C; the image follows as one separate write.
    EXPECT_EQ(writes[0], (Bytes{0x05, 0xE7, 0x10, 0x00, 0x00, 0x00, 0x01, 0x2C}));
    EXPECT_EQ(writes[1], image);
}

TEST_F(OpenBoard, BootMemoryReadTakesTheDataAndDropsTheTrailingPacket) {
    Bytes data(100);
    EXPECT_EQ(TQXUSB30_HMBFPGABootMemRead(0, 100, data.data()), kTQXSuccess);
    // The length 100 = 0x64 ends the command; the data is read first, and then one 1024-byte read
    // takes the trailing packet.
    EXPECT_EQ(written(kRegOutPipe).at(0), (Bytes{0x06, 0xE7, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64}));
    EXPECT_EQ(readSizes(kRegInPipe), (std::vector<std::size_t>{100, 1024}));
    EXPECT_EQ(data[99], 99);
}

TEST(BootMemory, ImageChecksAndOpenState) {
    auto script = initLibraryWith({FakeBoard{}});
    Bytes image(1024);
    EXPECT_EQ(TQXUSB30_FirmwareUpdate(0, image.data(), 1024), kTQXUnopened);
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    script->clearLog();
    // A 1022-byte firmware image and a null FPGA image are both rejected before any traffic.
    EXPECT_EQ(TQXUSB30_FirmwareUpdate(0, image.data(), 1022), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_FpgaUpdate(0, nullptr, 1024), kTQXParameterIncorrect);
    EXPECT_TRUE(script->requests.empty());
    TQXUSB30_Close(0);

    // The FPGA image needs only the initialised library (its transport); with the board closed the
    // transfer itself finds no device.
    EXPECT_EQ(TQXUSB30_FpgaUpdate(0, image.data(), 1024), TQXOsError(ENODEV));
    TQXUSB30_End();
    EXPECT_EQ(TQXUSB30_FpgaUpdate(0, image.data(), 1024), kTQXUnopened);
}

} // namespace
} // namespace tqx::board::test
