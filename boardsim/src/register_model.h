// The board's register space: identification, configuration, and the registers that act.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "boardsim/board_config.h"

namespace tqx::boardsim {

class FrameMemory;
class LineLog;

// Register addresses the board gives meaning to.
namespace reg {
inline constexpr uint32_t kConfigWord = 0x08000000;
inline constexpr uint32_t kStatusWord = 0x08000010;
inline constexpr uint32_t kRevisionWord = 0x080000C0;
inline constexpr uint32_t kVersionWord = 0x080000C4;
inline constexpr uint32_t kIdentification0 = 0x080000D0; // ..0x080000DC
inline constexpr uint32_t kUsbStatus = 0x0B800000;
} // namespace reg

// Values of the read-only system registers.
inline constexpr uint32_t kVersionWordValue = 0x00000103;
inline constexpr uint32_t kRevisionWordValue = 0x00000002;
inline constexpr uint32_t kUsbStatusValue = 0x00001000; // bit 12: SuperSpeed connection

// Not thread-safe; the board's lock guards it.
class RegisterModel {
public:
    RegisterModel(const BoardConfig& config, FrameMemory& memory, LineLog& outputLog);

    uint32_t read(uint32_t address);
    void write(uint32_t address, uint32_t value);
    // Runs time-driven behaviour (play-out, clock lock) up to the present.
    void advance();
    uint64_t outputFrames() const { return outputFrames_; }

private:
    const BoardConfig& config_;
    FrameMemory& memory_;
    LineLog& outputLog_;
    std::unordered_map<uint32_t, uint32_t> values_;
    uint64_t outputFrames_ = 0;
};

} // namespace tqx::boardsim
