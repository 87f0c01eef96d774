// The control object: board list, information, clocks, frames, play range, start and stop.
#include "TQX09USB30/TQXUSB30.h"
#include "board/protocol/wire.h"
#include "control_test_support.h"

#include <cstring>

namespace tqx::board::test {
namespace {

// ---- Board list and information ----

TEST_F(ControlFixture, EnumerationKeepsUsableBoardsOnly) {
    // A board whose identification is "ZZ" must be left out of the list: the first board plus
    // "EP01" give a count of two, not three.
    FakeBoard unknown;
    unknown.setIdentification("ZZ");
    FakeBoard second;
    second.setIdentification("EP01");
    second.registers[0x08000000] = 0x08;
    openBoard("OO03", {unknown, second});
    // Closing first shows that enumeration works on a closed object.
    control->Close();
    int32_t count = -1;
    EXPECT_EQ(control->EnumDevices(&count), kTQXSuccess);
    EXPECT_EQ(count, 2);
    // The first board's id is 0, and an index past the list (5) also gives 0, so 0 on its own does
    // not mean the index is missing.
    EXPECT_EQ(control->GetDeviceID(0), 0u);
    EXPECT_EQ(control->GetDeviceID(1), 0x00010002u);
    EXPECT_EQ(control->GetDeviceID(5), 0u);

    ASSERT_EQ(control->Open(0), kTQXSuccess);
    EXPECT_EQ(control->Open(0x00010002), kTQXSuccess); // closes the first board, then opens the second
    char name[64] = {};
    // Info code 32 writes the open board's name into a character buffer.
    EXPECT_EQ(control->GetBoardInfo(32, name), kTQXSuccess);
    EXPECT_STREQ(name, "LZK-01 DSI");
    EXPECT_EQ(control->Close(), kTQXSuccess);
    // A second Close on an object that is already closed still succeeds.
    EXPECT_EQ(control->Close(), kTQXSuccess);
    EXPECT_EQ(control->IsOpen(), 0);

    // The boards are unplugged: the next enumeration finds none and lists none of the earlier ids.
    script->boards.clear();
    // With no boards the call fails with kTQXNoDevice and resets the count to 0 instead of leaving
    // the caller's -1.
    EXPECT_EQ(control->EnumDevices(&count), kTQXNoDevice);
    EXPECT_EQ(count, 0);
    // Index 1 held 0x00010002 before; after the empty enumeration it gives 0.
    EXPECT_EQ(control->GetDeviceID(1), 0u);
}

TEST_F(ControlFixture, NoBoardMeansNoDevice) {
    // A fresh control object over a library whose script lists no boards.
    control.reset(CreateTQXControlMin());
    script = initLibraryWith({});
    int32_t count = -1;
    EXPECT_EQ(control->EnumDevices(&count), kTQXNoDevice);
    EXPECT_EQ(count, 0);
    uint32_t value = 0;
    // Without a board, register reads fail with kTQXNoDevice, while the query calls return plain
    // values: capacity 0, not locked, type -1.
    EXPECT_EQ(control->ReadReg(0x10, &value), kTQXNoDevice);
    EXPECT_EQ(control->GetFrameCapacity(0x100000), 0u);
    EXPECT_EQ(control->IsClockLocked(), 0);
    EXPECT_EQ(control->GetBoardType(), -1);
    // A failed open keeps the id: the object counts as open until Close.
    EXPECT_EQ(control->Open(0), kTQXNoDevice);
    EXPECT_EQ(control->IsOpen(), 1);
    // Close clears the open state even after a failed open.
    EXPECT_EQ(control->Close(), kTQXSuccess);
    EXPECT_EQ(control->IsOpen(), 0);
}

TEST_F(ControlFixture, BoardInformationCodes) {
    openBoard("OO03");
    board_().registers[0x080000C4] = 0x0105;
    board_().registers[0x080000C0] = 0x2024;
    uint32_t word = 0;
    // Code 0 gives the board kind, 3 for an "OO03" board, the same kind the Kind3 clock test
    // opens.
    EXPECT_EQ(control->GetBoardInfo(0, &word), kTQXSuccess);
    EXPECT_EQ(word, 3u);
    // Codes 16 and 17 return the registers preset at 0x080000C4 and 0x080000C0, in that order.
    EXPECT_EQ(control->GetBoardInfo(16, &word), kTQXSuccess);
    EXPECT_EQ(word, 0x0105u);
    EXPECT_EQ(control->GetBoardInfo(17, &word), kTQXSuccess);
    EXPECT_EQ(word, 0x2024u);
    // Code 18 gives 0x200 although this test presets no register for it.
    EXPECT_EQ(control->GetBoardInfo(18, &word), kTQXSuccess);
    EXPECT_EQ(word, 0x200u);
    // An unknown code still returns success and leaves the word alone, which the preset 77 shows.
    word = 77;
    EXPECT_EQ(control->GetBoardInfo(77, &word), kTQXSuccess);
    EXPECT_EQ(word, 77u);
    char version[256] = {};
    // Code 1 writes a non-empty text; its 256-byte buffer matches the one aboutBoardTexts passes.
    EXPECT_EQ(control->GetBoardInfo(1, version), kTQXSuccess);
    EXPECT_GT(std::strlen(version), 0u);
}

TEST_F(ControlFixture, MemorySizeAndCapacity) {
    struct Case {
        const char* id;
        uint32_t megabytes;
        uint32_t capacity; // frames of 6 220 800 bytes
    };
    // Capacity is memory divided by the frame size rounded up to whole MiB: 6220800 bytes round up
    // to 6 MiB, so 128 / 6 gives 21 and 256 / 6 gives 42.
    for (const Case c : {Case{"OO03", 128, 21}, Case{"POK2", 256, 42}}) {
        openBoard(c.id);
        uint32_t megabytes = 0;
        EXPECT_EQ(control->GetMemorySize(&megabytes), kTQXSuccess);
        EXPECT_EQ(megabytes, c.megabytes);
        EXPECT_EQ(control->GetFrameCapacity(6220800), c.capacity);
    }
    // 6220800 bytes are about 5.93 MiB and round up to 6 MiB; an exact 1 MiB stays as it is.
    EXPECT_EQ(control->RoundUpToMiB(6220800), 0x600000u);
    EXPECT_EQ(control->RoundUpToMiB(0x100000), 0x100000u);
    // A zero frame size gives a capacity of 0.
    EXPECT_EQ(control->GetFrameCapacity(0), 0u);
}

// ---- Clocks ----

TEST_F(ControlFixture, Kind3ClockParametersGoStraightIntoTheSynthesiser) {
    openBoard("OO03");
    // The upper halves are preset so that the writes show which bits the synthesiser update keeps.
    board_().registers[0x10000014] = 0xABCD0000;
    board_().registers[0x10000018] = 0x12340000;
    board_().registers[0x1000001C] = 0xFFFFFFFF;
    // The parameters not listed are zero.
    const int32_t values[16] = {53, 24, 1, 0, 8};
    ASSERT_EQ(control->ConfigurePll(values), kTQXSuccess);
    // The preset upper halves survive, and each pair of parameters fills the low 16 bits as high
    // and low byte: 53 and 24 give 0x3518, 1 and 0 give 0x0100.
    EXPECT_EQ(writes(), (std::vector<std::string>{writeLine(0x10000010, 1), writeLine(0x10000014, 0xABCD3518),
                                                  writeLine(0x10000018, 0x12340100),
                                                  writeLine(0x1000001C, 0xFFF10800)}));
    EXPECT_EQ(control->IsClockLocked(), 1);
}

// Lock bit of a synthesiser control register that comes up after `reads` lock checks.
std::function<uint32_t(uint32_t)> locksAfter(int reads) {
    // The counter lives in a shared_ptr, so copies of the function count together; read n has bit
    // 1 set once n reaches reads, e.g. locksAfter(3) clears it on reads 1 and 2 and sets it from
    // read 3 on.
    auto count = std::make_shared<int>(0);
    return [count, reads](uint32_t stored) { return ++*count >= reads ? stored | 2u : stored & ~2u; };
}

TEST_F(ControlFixture, Kind9LocksOnTheThirdAttempt) {
    openBoard("POK2");
    ASSERT_EQ(control->GetBoardType(), 9);
    // A dynamic entry computes the value of each read from the stored value.
    board_().dynamic[0x10000010] = locksAfter(3);
    clearTrace();
    const int32_t values[16] = {1, 2, 3, 4, 5};
    EXPECT_EQ(control->ConfigurePll(values), kTQXSuccess);
    // Each attempt writes 1 to the control register, packs the parameters in pairs with the second
    // shifted left by 12 (1 and 2 give 0x2001, 3 and 4 give 0x4003), writes 5 alone and ends with
    // 0x10.
    const std::vector<std::string> attempt{writeLine(0x10000010, 1), writeLine(0x10000014, 0x2001),
                                           writeLine(0x10000018, 0x4003), writeLine(0x1000001C, 5),
                                           writeLine(0x10000010, 0x10)};
    std::vector<std::string> expected;
    // Three attempts, because the lock bit first shows on the third check.
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), attempt.begin(), attempt.end());
    EXPECT_EQ(writes(), expected);
}

TEST_F(ControlFixture, ClockThatNeverLocksGivesInternalErrorAfterNineAttempts) {
    openBoard("DO01");
    ASSERT_EQ(control->GetBoardType(), 17);
    clearTrace();
    const int32_t values[16] = {1, 2, 3, 4, 5};
    // After nine attempts the call gives kTQXInternalError; each attempt writes 1 and then 0x10 to
    // the control register, 18 values in all.
    EXPECT_EQ(control->ConfigurePll(values), kTQXInternalError);
    std::vector<uint32_t> expected;
    for (int attempt = 0; attempt < 9; ++attempt) {
        expected.push_back(1);
        expected.push_back(0x10);
    }
    EXPECT_EQ(valuesWrittenTo(0x10000010), expected);
}

TEST_F(ControlFixture, MipiKindLinkDefaultsAndLockChecks) {
    openBoard("UO06");
    ASSERT_EQ(control->GetBoardType(), 4);
    board_().dynamic[0x10000010] = locksAfter(1);
    clearTrace();
    const int32_t values[16] = {40, 20, 1, 1, 1}; // f = 40 MHz
    ASSERT_EQ(control->ConfigurePll(values), kTQXSuccess);
    // The link defaults expected at 40 MHz: the same three values go to each of the four groups
    // spaced 0x40 apart, and a separate set goes to 0x10000404 onwards.
    EXPECT_EQ(lastWrite(0x1000006C), 2u);
    for (uint32_t group : {0x10000200u, 0x10000240u, 0x10000280u, 0x100002C0u}) {
        EXPECT_EQ(lastWrite(group + 4), 0x102u);
        EXPECT_EQ(lastWrite(group + 8), 0x605u);
        EXPECT_EQ(lastWrite(group + 24), 0x004u);
    }
    EXPECT_EQ(lastWrite(0x10000404), 0x102u);
    EXPECT_EQ(lastWrite(0x10000408), 0x405u);
    EXPECT_EQ(lastWrite(0x1000041C), 0x1D4u);
    // With the lock on the first check, the control register gets 0x11 and then 0x10, unlike the 1
    // and 0x10 of the other kinds.
    EXPECT_EQ(valuesWrittenTo(0x10000010), (std::vector<uint32_t>{0x11, 0x10}));

    // Locked only when both synthesisers and the lock status agree; the link bit is bit 2.
    board_().registers[0x10000050] = 2;
    board_().registers[0x10000020] = 1u << 19;
    // 0x10000050 = 2 sets the second synthesiser's lock bit and bit 19 of 0x10000020 is the lock
    // status; clearing bit 19 alone drops the result to 0.
    EXPECT_EQ(control->IsClockLocked(), 1);
    board_().registers[0x10000020] = 0;
    EXPECT_EQ(control->IsClockLocked(), 0);
    board_().registers[0x08000010] = 4;
    // Value 4 is the link bit 2.
    EXPECT_EQ(control->IsLinkReady(), 1);
    board_().registers[0x08000010] = 0;
    EXPECT_EQ(control->IsLinkReady(), 0);
}

TEST_F(ControlFixture, Kind2TransmitSynthesiserMustLockToo) {
    openBoard("SO03");
    ASSERT_EQ(control->GetBoardType(), 2);
    board_().dynamic[0x10000010] = locksAfter(1);
    clearTrace();
    const int32_t values[16] = {1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9};
    // The first synthesiser locks but 0x10000050 never does, so all nine attempts fail: nine
    // writes to 0x10000054, the last being 6 | 7 << 12.
    EXPECT_EQ(control->ConfigurePll(values), kTQXInternalError);
    EXPECT_EQ(valuesWrittenTo(0x10000054).size(), 9u);
    EXPECT_EQ(lastWrite(0x10000054), 6u | (7u << 12));

    // Now the transmit synthesiser locks on the second check, giving two attempts and two writes
    // to 0x10000058.
    board_().dynamic[0x10000050] = locksAfter(2);
    clearTrace();
    EXPECT_EQ(control->ConfigurePll(values), kTQXSuccess);
    EXPECT_EQ(valuesWrittenTo(0x10000058).size(), 2u);
    // The transmit-clock bit 0 of 0x10000060 is pulsed around each attempt.
    EXPECT_EQ(valuesWrittenTo(0x10000060), (std::vector<uint32_t>{1, 1, 0, 1, 0}));
}

// ---- Frames ----

TEST_F(ControlFixture, FrameBlockOfTheFullHdExample) {
    openBoard("OO03");
    constexpr uint32_t kBytes = 6220800;
    // Set to the whole transfer length, frame plus 48 bytes, because the test inspects both ends
    // of it.
    script->keepBytes = kBytes + 48;
    std::vector<uint8_t> source(kBytes, 0x5A);
    // Staging has 48 bytes more than the frame, for header words in front and trailer words
    // behind, so one write of 6220848 bytes carries all of it.
    std::vector<uint8_t> staging(kBytes + 48);
    ASSERT_EQ(TQXUSB30_SendFrameData(0, source.data(), staging.data(), kBytes, kBytes, 1, 0x00300000),
              kTQXSuccess);
    const auto sent = script->writesTo(kRegOutPipe);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].length, 6220848u);
    const auto words = wordsOf(sent[0].bytes);
    // The length word is 0x10000000 | byte count, and the target address 0x00300000 shows up as
    // 0x98300000.
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 5),
              (std::vector<uint32_t>{0x40010000, 0x10000000 | kBytes, 0x98300000, 0, 0x20000000}));
    // The trailer writes two words at 0x70000100: 0x100 and ((bytes | 2) << 6) | slot, here
    // (0x5EEC00 | 2) << 6 | 3 = 0x17BB0083, slot 3 being address 0x00300000 counted in MiB.
    EXPECT_EQ(std::vector<uint32_t>(words.end() - 7, words.end()),
              (std::vector<uint32_t>{0x40010000, 0x10000008, 0x70000100, 0, 0x20000000, 0x100, 0x17BB0083}));
}

TEST_F(ControlFixture, SeveralFramesLandOnMiBBoundaries) {
    openBoard("OO03");
    std::vector<uint8_t> source(2000, 1);
    std::vector<uint8_t> staging(2 * (1000 + 48));
    ASSERT_EQ(TQXUSB30_SendFrameData(0, source.data(), staging.data(), 1000, 1000, 2, 0x00400000),
              kTQXSuccess);
    // The second frame lands one MiB further, at 0x00500000, although each frame is only 1000
    // bytes; slots 4 and 5 end the two trailer words.
    EXPECT_EQ(board_().trace, (std::vector<std::string>{"F 0x98400000 1000", writeLine(0x70000100, 0x100),
                                                        writeLine(0x70000100 + 4, ((1000u | 2) << 6) | 4),
                                                        "F 0x98500000 1000", writeLine(0x70000100, 0x100),
                                                        writeLine(0x70000100 + 4, ((1000u | 2) << 6) | 5)}));
    // A zero frame length is refused, and so is a length of 0xFFFFFFF0 for two frames.
    EXPECT_EQ(TQXUSB30_SendFrameData(0, source.data(), staging.data(), 0, 1000, 1, 0),
              kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_SendFrameData(0, source.data(), staging.data(), 0xFFFFFFF0u, 1, 2, 0),
              kTQXParameterIncorrect);
}

TEST_F(ControlFixture, OfflinePictureFunctions) {
    openBoard("OO03");
    std::vector<uint8_t> buffer(20 + 64, 0x33);
    // 20 header bytes plus 64 data bytes go out as one 84-byte write, and the length word
    // 0x10000040 counts only the 64 data bytes.
    ASSERT_EQ(TQXUSB30_OfflinePictureSendEx(0, buffer.data(), 84, 1, 0x00200000, 0, 1), kTQXSuccess);
    const auto sent = script->writesTo(kRegOutPipe);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].length, 84u);
    const auto words = wordsOf(sent[0].bytes);
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 5),
              (std::vector<uint32_t>{0x40010000, 0x10000040, 0x98200000, 0, 0x20000000}));
    // The same call with its fourth argument 0 and address 0 is refused.
    EXPECT_EQ(TQXUSB30_OfflinePictureSendEx(0, buffer.data(), 84, 0, 0, 0, 1), kTQXParameterIncorrect);

    struct Case {
        uint32_t length;
        uint32_t address;
        uint32_t result;
    };
    // 65 bytes are refused where 64 pass, and at 0x0FFFFF80 64 bytes pass while 128, which end
    // exactly at 0x10000000, do not.
    for (const Case c : {Case{64, 0, kTQXSuccess}, Case{65, 0, kTQXParameterIncorrect},
                         Case{64, 0x0FFFFF80, kTQXSuccess}, Case{128, 0x0FFFFF80, kTQXParameterIncorrect}})
        EXPECT_EQ(TQXUSB30_OfflinePictureSend(0, buffer.data(), c.length, 1, c.address, 0, 1), c.result)
            << c.length << " at " << c.address;
}

TEST_F(ControlFixture, SendFramesProgramsTheCountAndSendsFromTheSlotsInPlace) {
    openBoard("OO03");
    constexpr uint32_t kStride = 0x100000;
    constexpr uint32_t kFrame = 4096;
    std::vector<uint8_t> slots(10 * kStride);
    for (uint32_t i = 0; i < 10; ++i)
        slots[i * kStride + 20] = static_cast<uint8_t>(i);
    // Ten frames in 1 MiB slots, each frame's data starting 20 bytes into its slot, with room in
    // front of it for the header.
    sFrameRun run{slots.data(), 10 * kStride, 10, 0, kStride, kFrame, 0, {0, 0}, 20};
    ASSERT_EQ(control->SendFrames(&run), kTQXSuccess);
    EXPECT_EQ(control->GetFrameCount(), 10u);
    const auto lines = writes();
    // The run starts by writing the frame count 10 into the top byte of 0x70000204 (0x0A000000).
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{writeLine(0x70000204, 0x0A000000),
                                        writeLine(0x70000214, (12u << 7) | 5), writeLine(0x70000208, 0)}));
    // The header went into the 20 bytes in front of each slot's data: nothing was copied elsewhere.
    EXPECT_EQ(wire::getU32le(std::span<const uint8_t>(slots).subspan(9 * kStride), 8),
              0x98000000u + 9 * kStride);
    // Four identification reads for the memory size, three register writes, ten frames.
    EXPECT_EQ(script->writesTo(kRegOutPipe).size(), 17u);
}

TEST_F(ControlFixture, SendFramesRefusesRunsLargerThanTheMemory) {
    openBoard("OO03");
    std::vector<uint8_t> slots(64);
    // 0x8000000 + 21 bytes exceed the board's 128 MB, so the run is refused before any write.
    sFrameRun run{slots.data(), 0x8000000 + 21, 1, 0, 0x100000, 16, 0, {0, 0}, 20};
    EXPECT_EQ(control->SendFrames(&run), kTQXOverMemorySize);
    EXPECT_TRUE(writes().empty());
    sFrameRun nothing{slots.data(), 64, 0, 0, 0x100000, 16, 1, {0, 0}, 20};
    EXPECT_EQ(control->SendFrames(&nothing), 1234u);
}

TEST_F(ControlFixture, SendFramesInPlaceRefusesSlotsWithoutRoomForTheTrailer) {
    openBoard("OO03");
    constexpr uint32_t kStride = 0x1000;
    struct Case {
        uint32_t frameBytes;
        uint32_t result;
    };
    // The rounded frame plus the 28-byte trailer must fit the stride, or the trailer of frame 0 lands on
    // the data of frame 1.
    for (const Case c : {Case{kStride - 28, kTQXSuccess}, Case{kStride - 31, kTQXSuccess},
                         Case{kStride - 27, kTQXParameterIncorrect}, Case{kStride, kTQXParameterIncorrect}}) {
        // kStride - 31 still fits once rounded up, while kStride - 27 does not.
        SCOPED_TRACE(c.frameBytes);
        // 48 spare bytes follow the two slots.
        std::vector<uint8_t> slots(2 * kStride + 48, 0x5A);
        const std::vector<uint8_t> before = slots;
        sFrameRun run{slots.data(), 2 * kStride, 2, 0, kStride, c.frameBytes, 0, {0, 0}, 20};
        clearTrace();
        EXPECT_EQ(control->SendFrames(&run), c.result);
        if (c.result == kTQXParameterIncorrect) {
            EXPECT_TRUE(script->writesTo(kRegOutPipe).empty());
            EXPECT_TRUE(slots == before) << "a refused run leaves the slots alone";
        } else {
            // Frame 1's data starts 20 bytes into its slot, and those bytes must still hold 0x5A.
            EXPECT_EQ(std::vector<uint8_t>(slots.begin() + kStride + 20, slots.begin() + kStride + 24),
                      std::vector<uint8_t>(4, 0x5A))
                << "frame 1's data must survive frame 0's trailer";
        }
    }
}

TEST_F(ControlFixture, SendFramesFromSlotsWithoutRoomCopiesThroughStaging) {
    openBoard("OO03");
    std::vector<uint8_t> slots(2 * 64, 7);
    // With no room in front of the data (last field 0), each frame goes through staging instead of
    // being framed in place.
    sFrameRun run{slots.data(), 128, 2, 0x200000, 64, 64, 1, {0, 0}, 0};
    ASSERT_EQ(control->SendFrames(&run), kTQXSuccess);
    EXPECT_EQ(board_().trace.at(4), "F 0x98200000 64"); // after the four identification reads
    // The second frame lands 0x40 further, since SendFrames places frames one stride apart, here
    // 64 bytes.
    EXPECT_EQ(board_().trace.at(7), "F 0x98200040 64");
    EXPECT_EQ(slots, std::vector<uint8_t>(128, 7)); // the caller's memory stays untouched
}

// ---- Play range, start, stop ----

// 0x70000208 moves on with every read, as a running board does.
std::function<uint32_t(uint32_t)> advancing() {
    // The counter is shared, so each read returns the stored value plus 1, 2, 3 and so on, and the
    // value never repeats.
    auto count = std::make_shared<uint32_t>(0);
    return [count](uint32_t stored) { return stored + ++*count; };
}

struct PlayRange : ControlFixture {
    void SetUp() override {
        ControlFixture::SetUp();
        openBoard("OO03");
        std::vector<uint8_t> slots(64);
        sFrameRun run{slots.data(), 64, 0, 0, 0x100000, 16, 1, {0, 0}, 20};
        // Its result is ignored; only the remembered stride matters here.
        control->SendFrames(&run); // remembers the slot stride
        clearTrace();
    }
    // Gathers every write to the eight table entries 0x70000400 to 0x7000041C, entry by entry.
    std::vector<uint32_t> entries() {
        std::vector<uint32_t> values;
        for (uint32_t j = 0; j < 8; ++j) {
            const auto v = valuesWrittenTo(0x70000400 + 4 * j);
            values.insert(values.end(), v.begin(), v.end());
        }
        return values;
    }
};

TEST_F(PlayRange, ZeroRangeOnlyReadsTheTable) {
    EXPECT_EQ(control->SetPlayRange(0, 0), kTQXSuccess);
    // A zero range only reads the first table entry and writes nothing.
    EXPECT_EQ(board_().trace, (std::vector<std::string>{"R 0x70000400 0x00000000"}));
}

TEST_F(PlayRange, TableFilledByTheHostWhenTheLoaderAsks) {
    board_().registers[0xA8000004] = 1;
    board_().registers[0x70000404] = 0xAB00;
    EXPECT_EQ(control->SetPlayRange(2, 5), kTQXSuccess);
    // Range 2 to 5 covers frames 2, 3 and 4, written as 0x80 | frame; 0x70000404 keeps its preset
    // upper bits 0xAB00, and entry 3 stays unwritten.
    EXPECT_EQ(valuesWrittenTo(0x70000208), (std::vector<uint32_t>{0x300}));
    EXPECT_EQ(valuesWrittenTo(0x70000400), (std::vector<uint32_t>{0x82}));
    EXPECT_EQ(valuesWrittenTo(0x70000404), (std::vector<uint32_t>{0xAB83}));
    EXPECT_EQ(valuesWrittenTo(0x70000408), (std::vector<uint32_t>{0x84}));
    EXPECT_TRUE(valuesWrittenTo(0x7000040C).empty());
}

TEST_F(PlayRange, SingleFrameWaitsForTheBoardTwice) {
    board_().dynamic[0x70000208] = advancing();
    EXPECT_EQ(control->SetPlayRange(3, 4), kTQXSuccess);
    EXPECT_EQ(valuesWrittenTo(0x70000208), (std::vector<uint32_t>{0x300}));
    // Every table write holds 0x83, frame 3 with bit 7 set, twelve writes in all across the eight
    // entries.
    EXPECT_EQ(entries(), std::vector<uint32_t>(12, 0x83));
}

TEST_F(PlayRange, SeveralFramesWriteTwoMoreEntriesWithWrap) {
    board_().dynamic[0x70000208] = advancing();
    EXPECT_EQ(control->SetPlayRange(0, 3), kTQXSuccess);
    EXPECT_EQ(valuesWrittenTo(0x70000208), (std::vector<uint32_t>{0x200}));
    // Frames 0 to 2 fill entries 0 to 2, then two more entries wrap round to frames 0 and 1
    // (0x7000040C gets 0x80, 0x70000410 gets 0x81), each written twice; entry 5 stays untouched.
    EXPECT_EQ(valuesWrittenTo(0x70000400), (std::vector<uint32_t>{0x80, 0x80}));
    EXPECT_EQ(valuesWrittenTo(0x7000040C), (std::vector<uint32_t>{0x80, 0x80}));
    EXPECT_EQ(valuesWrittenTo(0x70000410), (std::vector<uint32_t>{0x81, 0x81}));
    EXPECT_TRUE(valuesWrittenTo(0x70000414).empty());
}

TEST_F(PlayRange, BoardThatDoesNotMoveOnIsAnInternalError) {
    // Without advancing(), 0x70000208 never changes, so the wait gives up with kTQXInternalError.
    EXPECT_EQ(control->SetPlayRange(0, 3), kTQXInternalError);
    EXPECT_EQ(control->StartOutput(3), kTQXInternalError); // the remembered range waits again
}

TEST_F(PlayRange, StartAndStopSequences) {
    ASSERT_EQ(control->SetPlayRange(0, 0), kTQXSuccess);
    clearTrace();
    EXPECT_EQ(control->StartOutput(3), kTQXSuccess);
    EXPECT_EQ(writes(), (std::vector<std::string>{writeLine(0xA8000000, 1), writeLine(0xB8000000, 1),
                                                  writeLine(0xB8000000, 0x10100)}));
    clearTrace();
    // Argument 0x10 writes 9 instead of 1 to 0xA8000000, and its last write to 0xB8000000 lacks
    // bit 16.
    EXPECT_EQ(control->StartOutput(0x10), kTQXSuccess);
    EXPECT_EQ(writes(), (std::vector<std::string>{writeLine(0xA8000000, 9), writeLine(0xB8000000, 1),
                                                  writeLine(0xB8000000, 0x100)}));
    board_().registers[0xB8000004] = 0x1021;
    clearTrace();
    EXPECT_EQ(control->StopOutput(), kTQXSuccess);
    // Stop first clears bit 12 of the preset 0x1021, giving 0x0021, and ends by writing 0 to
    // 0xB8000004.
    EXPECT_EQ(writes(), (std::vector<std::string>{writeLine(0xB8000004, 0x0021), writeLine(0xA8000000, 0),
                                                  writeLine(0xB8000000, 0x110000),
                                                  writeLine(0xB8000000, 0x11), writeLine(0xB8000004, 0)}));
    // Both of these argument sets are refused outright.
    EXPECT_EQ(TQXUSB30_OfflineOutputStart(0, 5, 3, 0), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_OfflineOutputStart(0, 0, 0, 4), kTQXParameterIncorrect);
}

TEST_F(PlayRange, OutputStatusIsOneBurstRead) {
    board_().registers[0x70000200] = 0x11100;
    board_().registers[0x70000208] = 0x2A;
    uint32_t status = 0;
    uint32_t play = 0;
    EXPECT_EQ(control->GetOutputStatus(&status, nullptr, &play), kTQXSuccess);
    EXPECT_EQ(status, 0x11100u);
    EXPECT_EQ(play, 0x2Au);
    const auto requests = script->writesTo(kRegOutPipe);
    ASSERT_EQ(requests.size(), 1u);
    // One 12-byte burst read (0x1000000C) from 0x70000200 covers 0x70000200 to 0x70000208 and
    // fills status and play; the null middle pointer is accepted.
    EXPECT_EQ(wordsOf(requests[0].bytes),
              (std::vector<uint32_t>{0x40000000, 0x1000000C, 0x70000200, 0, 0x20000100}));
}

} // namespace
} // namespace tqx::board::test
