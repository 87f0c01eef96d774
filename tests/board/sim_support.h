// Helpers for tests against simulated boards: the library over TQX_BOARD_SIM, trace lines, processes.
#pragma once

#include "TQX09USB30/TQXControlMin.h"
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/board_wait.h"
#include "boardsim/test_boards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tqx::board::test {

inline tqx::boardsim::BoardConfig withTrace(tqx::boardsim::BoardConfig config, const std::string& path) {
    config.tracePath = path;
    return config;
}

// Lines of a trace or log file.
inline std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> writeLines(const std::string& path) {
    std::vector<std::string> lines;
    for (const std::string& line : fileLines(path))
        if (!line.empty() && line[0] == 'W')
            lines.push_back(line);
    return lines;
}

// Keeps real USB boards out of the tests: no vendor:product pair matches.
struct NoUsbBoards : ::testing::Environment {
    void SetUp() override { ::setenv("TQX_USB_IDS", "ffff:fffe", 1); }
};

// The library initialised for the lifetime of the object; hardware 0 closed at the end.
struct LibrarySession {
    LibrarySession() { TQXUSB30_Init(); }
    ~LibrarySession() {
        TQXUSB30_Close(0);
        TQXUSB30_End();
    }
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;
};

// Library waits 100 times shorter for the lifetime of the object (also when an assertion ends a test).
struct ShortWaits {
    ShortWaits() { setBoardWaitScale(0.01); }
    ~ShortWaits() { setBoardWaitScale(1.0); }
    ShortWaits(const ShortWaits&) = delete;
    ShortWaits& operator=(const ShortWaits&) = delete;
};

struct ReleaseControlObject {
    void operator()(CTQXControlMin* control) const { control->Release(); }
};
using ControlObject = std::unique_ptr<CTQXControlMin, ReleaseControlObject>;

} // namespace tqx::board::test
