// Register scripts: the parser's table of lines and their effects, long lines, and a failed write
// ending the run; the dump layout of the debug dialog.
#include "register_debug.h"
#include "register_script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tqx::playback::test {
namespace {

using Kind = RegisterScriptLine::Kind;

RegisterScriptLine write(uint32_t address, uint32_t value) {
    return {Kind::Write, 0, address, value};
}
RegisterScriptLine wait(uint32_t ms) {
    return {Kind::Wait, ms, 0, 0};
}
const RegisterScriptLine skip{};

TEST(RegisterScript, LinesAndTheirEffects) {
    const std::pair<const char*, RegisterScriptLine> cases[] = {
        {"0 10000010 00000001", write(0x10000010, 1)},
        {"0,1000001c,123", write(0x1000001C, 0x123)},
        {"0,1000001C,123\r\n", write(0x1000001C, 0x123)},       // lower-cased, line end cut
        {"0\t, 20000000 ,\tff extra", write(0x20000000, 0xFF)}, // text after the third field is not read
        {"0,1000001c,0x123", skip},                             // x is not hexadecimal
        {"10000010 1", skip},                                   // no third field
        {"0 10000010 1,2", skip},                               // the value ends only at a tab or a space
        {"g 10000010 1", skip},                                 // first field not hexadecimal
        {"0 1000001g 1", skip},
        {"wait 100", wait(100)},
        {"WT,25", wait(25)},
        {"wa 7", wait(7)}, // compared over the field's length
        {"wait", skip},    // nothing after the first field
        {"# 0 10000010 1", skip},
        {"; 0 10000010 1", skip},
        {"0 10000010 1 # a comment later in the line", write(0x10000010, 1)},
        {"", skip},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(parseRegisterScriptLine(line), expected) << line;
}

TEST(RegisterScript, LongLinesAreReadIn255CharacterPieces) {
    const std::string longLine = std::string(300, ' ') + "\n0 1 2\n";
    const std::vector<std::string> lines = registerScriptLines(longLine);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[2], "0 1 2\n");
}

class Recorder final : public RegisterScriptTarget {
public:
    bool writeRegister(uint32_t address, uint32_t value) override {
        writes.emplace_back(address, value);
        return address != failAt;
    }
    void sleepMs(uint32_t ms) override { waits.push_back(ms); }
    uint32_t failAt = 0xFFFFFFFF;
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    std::vector<uint32_t> waits;
};

TEST(RegisterScript, RunsInOrderAndStopsAtTheFirstFailedWrite) {
    const char* script = "# setup\n0 10 1\nwait 5\n0 20 2\n0 30 3\n";
    Recorder all;
    EXPECT_TRUE(runRegisterScript(script, all));
    EXPECT_EQ(all.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{0x10, 1}, {0x20, 2}, {0x30, 3}}));
    EXPECT_EQ(all.waits, std::vector<uint32_t>{5});
    Recorder failing;
    failing.failAt = 0x20;
    EXPECT_FALSE(runRegisterScript(script, failing));
    EXPECT_EQ(failing.writes.size(), 2u);
}

TEST(RegisterDump, FourWordsALineTrailingBlanksTrimmed) {
    EXPECT_EQ(formatDump({1, 0xABCDEF12, 3, 4, 5}), " 00000001 ABCDEF12 00000003 00000004\r\n 00000005");
    EXPECT_EQ(formatDump({1, 2, 3, 4}), " 00000001 00000002 00000003 00000004");
    EXPECT_EQ(formatDump({}), "");
}

} // namespace
} // namespace tqx::playback::test
