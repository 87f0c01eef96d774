// Helpers for the playback tests: simulated boards without real USB boards, an opened control object.
#pragma once

#include "TQX09USB30/TQXControlMin.h"
#include "boardsim/test_boards.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tqx::playback::test {

struct ReleaseControl {
    void operator()(CTQXControlMin* control) const { control->Release(); }
};
using ControlPtr = std::unique_ptr<CTQXControlMin, ReleaseControl>;

// A control object with member 0 of TQX_BOARD_SIM open (fails the test otherwise).
ControlPtr openFirstBoard();

// Lines of a text file (trace, output log).
std::vector<std::string> fileLines(const std::string& path);

} // namespace tqx::playback::test
