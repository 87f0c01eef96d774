// The board's register space: identification, configuration, clock synthesisers, frame
// information, play-order table, data loader and output control with a paced play-out.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "boardsim/board_config.h"
#include "clock_model.h"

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
inline constexpr uint32_t kPixelSynth = 0x10000010; // control; parameters at +4, +8, +0xC
inline constexpr uint32_t kLockStatus = 0x10000020;
inline constexpr uint32_t kTransmitSynth = 0x10000050; // control; parameters at +4, +8
inline constexpr uint32_t kFrameInfoCommand = 0x70000100;
inline constexpr uint32_t kFrameInfoWord = 0x70000104;
inline constexpr uint32_t kOutputStatus = 0x70000200;
inline constexpr uint32_t kFrameCount = 0x70000204;
inline constexpr uint32_t kPlayControl = 0x70000208;
inline constexpr uint32_t kHalfControl = 0x70000214;
inline constexpr uint32_t kPlayOrderTable = 0x70000400;
inline constexpr uint32_t kPlayMode = 0xA8000000; // 0 stopped; 9 loops; 1 plays passes
inline constexpr uint32_t kTableMode = 0xA8000004;
inline constexpr uint32_t kOutputControl = 0xB8000000;
inline constexpr uint32_t kVerticalStart = 0xB8000010;
inline constexpr uint32_t kVerticalPulse = 0xB8000018;
inline constexpr uint32_t kActiveLineClocks = 0xB8000048; // DE pulse part
inline constexpr uint32_t kActiveLines = 0xB800004C;      // DE repeat count
inline constexpr uint32_t kWidthConstants = 0xB8000080;
inline constexpr uint32_t kBusWord = 0xB800006C;
inline constexpr uint32_t kBusConstants = 0xB80000C0;
inline constexpr uint32_t kOutputInterface = 0x10000008;
} // namespace reg

// Values of the read-only system registers.
inline constexpr uint32_t kVersionWordValue = 0x00000103;
inline constexpr uint32_t kRevisionWordValue = 0x00000002;
inline constexpr uint32_t kUsbStatusValue = 0x00001000; // bit 12: SuperSpeed connection

// Data loader values that start output (0xA8000000).
inline constexpr uint32_t kLoaderPasses = 1;
inline constexpr uint32_t kLoaderLoops = 9;

// Output status bits (0x70000200).
inline constexpr uint32_t kStatusActive = 0x100;
inline constexpr uint32_t kStatusHalfRequest = 0x1000;
inline constexpr uint32_t kStatusEnd = 0x10000;

// Time constants of the model.
inline constexpr std::chrono::nanoseconds kLockDelay = std::chrono::milliseconds(10);         // board time
inline constexpr std::chrono::nanoseconds kLoaderFetchPeriod = std::chrono::microseconds(50); // real time
inline constexpr std::chrono::nanoseconds kUnderrunGrace = std::chrono::milliseconds(200);    // real time
inline constexpr double kFallbackFrameRate = 60.0; // external pixel clock, or no vertical timing
inline constexpr int kMaxFramesPerAdvance = 256;

// Not thread-safe; the board's lock guards it.
class RegisterModel {
public:
    RegisterModel(const BoardConfig& config, const FaultConfig& faults, FrameMemory& memory,
                  LineLog& outputLog);

    uint32_t read(uint32_t address);
    void write(uint32_t address, uint32_t value);
    // A frame-memory write request for `bytes` bytes at memory offset `offset` has begun.
    void frameWriteStarted(uint32_t offset, uint32_t bytes);
    // Runs time-driven behaviour (play-out, clock lock) up to the present.
    void advance();
    uint64_t outputFrames() const { return outputFrames_; }
    // Frame period of the programmed timing and clock, in board time.
    std::chrono::nanoseconds framePeriod() const;
    // Board time since which the output clock runs; empty while it does not.
    std::optional<std::chrono::nanoseconds> clockRunningSince() const;
    // Bytes one output frame takes by the programmed active area and bus width; empty where the
    // registers do not tell (no active area, a MIPI link, a bus word that leaves the width open).
    std::optional<uint64_t> programmedFrameBytes() const;

private:
    struct Synthesiser {
        uint32_t control = 0;
        bool running = false;
        int starts = 0;
        std::chrono::nanoseconds startedAt{0};
        std::chrono::nanoseconds lockAt{0};
        double megahertz = 0; // 0 = parameters invalid
    };
    struct FrameRecord {
        uint32_t offset = 0;
        uint32_t bytes = 0;
    };

    std::chrono::nanoseconds realNow() const;
    std::chrono::nanoseconds boardNow() const;
    uint32_t stored(uint32_t address) const;
    bool locked(const Synthesiser& s) const;
    bool clocksLocked() const;
    void startSynthesiser(Synthesiser& s, double megahertz);
    void writeClockRegister(uint32_t address, uint32_t value);
    void recordFrame(uint32_t infoWord);
    std::optional<uint32_t> busBytesPerClock() const;
    void noteGeometry(uint32_t block, uint32_t offset, uint32_t bytes);
    void startOutput();
    void stopOutput();
    void outputDueFrames();
    bool outputOneFrame(); // false: waiting for data or ended
    uint32_t playControl() const;

    const BoardConfig& config_;
    const FaultConfig& faults_;
    FrameMemory& memory_;
    LineLog& outputLog_;
    const ClockGroup group_;
    std::unordered_map<uint32_t, uint32_t> values_;

    Synthesiser pixel_;
    Synthesiser transmit_;

    // Frames in memory, by 1 MiB block.
    std::map<uint32_t, FrameRecord> frames_;
    std::vector<uint32_t> frameList_;  // blocks in the order first stored since the frame count was set
    std::set<uint32_t> pending_;       // blocks stored and not output since
    std::set<uint32_t> geometryNoted_; // blocks whose size disagreement the log has shown since the start
    std::set<uint32_t> emptyNoted_;    // blocks played without a frame that the log has shown since the start
    uint32_t lastWriteOffset_ = 0;
    uint32_t lastWriteBytes_ = 0;

    // 0x70000208: frame counter (bits 0-7), play range length (8-15).
    uint8_t counter_ = 0;
    uint8_t rangeLength_ = 0;

    // Play-out.
    bool active_ = false;
    bool ended_ = false;
    bool request_ = false;
    int requestedHalf_ = 0;
    bool loop_ = false;
    std::vector<uint32_t> sequence_;
    std::size_t position_ = 0;
    std::size_t halfCount_ = 0;
    std::chrono::nanoseconds origin_{0};
    uint64_t framesSinceOrigin_ = 0;
    bool waiting_ = false;
    std::chrono::nanoseconds waitingSince_{0};
    uint64_t outputFrames_ = 0;
};

} // namespace tqx::boardsim
