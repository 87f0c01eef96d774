// One simulated board at the level of its USB pipes: pipe list, bulk writes and bulk reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "boardsim/board_config.h"

namespace tqx::boardsim {

// Endpoints and pipe indices of the pipe list: 0x01 (0), 0x81 (1), 0x04 (2), 0x84 (3); the HMB kind
// has only 0x04 (0) and 0x84 (1), which then carry the register channel.
inline constexpr uint16_t kMaxPacketSize = 1024;
inline constexpr uint32_t kMaxTransferSize = 0x400000;

// Thread contract: every member may be called from any thread; one internal lock serialises them.
// bulkRead waits (without the lock) up to the configured answer time for board data.
class SimulatedBoard {
public:
    // Opens the trace and output log of the configuration; fails when a file cannot be created.
    static std::unique_ptr<SimulatedBoard> create(BoardConfig config, std::error_code& error);
    ~SimulatedBoard();
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    [[nodiscard]] const BoardConfig& config() const;

    // The pipe-list record (driver layout); bytes = length of the record's used part.
    std::array<uint8_t, 1024> pipeList(std::size_t& bytes) const;
    // errno results: EINVAL for a wrong pipe, ENODEV once the board has disappeared,
    // ETIMEDOUT when no data arrives within the answer time, ESHUTDOWN after shutdown().
    int bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> data, std::size_t& taken);
    int bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& delivered);

    // Runs play-out and clocks up to the present (also done by every pipe access).
    void advance();
    // Ends waiting reads and refuses further pipe traffic with ESHUTDOWN.
    void shutdown();
    // The disconnect fault has fired: the board is gone.
    [[nodiscard]] bool unplugged() const;

    // Inspection for tests (no trace lines).
    uint32_t peekRegister(uint32_t address);
    std::vector<uint8_t> peekFrameMemory(uint32_t address, std::size_t bytes);
    std::vector<uint8_t> peekI2c(uint8_t address, uint32_t reg, std::size_t bytes);
    std::vector<uint8_t> peekBootMemory(uint32_t address, std::size_t bytes);
    uint64_t outputFrameCount();
    // Replaces the fault settings (counts restart).
    void setFaults(const FaultConfig& faults);

    struct Impl;

private:
    explicit SimulatedBoard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace tqx::boardsim
