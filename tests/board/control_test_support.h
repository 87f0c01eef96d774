// A control object over the scripted board, and helpers to read its register trace.
#pragma once

#include "TQX09USB30/TQXControlMin.h"
#include "board/library/board_wait.h"
#include "fake_board.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tqx::board::test {

// Deleter for ControlPtr that hands the object back through its own Release() instead of deleting
// it.
struct ReleaseControl {
    void operator()(CTQXControlMin* control) const { control->Release(); }
};
using ControlPtr = std::unique_ptr<CTQXControlMin, ReleaseControl>;

// Formats a line exactly like the board's write trace, e.g. writeLine(0x10, 1) gives "W 0x00000010
// 0x00000001", so tests can compare it with writes().
inline std::string writeLine(uint32_t address, uint32_t value) {
    char line[40];
    std::snprintf(line, sizeof line, "W 0x%08X 0x%08X", address, value);
    return line;
}

// Control object with one open board of the given identification; the library's waits run 100x faster.
struct ControlFixture : ::testing::Test {
    ControlPtr control;
    std::shared_ptr<Script> script;

    void SetUp() override { setBoardWaitScale(0.01); }
    // The control is released before the wait scale goes back to 1.0, so later tests wait at
    // normal speed.
    void TearDown() override {
        control.reset();
        setBoardWaitScale(1.0);
    }
    // The identified board is put in front of the extra boards, so it is board 0: the one Open(0)
    // opens and board_() reads.
    void openBoard(const std::string& id, std::vector<FakeBoard> more = {}) {
        control.reset(CreateTQXControlMin());
        ASSERT_NE(control, nullptr);
        FakeBoard board;
        board.setIdentification(id);
        more.insert(more.begin(), board);
        script = initLibraryWith(std::move(more));
        ASSERT_EQ(control->Open(0), kTQXSuccess);
        // Traces and the request log are cleared after Open, so they hold only what the test
        // itself causes.
        board_().trace.clear();
        script->clearLog();
    }
    FakeBoard& board_() { return script->boards.at(0); }
    std::vector<std::string> writes() { return board_().writeTrace(); }
    std::vector<uint32_t> valuesWrittenTo(uint32_t address) {
        std::vector<uint32_t> values;
        char prefix[20];
        std::snprintf(prefix, sizeof prefix, "W 0x%08X ", address);
        // Keeps lines that start with this address's prefix; the value begins at character 13,
        // after "W 0x", eight hex digits and a space, so "W 0x00000010 0x00000001" yields 1.
        for (const std::string& line : board_().trace)
            if (line.rfind(prefix, 0) == 0)
                values.push_back(static_cast<uint32_t>(std::stoul(line.substr(13), nullptr, 16)));
        return values;
    }
    std::optional<uint32_t> lastWrite(uint32_t address) {
        const auto values = valuesWrittenTo(address);
        if (values.empty())
            return std::nullopt;
        return values.back();
    }
    void clearTrace() {
        board_().trace.clear();
        script->clearLog();
    }
};

} // namespace tqx::board::test
