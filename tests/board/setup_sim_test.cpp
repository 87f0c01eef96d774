// The library's set-up paths against simulated boards of each kind, checked in the board's trace:
// the status record's kind decoding and the output-parameter branch it drives, the sync input and the
// sync codes, the frame-run memory limit, the clock range bits and the lock retries.
#include "sim_support.h"

#include <cstdio>
#include <cstring>

namespace tqx::board::test {
namespace {

using tqx::boardsim::kindConfig;
using tqx::boardsim::TestBoards;

// This global environment runs before any test in the file, so no test here can reach a real USB
// board.
const auto* const kNoUsb = ::testing::AddGlobalTestEnvironment(new NoUsbBoards);

// One simulated board with a register trace, and the values written to an address as it traced them.
class TracedBoard {
public:
    // The boards start once, and then the server for board 0 is stopped and started again with a
    // trace path. The trace file name comes from the boards' temp directory, so it is known only
    // after the first start. If that first start failed, the restart is skipped.
    explicit TracedBoard(tqx::boardsim::BoardConfig config)
        : boards_(std::make_unique<TestBoards>(std::vector<tqx::boardsim::BoardConfig>{config})) {
        if (!boards_->ok())
            return;
        trace_ = boards_->tempFile("trace").string();
        config.tracePath = trace_;
        boards_->server(0).stop();
        restart_ = boards_->server(0).start(boards_->socketPath(0), config);
    }
    // A std::error_code is true when it holds an error, so ok() also needs the traced restart to
    // have returned none.
    [[nodiscard]] bool ok() const { return boards_->ok() && !restart_; }
    tqx::boardsim::SimulatedBoard& board() { return boards_->board(0); }

    // Returns, in trace order, the value of every W line for exactly this address. The prefix "W
    // 0x" with eight hex digits and a space is 13 characters long, so substr(13) is the written
    // value, parsed as hex: "W 0x1000000C 0x00000002" gives 2.
    std::vector<uint32_t> writesTo(uint32_t address) const {
        // 20 bytes hold the 13-character prefix and its terminator.
        char prefix[20];
        std::snprintf(prefix, sizeof prefix, "W 0x%08X ", address);
        std::vector<uint32_t> values;
        for (const std::string& line : fileLines(trace_))
            if (line.rfind(prefix, 0) == 0)
                values.push_back(static_cast<uint32_t>(std::stoul(line.substr(13), nullptr, 16)));
        return values;
    }
    // Counts the lines that start with "F ", which are the frame transfers the board traced.
    std::size_t frameWrites() const {
        std::size_t n = 0;
        for (const std::string& line : fileLines(trace_))
            n += line.rfind("F ", 0) == 0 ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<TestBoards> boards_;
    std::string trace_;
    // Stays empty when the first start failed, because the restart is then not attempted; ok()
    // still fails through boards_.
    std::error_code restart_;
};

// For each identification string, opens one board and checks the kind decoded into the status
// record and its fixed memory size.
TEST(StatusRecord, KindDecodingOfEveryIdentificationRule) {
    struct Row {
        const char* chars;
        uint32_t kind;
    };
    // First match wins: "SO" is kind 9 and "POK2" kind 3 here, unlike the control object's decoding.
    const std::vector<Row> rows{{"TQX1", 3},  {"SO03", 9}, {"I", 7},    {"OO03", 3},  {"POK2", 3},
                                {"POK3", 0},  {"UO06", 4}, {"UP06", 5}, {"EO01", 33}, {"EP01", 34},
                                {"DO01", 17}, {"OP01", 0}, {"ZZ", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chars);
        TestBoards boards({kindConfig(row.chars)});
        ASSERT_TRUE(boards.ok());
        // Declared after the boards, so it is destroyed first: hardware 0 is closed while its
        // simulator still answers.
        LibrarySession session;
        ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
        sBoardStatus status{};
        ASSERT_EQ(TQXUSB30_GetBoardStatus(0, &status), kTQXSuccess);
        EXPECT_EQ(status.boardKind, row.kind);
        EXPECT_EQ(status.memorySizeMB, 128u) << "the record always says 128";
    }
    // 'H' boards answer on the serial endpoints only.
    TestBoards boards({kindConfig("HMB")});
    ASSERT_TRUE(boards.ok());
    LibrarySession session;
    // The plain open is not used for this kind; its own entry point opens it.
    ASSERT_EQ(HMBUSB30_Open(), kTQXSuccess);
    sBoardStatus status{};
    ASSERT_EQ(TQXUSB30_GetBoardStatus(0, &status), kTQXSuccess);
    // Decodes to kind 0, the same as unmatched strings such as "ZZ".
    EXPECT_EQ(status.boardKind, 0u);
}

// The minimal output parameters shared by the SetParam3 tests. The clock width of 24 sits from bit
// 11 up, giving 24 << 11 = 49152, and busWord 3 is the value later expected at 0xB800006C.
sOutputParam3 smallParams() {
    sOutputParam3 p{};
    p.VSSP = p.VSSP2 = 100;
    p.VSPP = 900;
    p.DEPP = 64;
    p.DEPR = 16;
    p.modeFlags = 24u << 11; // 24-bit clock
    p.busWord = 3;
    return p;
}

// For each board kind, SetParam3 must write the timing select exactly once. The interface word,
// the bus word and the constant table must appear only for the rows that say so.
TEST(SetParam3, BranchFollowsTheStatusRecordsKind) {
    struct Row {
        const char* kind;
        uint32_t timingSelect; // 0x1000000C
        bool interfaceWord;    // 0x10000008 written (step 4, skipped for kinds 4, 5, 9, 33, 34)
        bool busWord;          // 0xB800006C (kinds below 17)
        bool constantTable;    // 0xB80000C0 (kinds 17 and above)
    };
    const std::vector<Row> rows{
        {"TQX-09", 2, true, true, false},       // "POK2": status kind 3
        {"TQX-03-MIPI", 2, false, true, false}, // "SO": status kind 9
        {"TQX-06", 2, false, true, false},      // kind 4
        {"RWP-01", 1, true, false, true},       // kind 17
        {"LZK-01", 2, false, false, true},      // kind 33
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        TracedBoard board(kindConfig(row.kind));
        ASSERT_TRUE(board.ok());
        LibrarySession session;
        ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
        const sOutputParam3 p = smallParams();
        ASSERT_EQ(TQXUSB30_SetParam3(0, &p), kTQXSuccess);
        // Exactly one write, so a repeated or skipped timing select both fail.
        EXPECT_EQ(board.writesTo(0x1000000C), std::vector<uint32_t>{row.timingSelect});
        // Only whether the write happened is checked, not its value.
        EXPECT_EQ(!board.writesTo(0x10000008).empty(), row.interfaceWord);
        EXPECT_EQ(board.writesTo(0xB800006C),
                  row.busWord ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
        const auto constants = board.writesTo(0xB80000C0);
        EXPECT_EQ(constants, row.constantTable ? std::vector<uint32_t>{0x137088} : std::vector<uint32_t>{});
        // Kinds 17 and above pulse bit 23 of 0xB8000060 at the end.
        const std::vector<uint32_t> pulsed{64, 64 | (1u << 23), 64};
        EXPECT_EQ(board.writesTo(0xB8000060), row.constantTable ? pulsed : std::vector<uint32_t>{64});
    }
}

// Seeds 0xB8000008 with 0xF0F, then checks the single read-modify-write that SetParam3 makes to
// it, with sync input off and then on.
TEST(SetParam3, SyncInputSelectsTheExternalSyncBits) {
    for (uint32_t syncInput : {0u, 1u}) {
        SCOPED_TRACE(syncInput);
        TracedBoard board(kindConfig("TQX-03"));
        ASSERT_TRUE(board.ok());
        LibrarySession session;
        ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
        // A seed with many bits set shows which bits the library keeps and which it changes.
        ASSERT_EQ(TQXUSB30_WriteReg(0, 0xB8000008, 4, 0xF0F), kTQXSuccess);
        sOutputParam3 p = smallParams();
        p.syncInput = syncInput;
        ASSERT_EQ(TQXUSB30_SetParam3(0, &p), kTQXSuccess);
        // Worked through: with sync input, 0xF0F loses bit 0 and gains 0x32, giving 0xF3E. Without
        // it, bits 0, 1, 4 and 5 are cleared, giving 0xF0C.
        const uint32_t expected = syncInput != 0 ? (0xF0Fu & ~1u) | 0x32u : 0xF0Fu & ~0x33u;
        // The seed write comes first in the trace, followed by the library's one write.
        EXPECT_EQ(board.writesTo(0xB8000008), (std::vector<uint32_t>{0xF0F, expected}));
    }
}

// Zeroing the record first leaves every field not set here at 0, including SavEavFlag. ExtSyncMode
// 0x312 differs from the seeded 0xF0F, so a load of the sync mode is easy to spot in the trace.
sTQXSettingInfo2 smallTiming() {
    sTQXSettingInfo2 info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = kTQXSettingInfo2Size;
    info.ClockSize = 24;
    info.VSSP = 1000;
    info.VSPP = 1000;
    info.DEPP = 64;
    info.DEPR = 64;
    info.ExtSyncMode = 0x312;
    return info;
}

// Flag bit 0 chooses the sync-input word in the same way as syncInput does for SetParam3. Flags 1
// and 0x10 both add a third write carrying ExtSyncMode, while flags 0 does not.
TEST(SetOutputParam, OutputFlagBitZeroDrivesTheSyncInputStepAndLoadsTheSyncMode) {
    const ShortWaits waits;
    struct Row {
        uint32_t flags;
        bool syncInput;
        bool extSyncMode;
    };
    for (const Row& row : std::vector<Row>{{0, false, false}, {1, true, true}, {0x10, false, true}}) {
        SCOPED_TRACE(row.flags);
        TracedBoard board(kindConfig("TQX-03"));
        ASSERT_TRUE(board.ok());
        ControlObject control(CreateTQXControlMin());
        ASSERT_EQ(control->Open(0), kTQXSuccess);
        ASSERT_EQ(control->WriteReg(0xB8000008, 0xF0F), kTQXSuccess);
        sTQXSettingInfo2 info = smallTiming();
        const int32_t format[2] = {4, 0};
        ASSERT_EQ(control->SetOutputParam(&info, format, row.flags), kTQXSuccess);
        // This is the same word as in the SetParam3 sync test: 0xF3E when bit 0 is set and 0xF0C
        // otherwise.
        std::vector<uint32_t> expected{0xF0F, row.syncInput ? (0xF0Fu & ~1u) | 0x32u : 0xF0Fu & ~0x33u};
        if (row.extSyncMode)
            expected.push_back(0x312);
        EXPECT_EQ(board.writesTo(0xB8000008), expected);
    }
}

// With SavEavFlag set, the eight sync codes go to eight consecutive words at a base that depends
// on the kind, and nothing goes to the other base.
TEST(SetOutputParam, SyncCodesGoToTheKindsBase) {
    const ShortWaits waits;
    for (const auto& [kind, base] : std::vector<std::pair<const char*, uint32_t>>{
             {"RWP-01", 0xB80003E0}, {"TQX-03", 0xB80000E0}, {"TQX-09", 0xB80000E0}}) {
        SCOPED_TRACE(kind);
        TracedBoard board(kindConfig(kind));
        ASSERT_TRUE(board.ok());
        ControlObject control(CreateTQXControlMin());
        ASSERT_EQ(control->Open(0), kTQXSuccess);
        sTQXSettingInfo2 info = smallTiming();
        info.SavEavFlag = 1;
        info.Eav1_4_Val = 0x11112222;
        info.Sav1_4_Val = 0x33334444;
        info.Eav2_4_Val = 0x55556666;
        info.Sav2_4_Val = 0x77778888;
        info.Eav3_4_val = 0x1234ABCD;
        info.Sav3_4_val = 0x0000FFFF;
        info.Eav4_4_val = 0x7FFF0001;
        info.Sav4_4_val = 0x00010000;
        const int32_t format[2] = {4, 0};
        ASSERT_EQ(control->SetOutputParam(&info, format, 0), kTQXSuccess);
        // The order is Eav1, Sav1, Eav2, Sav2 and so on, matching the addresses base + 4 × i.
        const uint32_t codes[8] = {0x11112222, 0x33334444, 0x55556666, 0x77778888,
                                   0x1234ABCD, 0x0000FFFF, 0x7FFF0001, 0x00010000};
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(board.writesTo(base + 4 * i),
                      (std::vector<uint32_t>{codes[i] & 0xFFFF, (codes[i] >> 16) | 0x100000}))
                << i;
        // Only the first word of the other kind's base is checked.
        const uint32_t other = base == 0xB80003E0 ? 0xB80000E0 : 0xB80003E0;
        EXPECT_TRUE(board.writesTo(other).empty());
    }
}

TEST(SendFrames, MemoryLimitAllowsTwentyBytesOver) {
    // (memory - start) < total - 20 is refused: on a 128 MiB board from 127 MiB, total 1 MiB + 20 fits.
    for (const auto& [total, result] : std::vector<std::pair<uint32_t, uint32_t>>{
             {(1u << 20) + 20, kTQXSuccess}, {(1u << 20) + 21, kTQXOverMemorySize}}) {
        SCOPED_TRACE(total);
        TracedBoard board(kindConfig("TQX-03"));
        ASSERT_TRUE(board.ok());
        ControlObject control(CreateTQXControlMin());
        ASSERT_EQ(control->Open(0), kTQXSuccess);
        std::vector<uint8_t> slot(1u << 20, 0x5A);
        // Worked: from 127 MiB on a 128 MiB board, 1048576 bytes are left. A total of 1048596
        // gives 1048576 < 1048576, which is false, so it is accepted. A total of 1048597 gives
        // 1048576 < 1048577, so it is refused.
        const sFrameRun run{slot.data(), total, 1, 127u << 20, 1u << 20, 4096, 0, {0, 0}, 20};
        EXPECT_EQ(control->SendFrames(&run), result);
        // A successful run leaves one frame line, and a refused run leaves none.
        EXPECT_EQ(board.frameWrites(), result == kTQXSuccess ? 1u : 0u);
        EXPECT_EQ(board.writesTo(0x70000204).empty(), result != kTQXSuccess) << "refused before any traffic";
    }
}

// For both kinds, ConfigurePll must put the range of the requested frequency into the low two bits
// of 0x1000006C and keep the other bits.
TEST(ConfigurePll, FrequencyRangeBitsOfEveryRange) {
    const ShortWaits waits;
    struct Row {
        int32_t p0, p1; // f = 20 x p0 / p1 MHz
        uint32_t range;
    };
    // The rows sit on the range boundaries: 20 and 24 MHz give 3; 25, 40 and 49 give 2; 50 and 99
    // give 1; 100 and 300 give 0.
    const std::vector<Row> rows{{1, 1, 3}, {6, 5, 3},   {5, 4, 2}, {2, 1, 2}, {49, 20, 2},
                                {5, 2, 1}, {99, 20, 1}, {5, 1, 0}, {15, 1, 0}};
    for (const char* kind : {"TQX-06", "LZK-01 DSI"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(20.0 * row.p0 / row.p1));
            auto config = kindConfig(kind);
            config.speed = 100.0;
            TracedBoard board(config);
            ASSERT_TRUE(board.ok());
            ControlObject control(CreateTQXControlMin());
            ASSERT_EQ(control->Open(0), kTQXSuccess);
            // A positive board type shows that the open found a supported kind before the clock is
            // set.
            ASSERT_GT(control->GetBoardType(), 0);
            ASSERT_EQ(control->WriteReg(0x1000006C, 0xF2), kTQXSuccess); // other bits stay
            // Only the first five of the sixteen values are given; the rest are zero.
            const int32_t values[16] = {row.p0, row.p1, 1, 1, 1};
            EXPECT_EQ(control->ConfigurePll(values), kTQXSuccess);
            // With the seed 0xF2, only the low two bits change: range 1 gives 0xF1 and range 3
            // gives 0xF3.
            EXPECT_EQ(board.board().peekRegister(0x1000006C), 0xF0u | row.range);
        }
    }
}

// Each lock attempt writes the kind's reset value and then 0x10 to 0x10000010. ConfigurePll gives
// up with an internal error after nine attempts, so the number of write pairs is the number of
// attempts.
TEST(ConfigurePll, LockRetriesUpToTheNinthAttempt) {
    const ShortWaits waits;
    struct Row {
        const char* kind;
        uint32_t control; // the value that holds the synthesiser in reset at each attempt
        int locksAt;
        uint32_t result;
        std::size_t attempts;
    };
    // A board that locks only at attempt 10 is past the last attempt, so the run stops after nine.
    const std::vector<Row> rows{{"TQX-09", 1, 7, kTQXSuccess, 7},
                                {"RWP-01", 1, 9, kTQXSuccess, 9},
                                {"RWP-01", 1, 10, kTQXInternalError, 9},
                                {"TQX-06", 0x11, 7, kTQXSuccess, 7},
                                {"TQX-06 DSI", 0x11, 10, kTQXInternalError, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " locks at " + std::to_string(row.locksAt));
        auto config = kindConfig(row.kind);
        config.speed = 100.0;
        config.faults.pllLockAttempt = row.locksAt;
        TracedBoard board(config);
        ASSERT_TRUE(board.ok());
        ControlObject control(CreateTQXControlMin());
        ASSERT_EQ(control->Open(0), kTQXSuccess);
        ASSERT_GT(control->GetBoardType(), 0);
        const int32_t values[16] = {30, 4, 1, 1, 1}; // 150 MHz
        EXPECT_EQ(control->ConfigurePll(values), row.result);
        std::vector<uint32_t> expected;
        // Two writes per attempt, so nine attempts make eighteen expected values.
        for (std::size_t i = 0; i < row.attempts; ++i) {
            expected.push_back(row.control);
            expected.push_back(0x10);
        }
        EXPECT_EQ(board.writesTo(0x10000010), expected);
        // Only the MIPI kinds ask the board; the others always count as locked.
        EXPECT_EQ(control->IsClockLocked(), row.control == 1 || row.result == kTQXSuccess ? 1 : 0);
    }
}

} // namespace
} // namespace tqx::board::test
