// Output programming: the parameter block, the kind-specific steps and the tail, checked on the register
// trace.
#include "TQX09USB30/TQXUSB30.h"
#include "board/output/output_param.h"
#include "control_test_support.h"

#include <algorithm>
#include <cstring>

namespace tqx::board::test {
namespace {

// The record is zeroed first, then each timing field gets a distinct small value so that its
// register write can be recognised in a trace.
sTQXSettingInfo2 baseRecord() {
    sTQXSettingInfo2 info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = kTQXSettingInfo2Size;
    info.ClockSize = 24;
    info.VSSP = 2;
    info.VSPP = 3;
    info.HSSP = 4;
    info.HSIP = 5;
    info.HSPP = 6;
    info.HSPR = 7;
    info.DESP = 8;
    info.DEIP = 9;
    info.DEPP = 10;
    info.DEPR = 11;
    info.DelayClock = 2;
    info.MerginClock = 1;
    return info;
}

// makeBusWord combines the board kind, ClockSize, ByteSwap, the picture format pair {type, swap}
// and EightBitOutMode into one word. The table pins the result for each combination, including
// ClockSize 32 and a negative ByteSwap.
TEST(OutputParamBlock, BusWordByKindAndWidth) {
    struct Case {
        int kind;
        int32_t clockSize;
        int32_t byteSwap;
        PictureFormat format;
        int32_t eightBit;
        uint32_t busWord;
    };
    // Only the eight-bit case yields a word above 0xFFFF, 0x320101, and busConstantEntry maps that
    // word to a table entry below.
    const std::vector<Case> cases{
        {4, 24, 2, {0, 1}, 0, 0x203},   {4, 16, 1, {0, 1}, 0, 0x100}, {2, 8, 0, {0, 0}, 0, 0x100},
        {9, 24, 1, {0, 1}, 0, 0x103},   {9, 16, 1, {0, 0}, 0, 0x100}, {3, 8, 0, {5, 1}, 0, 0x100},
        {3, 8, 1, {4, 0}, 1, 0x320101}, {3, 16, 0, {0, 0}, 0, 0x102}, {17, 16, 0, {0, 0}, 0, 0x002},
        {17, 24, 3, {0, 1}, 0, 0x303},  {3, 32, 2, {0, 1}, 0, 0x300}, {3, 24, -1, {0, 1}, 0, 0x003},
    };
    for (const Case& c : cases) {
        sTQXSettingInfo2 info = baseRecord();
        info.ClockSize = c.clockSize;
        info.ByteSwap = c.byteSwap;
        info.EightBitOutMode = c.eightBit;
        EXPECT_EQ(makeBusWord(info, c.kind, c.format), c.busWord)
            << "kind " << c.kind << " ClockSize " << c.clockSize << " swap " << c.byteSwap;
    }
}

TEST(OutputParamBlock, ModeFlags) {
    sTQXSettingInfo2 info = baseRecord();
    info.SyncMode = 1;
    info.PixelPola = 3;
    info.SyncMode2 = 1;
    info.ClockSize = 16;
    // In this value picture type 4 appears as 4 << 7 and ClockSize 16 as 16 << 11, while bits 2-3
    // hold 2 for picture type 4.
    EXPECT_EQ(makeModeFlags(info, 3, 4), 1u | 2u | (2u << 2) | 0x10u | (4u << 7) | (16u << 11) | (1u << 16));
    // Picture type 5 sets bits 2-3 to 1 instead.
    EXPECT_EQ(makeModeFlags(info, 3, 5) & 0xCu, 1u << 2);
    // Kind 9 leaves bits 2-3 clear for the same picture type.
    EXPECT_EQ(makeModeFlags(info, 9, 4) & 0xCu, 0u);
    EXPECT_EQ(makeModeFlags(info, 4, 13) & 0xEu, 3u << 2); // MIPI: no clock-edge bit, bus mode 3
    info.ClockSize = 32;
    // ClockSize 32 does not fit in the five bits from bit 11, and the field reads 0.
    EXPECT_EQ((makeModeFlags(info, 3, 4) >> 11) & 31u, 0u);
}

TEST(OutputParamBlock, MipiDataTypesAndConstantTable) {
    // Formats 1-9 map to fixed data types, with 7 and 8 both giving 0x2A. A format with bit 8 set,
    // such as 0x13E, passes its low byte 0x3E through.
    const std::vector<std::pair<int32_t, uint32_t>> types{{1, 0x24}, {2, 0x2B},    {3, 0x2C}, {4, 0x2F},
                                                          {5, 0x2D}, {6, 0x2E},    {7, 0x2A}, {8, 0x2A},
                                                          {9, 0x1E}, {0x13E, 0x3E}};
    for (const auto& [format, type] : types)
        EXPECT_EQ(mipiDataType(format), type) << format;
    // busConstantEntry returns four words for a bus word it knows and no value otherwise. The
    // 0x320101 entry is the one that the eight-bit kind-17 test finds at 0xB80000C0 and
    // 0xB80000CC.
    EXPECT_EQ(busConstantEntry(0x320101), (std::array<uint32_t, 4>{0x112000, 0x212018, 0x312010, 0x32008}));
    EXPECT_EQ(busConstantEntry(0x303), (std::array<uint32_t, 4>{0x137053, 0x23709C, 0x3370E5, 0x1712E}));
    EXPECT_FALSE(busConstantEntry(0x320303).has_value());
}

TEST(OutputParamBlock, DphyTables) {
    struct Case {
        double rate;
        std::array<uint32_t, 8> dataLane;
        std::array<uint32_t, 8> clockLane;
    };
    // 800 Mbps: whole byte clocks of 10 ns, ties go to the lower count (A4 = 85 ns -> 8, B5 = 145 ns -> 14).
    // 891 Mbps: byte clock 8.97867 ns, nothing falls on a whole count.
    const std::vector<Case> cases{
        {800.0,
         {0x188, 0x108, 0x60C, 0x800, 0x008, 0x1CC, 0, 0},
         {0x188, 0x108, 0x41A, 0x604, 0x800, 0x00E, 0x408, 0x1CC}},
        {891.0,
         {0x188, 0x108, 0x60C, 0x800, 0x00A, 0x1CE, 0, 0},
         {0x188, 0x108, 0x41C, 0x604, 0x800, 0x010, 0x40A, 0x1CE}},
    };
    // Each rate yields eight data-lane words and eight clock-lane words; the last two data-lane
    // slots stay 0.
    for (const Case& c : cases) {
        const DphyTables t = computeDphyTables(c.rate);
        EXPECT_EQ(t.dataLane, c.dataLane) << c.rate << " Mbps";
        EXPECT_EQ(t.clockLane, c.clockLane) << c.rate << " Mbps";
    }
}

struct SetOutputParam : ControlFixture {
    // program passes the picture type and swap flag as the two-element format array that
    // SetOutputParam reads, plus the optional flags.
    uint32_t program(sTQXSettingInfo2& info, int32_t pictureType, int32_t swapFlag, uint32_t flags = 0) {
        const int32_t format[2] = {pictureType, swapFlag};
        return control->SetOutputParam(&info, format, flags);
    }
};

TEST_F(SetOutputParam, Kind3WithClockSize32WritesTheWholeSequence) {
    openBoard("OO03");
    sTQXSettingInfo2 info = baseRecord();
    info.ClockSize = 32;
    info.SyncMode = 1;
    info.PixelPola = 1;
    info.ByteSwap = 1;
    ASSERT_EQ(program(info, 4, 1), kTQXSuccess);
    // SetOutputParam writes the opened board's kind back into info.BoardType: 3 for "OO03".
    EXPECT_EQ(info.BoardType, 3);
    // Each start position is written one less than its field: VSSP 2 goes to both 0xB8000010 and
    // 0xB8000014 as 1, HSSP 4 as 3 and DESP 8 as 7. The other timing fields go out unchanged.
    std::vector<std::string> expected{
        writeLine(0x10000004, 0x9),      writeLine(0x1000000C, 2),      writeLine(0x10000008, 3),
        writeLine(0x10000030, 0x100000), writeLine(0xB8000010, 1),      writeLine(0xB8000014, 1),
        writeLine(0xB8000018, 3),        writeLine(0xB8000020, 3),      writeLine(0xB8000024, 5),
        writeLine(0xB8000028, 6),        writeLine(0xB8000030, 7),      writeLine(0xB8000034, 7),
        writeLine(0xB8000040, 7),        writeLine(0xB8000044, 9),      writeLine(0xB8000048, 10),
        writeLine(0xB800004C, 11),       writeLine(0xB8000060, 10),     writeLine(0xB8000064, 11),
        writeLine(0xB800000C, 0x200),    writeLine(0xB800006C, 0),      writeLine(0xB8000008, 0),
        writeLine(0xB8000004, 0x1021),   writeLine(0xB8000004, 0x1021), writeLine(0xB8000004, 0x1021),
    };
    // The tail writes the same word to the eight slots from 0xB8000080 to 0xB800009C.
    for (uint32_t i = 0; i < 8; ++i)
        expected.push_back(writeLine(0xB8000080 + 4 * i, 0x1021));
    // The comparison covers the whole ordered list, so any added, dropped or reordered write fails
    // it.
    EXPECT_EQ(writes(), expected);
}

TEST_F(SetOutputParam, Kind17EightBitOutputUsesTheHighLinesEntryAndBlankCodes) {
    openBoard("DO01");
    sTQXSettingInfo2 info = baseRecord();
    info.ClockSize = 8;
    info.EightBitOutMode = 1;
    info.ByteSwap = 1;
    // BlankCode goes out in two halves on 0xB80003BC: first the low half 0x10, then the high half
    // 0x40 with bit 20 set, which gives 0x100040.
    info.BlankCode = 0x00400010;
    ASSERT_EQ(program(info, 4, 0), kTQXSuccess);
    EXPECT_EQ(lastWrite(0x1000000C), 1u);
    EXPECT_EQ(lastWrite(0xB8000080), 0x3F688u);
    // Eight-bit output on this kind uses the busConstantEntry(0x320101) words: the first,
    // 0x112000, goes to 0xB80000C0 and the fourth, 0x32008, to 0xB80000CC.
    EXPECT_EQ(valuesWrittenTo(0xB80000C0), (std::vector<uint32_t>{0x112000}));
    EXPECT_EQ(valuesWrittenTo(0xB80000CC), (std::vector<uint32_t>{0x32008}));
    // 0xB8000060 gets DEPP 10, then 10 with bit 23 set, then 10 again.
    EXPECT_EQ(valuesWrittenTo(0xB8000060), (std::vector<uint32_t>{10, 10 | 0x800000, 10}));
    // This kind skips the 0xB800000C and 0xB800006C writes that kind 3 makes.
    EXPECT_TRUE(valuesWrittenTo(0xB800000C).empty());
    EXPECT_TRUE(valuesWrittenTo(0xB800006C).empty());
    EXPECT_EQ(valuesWrittenTo(0xB80003BC), (std::vector<uint32_t>{0x10, 0x100040}));
}

TEST_F(SetOutputParam, SyncCodesGoOutAsHalvesOnlyWhenEnabled) {
    openBoard("OO03");
    sTQXSettingInfo2 info = baseRecord();
    info.Eav1_4_Val = 0x12345678;
    info.Sav4_4_val = 0x0000ABCD;
    info.Sav1_1_Val = 0x7777; // the _1_ codes are not sent
    ASSERT_EQ(program(info, 4, 0), kTQXSuccess);
    // Without SavEavFlag no sync code is written, and bit 20 stays clear in the second write to
    // 0xB8000004.
    EXPECT_TRUE(valuesWrittenTo(0xB80000E0).empty());
    EXPECT_EQ(valuesWrittenTo(0xB8000004).at(1) & (1u << 20), 0u);

    // Clearing the trace drops the first run's lines, so the checks below see only the second run.
    clearTrace();
    info.SavEavFlag = 1;
    ASSERT_EQ(program(info, 4, 0), kTQXSuccess);
    // Each code is split into its low half and then its high half with bit 20 set: 0x12345678
    // gives 0x5678 and 0x101234, and 0xABCD gives 0xABCD and 0x100000.
    EXPECT_EQ(valuesWrittenTo(0xB80000E0), (std::vector<uint32_t>{0x5678, 0x101234}));
    EXPECT_EQ(valuesWrittenTo(0xB80000FC), (std::vector<uint32_t>{0xABCD, 0x100000}));
    EXPECT_NE(valuesWrittenTo(0xB8000004).at(1) & (1u << 20), 0u);
}

TEST_F(SetOutputParam, Kind9ProgramsTheDataEnablePair) {
    openBoard("POK2");
    sTQXSettingInfo2 info = baseRecord();
    info.DEPP = 11;
    ASSERT_EQ(program(info, 4, 0), kTQXSuccess);
    EXPECT_EQ(info.BoardType, 9);
    // On kind 9, 0xB8000060 and 0xB8000064 are each written twice: first with DEPP 11 and DEPR 11,
    // then with the values 5 and 22.
    EXPECT_EQ(valuesWrittenTo(0xB8000060), (std::vector<uint32_t>{11, 5}));
    EXPECT_EQ(valuesWrittenTo(0xB8000064), (std::vector<uint32_t>{11, 22}));
    EXPECT_EQ(lastWrite(0xB800000C), 0u);
}

TEST_F(SetOutputParam, Kind2LinkWord) {
    openBoard("SO03");
    sTQXSettingInfo2 info = baseRecord();
    info.MIPILaneCount = 3;
    info.MIPIContinuousClock = 0x101;
    info.MIPIPixelFormat = 2;
    ASSERT_EQ(program(info, 12, 0), kTQXSuccess);
    EXPECT_EQ(lastWrite(0xB800000C), 0x1000u);
    // Lane count 3 gives (3 + 1) & 3 = 0 in bits 8-9, and format 2 puts its data type 0x2B in bits
    // 16-23. The continuous-clock value 0x101 shows as bits 12 and 14, and 0x10 is present
    // whatever the lane count.
    EXPECT_EQ(lastWrite(0x10000040), (0u << 8) | (1u << 12) | 0x10u | 0x4000u | (0x2Bu << 16));
}

TEST_F(SetOutputParam, MipiBoardLaneSetupAndVirtualChannel) {
    struct Case {
        int32_t virtualChannel;
        std::optional<uint32_t> laneMapWord;
    };
    // Virtual channel 1 rewrites the lane-map register, keeping the top byte 0xFF of the preset
    // 0xFF333300, and pulses 0x10000000 with 1 and 0 before the lane pulse. Virtual channel 5 does
    // neither.
    for (const Case c : {Case{1, 0x320100}, Case{5, std::nullopt}}) {
        openBoard("UO06");
        board_().registers[0x10000068] = 0xFF333300;
        sTQXSettingInfo2 info = baseRecord();
        info.VirtualChannel = c.virtualChannel;
        info.MIPILaneCount = 1;
        info.MIPIPixelFormat = 2;
        ASSERT_EQ(program(info, 4, 0), kTQXSuccess);
        EXPECT_EQ(lastWrite(0x10000064), 2u);
        // With LaneMap left at 0, the link word still carries 0x3210 from bit 8, above data type
        // 0x2B.
        EXPECT_EQ(lastWrite(0x10000060), 0x321000u | 0x2Bu);
        EXPECT_EQ(lastWrite(0xB8000054), 0xFFFC00u);
        EXPECT_EQ(lastWrite(0xB80000CC), 0x3F446u);
        if (c.laneMapWord) {
            EXPECT_EQ(lastWrite(0x10000068), 0xFF000000u | *c.laneMapWord);
            EXPECT_EQ(valuesWrittenTo(0x10000000), (std::vector<uint32_t>{1, 0, 0x100000, 0}));
        } else {
            EXPECT_FALSE(lastWrite(0x10000068).has_value());
            EXPECT_EQ(valuesWrittenTo(0x10000000),
                      (std::vector<uint32_t>{0x100000, 0})); // only the lane pulse
        }
    }
}

// The link steps of the TQX-06, LZK-01 and their DSI variants, from the format register write to the
// closing read of 0x10000060, line by line. The scripted board starts with every register 0.
TEST_F(SetOutputParam, MipiAndDsiLinkSequences) {
    struct Case {
        const char* id;
        int32_t pixelFormat;
        std::vector<std::string> formatSteps; // after the lane data word
    };
    // r formats a read line the way writeLine formats a write, so reads and writes can share one
    // expected list.
    auto r = [](uint32_t address, uint32_t value) {
        char line[40];
        std::snprintf(line, sizeof line, "R 0x%08X 0x%08X", address, value);
        return std::string(line);
    };
    auto w = writeLine;
    const std::vector<Case> cases{
        {"UO06",
         1,
         {w(0x10000060, 0x103224), w(0xB8000058, 0), r(0xB8000068, 0), w(0xB8000068, 1), w(0xB8000054, 0),
          w(0xB800005C, 0), w(0xB80000C0, 0x3F4C1), r(0x10000060, 0x103224)}},
        {"EO01",
         3,
         {w(0x10000060, 0x10322C), w(0xB8000058, 0), w(0xB8000054, 0xFFF000), w(0xB800005C, 0x400FF),
          r(0xB8000068, 0), w(0xB8000068, 1), w(0xB80000C0, 0x127088), w(0xB80000C4, 0x238000),
          w(0xB80000C8, 0x33F235), w(0xB80000CC, 0x3F446), r(0x10000060, 0x10322C)}},
        {"UO06",
         8,
         {w(0x10000060, 0x10322A), w(0xB8000058, 0), w(0xB8000054, 0), w(0xB800005C, 0), r(0xB8000068, 0),
          w(0xB8000068, 0), w(0xB80000C0, 0x3FC1), w(0xB80000C4, 0x3C400), r(0x10000060, 0x10322A)}},
        // A raw data type (bit 8) takes the path of the unknown formats.
        {"EO01",
         0x125,
         {w(0x10000060, 0x103225), w(0xB8000058, 0), r(0xB8000068, 0), w(0xB8000068, 0), w(0xB8000054, 0),
          w(0xB800005C, 0), w(0xB80000C0, 0x3F4C1), r(0x10000060, 0x103225)}},
        // DSI: RGB888 is data type 0x3E and sets bit 0 of 0xB8000068; the D-PHY tables follow.
        {"UP06", 1, {r(0xB8000068, 0), w(0x10000060, 0x10323E), w(0xB8000068, 1), w(0x10000074, 1)}},
        {"EP01", 2, {r(0xB8000068, 0), w(0x10000060, 0x10322C), w(0xB8000068, 0), w(0x10000074, 1)}},
    };
    for (const Case& c : cases) {
        openBoard(c.id);
        sTQXSettingInfo2 info = baseRecord();
        info.MIPILaneCount = 0x7FFFFFFF; // (count + 1) & 3 in unsigned arithmetic: 0
        info.MIPIContinuousClock = 1;
        info.LaneMap = 0x1032;
        info.VirtualChannel = 3;
        info.MIPIPixelFormat = c.pixelFormat;
        info.MIPIDSIVideoMode = 1;
        info.MIPIDataRate = 800.0;
        ASSERT_EQ(program(info, 4, 0), kTQXSuccess) << c.id;
        // Every case shares this prefix, from the write of 0 to 0xB800000C through the read and
        // write of 0x1000006C and the pulse of 1 and 0 on 0x10000000.
        std::vector<std::string> expected{w(0xB800000C, 0),        r(0x1000006C, 0), w(0x1000006C, 0x10),
                                          w(0x10000064, 0),        r(0x10000068, 0), r(0x10000000, 0),
                                          w(0x10000068, 0x032100), w(0x10000000, 1), w(0x10000000, 0)};
        expected.insert(expected.end(), c.formatSteps.begin(), c.formatSteps.end());
        const auto& trace = board_().trace;
        // The match is anchored on the first read of 0x1000006C and starts one line earlier; the
        // two checks make sure that start - 1 exists.
        const auto start = std::find(trace.begin(), trace.end(), r(0x1000006C, 0));
        ASSERT_NE(start, trace.begin()) << c.id;
        ASSERT_NE(start, trace.end()) << c.id;
        const auto from = start - 1;
        // Trimming to the lines that remain keeps a short trace from being read past its end, and
        // the equality check then reports the missing lines.
        const auto length = std::min(static_cast<std::ptrdiff_t>(expected.size()), trace.end() - from);
        const std::vector<std::string> actual(from, from + length);
        EXPECT_EQ(actual, expected) << c.id << " format " << c.pixelFormat;
    }
}

TEST_F(SetOutputParam, Kind2LinkWordLaneCounts) {
    // The lane bits in 0x10000040 are (count + 1) & 3 at bits 8-9. A count of 0 gives 1 and 2
    // gives 3, while 3 gives 0 and 0x7FFFFFFF + 1 = 0x80000000 also gives 0.
    for (const auto& [laneCount, laneBits] : std::vector<std::pair<int32_t, uint32_t>>{
             {0, 0x100}, {1, 0x200}, {2, 0x300}, {3, 0}, {0x7FFFFFFF, 0}}) {
        openBoard("SO03");
        sTQXSettingInfo2 info = baseRecord();
        info.MIPILaneCount = laneCount;
        info.MIPIPixelFormat = 4;
        ASSERT_EQ(program(info, 4, 0), kTQXSuccess);
        EXPECT_EQ(lastWrite(0x10000040), laneBits | 0x10u | (0x2Fu << 16)) << laneCount;
    }
}

TEST_F(SetOutputParam, DsiBoardWritesTheDphyTables) {
    openBoard("UP06");
    sTQXSettingInfo2 info = baseRecord();
    info.MIPIDataRate = 800.0;
    info.MIPIPixelFormat = 1;
    info.MIPIDSIVideoMode = 1;
    info.LaneMap = 0x3210;
    ASSERT_EQ(program(info, 4, 0), kTQXSuccess);
    // On the DSI board, format 1 gives data type 0x3E with the lane map from bit 8, and bit 0 of
    // 0xB8000068 is set.
    EXPECT_EQ(lastWrite(0x10000060), (0x3210u << 8) | 0x3E);
    EXPECT_EQ(lastWrite(0xB8000068), 1u);
    EXPECT_EQ(lastWrite(0x10000074), 1u);
    // Each of the four lane groups gets 0x188, the first data-lane word at 800 Mbps, and
    // 0x10000308 gets 0x41A, the third clock-lane word.
    for (uint32_t group : {0x10000200u, 0x10000240u, 0x10000280u, 0x100002C0u})
        EXPECT_EQ(lastWrite(group), 0x188u);
    EXPECT_EQ(lastWrite(0x10000308), 0x41Au);
}

TEST_F(SetOutputParam, RefusalsBeforeAnyTraffic) {
    openBoard("OO03");
    sTQXSettingInfo2 info = baseRecord();
    info.StructSize = 4412;
    // A struct size other than kTQXSettingInfo2Size is refused with kTQXSettingSizeIncorrect, and
    // no request reaches the board.
    EXPECT_EQ(program(info, 4, 0), kTQXSettingSizeIncorrect);
    EXPECT_TRUE(script->requests.empty());
    control->Close();
    info.StructSize = kTQXSettingInfo2Size;
    // After Close, the correct size gets kTQXNoDevice, again with no traffic.
    EXPECT_EQ(program(info, 4, 0), kTQXNoDevice);
    EXPECT_TRUE(script->requests.empty());
}

TEST_F(SetOutputParam, ExternalPixelClockSwitchesTheFirstSynthesiser) {
    openBoard("OO03");
    board_().registers[0x10000010] = 0x30002;
    // The presets show which bits the external-clock path changes: 0x1000001C keeps its high half,
    // so 0x12345678 becomes 0x12340000.
    board_().registers[0x1000001C] = 0x12345678;
    sTQXSettingInfo2 info = baseRecord();
    info.ExtSyncMode = 0x55;
    // Flags 0x80 | 0x10 select this path, and ExtSyncMode 0x55 is written unchanged to 0xB8000008.
    ASSERT_EQ(program(info, 4, 0, 0x80 | 0x10), kTQXSuccess);
    EXPECT_EQ(lastWrite(0x10000010), 0xC0003u);
    EXPECT_EQ(lastWrite(0x10000050), 1u);
    EXPECT_EQ(lastWrite(0x1000001C), 0x12340000u);
    EXPECT_EQ(lastWrite(0xB8000008), 0x55u);
}

TEST(SetParamForms, OlderFormsCheckOnly) {
    // A plain TEST has no fixture teardown, so this test closes and ends the library itself at its
    // end.
    auto script = initLibraryWith({FakeBoard{}});
    const uint32_t good[8] = {1, 0, 1, 1, 1, 1, 0, 1};
    EXPECT_EQ(TQXUSB30_SetParam2(0, good), kTQXUnopened);
    ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    script->clearLog();
    EXPECT_EQ(TQXUSB30_SetParam2(0, good), kTQXSuccess);
    // The fifth value 2 is refused, while 1 in that place is accepted.
    const uint32_t bad[8] = {1, 0, 1, 1, 2, 1, 0, 1};
    EXPECT_EQ(TQXUSB30_SetParam2(0, bad), kTQXParameterIncorrect);
    EXPECT_EQ(TQXUSB30_SetParam(0, good), kTQXUnopened);
    EXPECT_EQ(TQXUSB30_SetParam3(0, nullptr), kTQXParameterIncorrect);
    // None of the older forms sends a request to the board, whether it accepts or refuses.
    EXPECT_TRUE(script->requests.empty());
    TQXUSB30_Close(0);
    TQXUSB30_End();
}

} // namespace
} // namespace tqx::board::test
