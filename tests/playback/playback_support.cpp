// Helpers for the playback tests.
#include "playback_support.h"

#include <cstdlib>
#include <fstream>

namespace tqx::playback::test {

namespace {
// Keeps real USB boards out of the tests: no vendor:product pair matches.
struct NoUsbBoards : ::testing::Environment {
    void SetUp() override { ::setenv("TQX_USB_IDS", "ffff:fffe", 1); }
};
const auto* const kNoUsb = ::testing::AddGlobalTestEnvironment(new NoUsbBoards);
} // namespace

ControlPtr openFirstBoard() {
    ControlPtr control(CreateTQXControlMin());
    EXPECT_NE(control, nullptr);
    int32_t count = 0;
    EXPECT_EQ(control->EnumDevices(&count), 1u);
    EXPECT_EQ(control->Open(control->GetDeviceID(0)), 1u);
    return control;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tqx::playback::test
