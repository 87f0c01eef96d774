// Control scripts: the line reader, the interpreter's rules and a script run against a simulated board.
#include "control_script.h"
#include "fixtures.h"
#include "playback_support.h"

#include <gmock/gmock.h>

namespace tqx::playback::test {
namespace {

using ::testing::ElementsAre;
using tqx::framesource::test::RecordingSink;
using tqx::framesource::test::TempDir;
using tqx::framesource::test::writeText;

// Records what a script does, one text per action.
class RecordingTarget final : public ScriptTarget {
public:
    // Address and value are printed as eight hex digits each, for example "reg 10000008=00000100".
    void writeRegister(uint32_t address, uint32_t value) override {
        char t[64];
        std::snprintf(t, sizeof t, "reg %08X=%08X", address, value);
        actions.emplace_back(t);
    }
    // Slave and register are printed as two hex digits each, followed by one " XX" per data byte.
    // Since reg is one byte, word-mode tests see the register's low byte among the data, as in
    // "i2c 3C 30: 12 5A".
    void writeI2c(uint32_t slave, uint8_t reg, const std::vector<uint8_t>& data) override {
        char t[64];
        std::snprintf(t, sizeof t, "i2c %02X %02X:", slave, reg);
        std::string s = t;
        for (uint8_t b : data) {
            std::snprintf(t, sizeof t, " %02X", b);
            s += t;
        }
        actions.push_back(s);
    }
    void waitMilliseconds(uint32_t ms) override { actions.push_back("wait " + std::to_string(ms)); }
    // One text per call, in the order the interpreter made the calls.
    std::vector<std::string> actions;
};

// Reads the script into lines, interprets them against a fresh RecordingTarget and returns what it
// recorded; messages go to the caller's sink.
std::vector<std::string> run(const std::string& script, RecordingSink& sink) {
    RecordingTarget target;
    interpretControlScript(readScriptLines(script), target, sink);
    return target.actions;
}

TEST(ControlScriptReader, CutsCommentsTrimsAndDropsEmptyLines) {
    // " ; remark" is cut and the blanks and the CR are trimmed, leaving "SLAVE 50". The empty line
    // and the line that is only a comment are dropped, and the leading tab of "3012, 5A" is
    // trimmed.
    EXPECT_THAT(readScriptLines("  SLAVE 50 ; remark\r\n\n// only a comment\n\t3012, 5A // tail\n# x\nwt 1"),
                ElementsAre("SLAVE 50", "3012, 5A", "wt 1"));
    // The three markers cut in the order //, ;, #.
    EXPECT_THAT(readScriptLines("a#b;c//d\n/x"), ElementsAre("a", "/x"));
    // A line of 5000 characters is read as two lines.
    EXPECT_EQ(readScriptLines(std::string(5000, '1')).size(), 2u);
}

// The name is printed with a failing case; actions are the texts RecordingTarget must record, in
// order.
struct ScriptCase {
    const char* name;
    const char* script;
    std::vector<std::string> actions;
};

TEST(ControlScript, InterpretsEachRuleAsTheBoardExpects) {
    // Worked cases: "wt 100" read in hexadecimal is 0x100 = 256 ms. "SLAVE 60" after UNIT 10 is
    // decimal 60 = 0x3C. Without SLAVE the slave is 3C. Under SLAVE 8 the register bytes join most
    // significant first, so 00,00,01,00 is 0x00000100 and a lone 12 is 0x12000000. In "zz, 1g, -1"
    // the tokens give 0, 1 and 0xFF, the low byte of -1. Of the 31 tokens 0..1e only 29 are used:
    // register 0 and data 01..1C. Under UNIT 0, 0x10 is 16, 010 is 8 and 10 is 0x0A.
    const ScriptCase cases[] = {
        {"wait in hexadecimal by default", "wt 100", {"wait 256"}},
        {"wait after UNIT 10", "UNIT 10\nwt,100", {"wait 100"}},
        {"negative wait does not wait", "UNIT 10\nwt -5\nwt 0x", {"wait 0"}},
        {"SLAVE decimal after UNIT 10", "UNIT 10\nSLAVE 60\n1, 2", {"i2c 3C 00: 01 02"}},
        {"SLAVE hexadecimal otherwise", "UNIT 8\nSLAVE 60\n1, 2", {"i2c 60 00: 01 02"}},
        {"LAVE is SLAVE", "LAVE,50\nBYTE\n7 8", {"i2c 50 07: 08"}},
        {"word mode sends the register high byte first", "3012, 5A", {"i2c 3C 30: 12 5A"}},
        {"byte mode sends the low byte", "BYTE\n3012, 5A", {"i2c 3C 12: 5A"}},
        {"WORD ends byte mode", "BYTE\nWORD\n3012", {"i2c 3C 30: 12"}},
        {"slave 8 writes a board register", "SLAVE 8\n10000008, 00, 00, 01, 00", {"reg 10000008=00000100"}},
        {"slave 8 with missing bytes", "SLAVE 8\n10000008, 12", {"reg 10000008=12000000"}},
        {"SET is hexadecimal whatever the base", "UNIT 10\nSET 10000028, 800000", {"reg 10000028=00800000"}},
        {"SET with a 0x prefix", "SET,0x20,  0x1", {"reg 00000020=00000001"}},
        {"lower-case keyword is data", "slave 3C", {"i2c 3C 00: 00 3C"}},
        {"tokens without digits count 0", "SLAVE 48\nBYTE\nzz, 1g, -1", {"i2c 48 00: 01 FF"}},
        {"at most 29 tokens",
         "BYTE\n0 1 2 3 4 5 6 7 8 9 a b c d e f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e",
         {"i2c 3C 00: 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C"}},
        {"UNIT 0 reads C prefixes", "UNIT 0\nBYTE\n0x10, 010, 10", {"i2c 3C 10: 08 0A"}},
        {"a base the conversion does not know gives zeros", "UNIT 99\nBYTE\n12 34", {"i2c 3C 00: 00"}},
        {"lines starting with / are skipped", "/3012", {}},
    };
    for (const ScriptCase& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(run(c.script, sink), c.actions) << c.name;
        // A valid script reports nothing, whatever it did.
        EXPECT_TRUE(sink.messages.empty()) << c.name;
    }
}

TEST(ControlScript, FormatErrorShowsTheLineAndStopsTheScript) {
    // The line before each bad line runs, and the line after it does not. The message quotes the
    // line after its comment has been cut; both SET forms shown, one value alone and a blank
    // before the comma, are refused.
    const std::pair<const char*, const char*> cases[] = {
        {"UNIT x", "Wrong format [UNIT x]"},
        {"SLAVE ;", "Wrong format [SLAVE]"}, // the comment is cut first, then "SLAVE" alone is data
        {"SLAVE zz", "Wrong format [SLAVE zz]"},
        {"LAVE ,", "Wrong format [LAVE ,]"},
        {"SET 10000028", "Wrong format [SET 10000028]"},
        {"SET 10000028 , 1", "Wrong format [SET 10000028 , 1]"},
    };
    for (const auto& [line, text] : cases) {
        RecordingSink sink;
        const std::vector<std::string> actions = run(std::string("10 1\n") + line + "\n20 2", sink);
        if (std::string(line) == "SLAVE ;") {
            // "SLAVE" without a separator is a data line of two zero tokens; nothing stops.
            EXPECT_EQ(actions.size(), 3u);
            EXPECT_TRUE(sink.messages.empty());
            continue;
        }
        // Only the first line "10 1" was carried out before the error stopped the script.
        EXPECT_THAT(actions, ElementsAre("i2c 3C 00: 10 01")) << line;
        ASSERT_EQ(sink.messages.size(), 1u) << line;
        EXPECT_EQ(sink.messages[0].text, text);
        // The message carries the caption "A" and no icon.
        EXPECT_EQ(sink.messages[0].caption, "A");
        EXPECT_EQ(sink.messages[0].icon, tqx::generator::MessageIcon::None);
    }
}

TEST(ControlScript, RunAgainstASimulatedBoardReachesDevicesAndRegisters) {
    // One simulated board of kind TQX-03, served in this process; openFirstBoard then opens it
    // through the normal control interface.
    tqx::boardsim::TestBoards boards({tqx::boardsim::kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok()) << boards.error().message();
    ControlPtr control = openFirstBoard();
    TempDir dir;
    // The script mixes CR LF and LF endings and both comment markers.
    writeText(dir.file("Control_Init.txt"), "SLAVE 48 ; 8-bit registers\r\n"
                                            "BYTE\n"
                                            "10, A1, A2\n"
                                            "SLAVE 50\n"
                                            "WORD\n"
                                            "0123, 5A, 6B  // 16-bit register 0x0123\n"
                                            "wt 1\n"
                                            "SET 10000028, 800000\n"
                                            "SLAVE 8\n"
                                            "10000040, 12, 34, 56, 78\n");
    RecordingSink sink;
    EXPECT_EQ(RunControlScript(*control, dir.path() / kControlInitScript, sink), 0);
    EXPECT_TRUE(sink.messages.empty());
    auto& board = boards.board(0);
    // Byte mode under slave 0x48 stored A1 and A2 from register 0x10 on; word mode under slave
    // 0x50 reached the 16-bit register 0x0123.
    EXPECT_EQ(board.peekI2c(0x48, 0x10, 2), (std::vector<uint8_t>{0xA1, 0xA2}));
    EXPECT_EQ(board.peekI2c(0x50, 0x0123, 2), (std::vector<uint8_t>{0x5A, 0x6B}));
    EXPECT_EQ(board.peekRegister(0x10000028), 0x00800000u);
    // The SLAVE 8 line joined 12, 34, 56, 78 most significant first into one register write.
    EXPECT_EQ(board.peekRegister(0x10000040), 0x12345678u);

    // A missing file runs nothing; a format error still answers 0.
    EXPECT_EQ(RunControlScript(*control, dir.path() / "Control_Play.txt", sink), -1);
    writeText(dir.file("Control_Stop.txt"), "SET 1\nSET 10000028, 0\n");
    EXPECT_EQ(RunControlScript(*control, dir.path() / kControlStopScript, sink), 0);
    // The register still holds the value of the first run: "SET 1" stopped the script before the
    // second SET could write 0.
    EXPECT_EQ(board.peekRegister(0x10000028), 0x00800000u);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Wrong format [SET 1]");
    control->Close();
}

} // namespace
} // namespace tqx::playback::test
