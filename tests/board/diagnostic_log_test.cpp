// The diagnostic log: off unless switched on, one line per failure and layer with its context.
#include "board/library/library_state.h"
#include "board/log/diagnostic_log.h"
#include "fake_board.h"

#include "TQX09USB30/TQXUSB30.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

namespace tqx::board::test {
namespace {

// Collects every diagnostic line through the sink; the mutex guards the vector from whichever
// thread logs, and take() hands the lines over and empties them.
struct DiagnosticLog : ::testing::Test {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::shared_ptr<Script> script;

    void SetUp() override {
        diag::setSink([this](std::string_view line) {
            const std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
        // Each test runs against one default board opened as index 0.
        script = initLibraryWith({FakeBoard{}});
        ASSERT_EQ(TQXUSB30_Open(0), kTQXSuccess);
    }
    void TearDown() override {
        TQXUSB30_Close(0);
        TQXUSB30_End();
        // Configuration and sink are reset, so tests that follow run with logging off.
        diag::configure("");
        diag::setSink({});
    }
    std::vector<std::string> take() {
        const std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
};

TEST_F(DiagnosticLog, AFailedTransferIsLoggedOncePerSwitchedOnLayerWithItsContext) {
    const std::string transport =
        "tqx transport error: bulk write to endpoint 0x01, request of 24 bytes took 0 "
        "(0 of 24 sent before): result 0xE0000005 (Input/output error)";
    const std::string protocol =
        "tqx protocol error: register write at 0xB8000010, 4 bytes: result 0xE0000005 (Input/output error)";
    struct Case {
        const char* settings;
        std::vector<std::string> expected;
    };
    // Each case switches layers on or off, then makes one write fail. The expected lines show that
    // a layer logs at any threshold up to error, that "*" and a bare level cover both layers, and
    // that "off" silences one layer. When the text holds an unknown level, word or category,
    // nothing is logged at all.
    const Case cases[] = {
        {"", {}},
        {"transport:debug", {transport}},
        {"protocol:error", {protocol}},
        {"transport:debug,protocol:debug", {transport, protocol}},
        {"*:warn", {transport, protocol}},
        {"debug", {transport, protocol}},
        {"transport:off,protocol:info", {protocol}},
        {"transport:loud,nonsense,flash:debug", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        diag::configure(c.settings);
        // The scripted failure applies to the next bulkWrite only, so each case sees exactly one
        // failing transfer, reported as TQXOsError(EIO).
        script->failNextWrite = EIO;
        EXPECT_EQ(TQXUSB30_WriteReg(0, 0xB8000010, 4, 1), TQXOsError(EIO));
        EXPECT_EQ(take(), c.expected);
    }
}

TEST_F(DiagnosticLog, SuccessIsQuietAndTheThresholdKeepsLowerLevelsOut) {
    diag::configure("transport:debug,protocol:debug");
    uint32_t value = 0;
    EXPECT_EQ(TQXUSB30_ReadReg(0, 0x080000D0, 4, &value), kTQXSuccess);
    EXPECT_TRUE(take().empty());

    // With protocol at warn, the info line is dropped and the warning is formatted printf-style
    // behind the "tqx protocol warning: " prefix.
    diag::configure("protocol:warn");
    diag::log(diag::Category::Protocol, diag::Level::Info, "below the threshold");
    diag::log(diag::Category::Protocol, diag::Level::Warning, "at %s", "the threshold");
    EXPECT_EQ(take(), std::vector<std::string>{"tqx protocol warning: at the threshold"});
}

} // namespace
} // namespace tqx::board::test
