// Simulated boards for tests of any subsystem: temporary sockets and TQX_BOARD_SIM.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "boardsim/board_config.h"
#include "boardsim/simulator_server.h"

namespace tqx::boardsim {

// Starts one in-process simulated board per configuration, each on a socket in a fresh temporary
// folder, and points TQX_BOARD_SIM at them (colon-separated, in order) for its lifetime; the old
// value of TQX_BOARD_SIM comes back and the folder is removed on destruction.
//
//     tqx::boardsim::TestBoards boards({tqx::boardsim::kindConfig("TQX-06")});
//     ASSERT_TRUE(boards.ok()) << boards.error().message();
//     ... code under test enumerates member index 0 ...
//     boards.board(0).peekRegister(0x10000064);
//
// Thread contract: construct and destroy on one thread; board(i) is usable from any thread.
class TestBoards {
public:
    explicit TestBoards(std::vector<BoardConfig> configs, bool setEnvironment = true);
    ~TestBoards();
    TestBoards(const TestBoards&) = delete;
    TestBoards& operator=(const TestBoards&) = delete;

    [[nodiscard]] bool ok() const { return !error_; }
    [[nodiscard]] std::error_code error() const { return error_; }
    [[nodiscard]] std::size_t size() const { return servers_.size(); }
    SimulatedBoard& board(std::size_t i) { return servers_.at(i)->board(); }
    SimulatorServer& server(std::size_t i) { return *servers_.at(i); }
    [[nodiscard]] const std::filesystem::path& socketPath(std::size_t i) const { return paths_.at(i); }
    [[nodiscard]] std::vector<std::string> socketPaths() const;
    // A file path inside the temporary folder (for traces and output logs).
    [[nodiscard]] std::filesystem::path tempFile(const std::string& name) const { return directory_ / name; }

private:
    std::filesystem::path directory_;
    std::vector<std::unique_ptr<SimulatorServer>> servers_;
    std::vector<std::filesystem::path> paths_;
    std::optional<std::string> previousEnvironment_;
    bool setEnvironment_;
    bool environmentSet_ = false;
    std::error_code error_;
};

// A configuration of the named kind (see parseBoardKind); throws std::invalid_argument for an
// unknown name, which in a test is a bug of the test.
BoardConfig kindConfig(const std::string& kind, unsigned hardwareNumber = 0);

} // namespace tqx::boardsim
