// What a simulated board is: kind and identification, hardware number, memory, faults, logs, time.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tqx::boardsim {

// The identification characters of a board kind and whether it is of the HMB kind (one pipe pair).
struct BoardIdentity {
    std::array<uint8_t, 4> chars{};
    bool hmb = false;
};

// Board names ("TQX-03", "TQX-03-MIPI", "TQX-06", "TQX-06 DSI", "TQX-09", "RWP-01", "LZK-01",
// "LZK-01 DSI", "HMB"; case-insensitive) or one to four raw identification characters.
std::optional<BoardIdentity> parseBoardKind(std::string_view text);
// The names parseBoardKind knows, for help texts.
std::vector<std::string> boardKindNames();

// One device on the simulated I2C bus: 7-bit address, register numbers of 1 or 2 bytes.
struct I2cDeviceConfig {
    uint8_t address = 0;
    int registerBytes = 1;
};

// Fault injection. Counts say how many of the next events are affected.
struct FaultConfig {
    int lateAnswers = 0;              // register reads answered first with a stale answer (other address)
    int shortReads = 0;               // register-channel answers cut to half their length
    uint8_t i2cStatus = 0;            // non-zero: every serial command answers this status
    std::optional<int> noAnswerAfter; // the board stops answering after this many further requests
    std::optional<uint64_t> disconnectAfterBytes; // the board disappears after this many pipe bytes
    bool pllNeverLocks = false;
    int pllLockAttempt = 1;    // a synthesiser locks only from its N-th start on
    bool loaderStalls = false; // 0x70000208 never changes by itself
    // A slow host: the board takes each frame-memory write this much later (real time), so that the
    // host's frame transfers last longer than the board needs to output a half.
    std::chrono::milliseconds slowHost{0};
    int slowHostBlocks = -1; // how many of the next frame-memory writes are slowed; -1 = every one
};

// Parses one --fault value: late-answer[=N], short-read[=N], i2c-status[=S], no-answer[=N],
// disconnect-after=N, pll-never-locks, pll-lock-attempt=N, loader-stalls, slow-host=MS[,N]. False for a
// bad value.
bool parseFault(std::string_view text, FaultConfig& faults);

// Monotonic time source in nanoseconds; tests may drive it by hand.
using ClockSource = std::function<std::chrono::nanoseconds()>;

struct BoardConfig {
    BoardIdentity identity = *parseBoardKind("TQX-03");
    unsigned hardwareNumber = 0; // 0..15: bits 3-5 and 0 of the configuration word
    unsigned memoryMiB = 0;      // 128 or 256; 0 = by the identification (256 for 'H', 'I', 'J', 'P')
    double speed = 1.0;          // play-out and clock time runs this many times faster
    std::string tracePath;       // register-access trace, empty = none
    std::string outputLogPath;   // output log, empty = none
    FaultConfig faults;
    std::vector<I2cDeviceConfig> i2cDevices{{0x48, 1}, {0x50, 2}};
    std::chrono::milliseconds answerTimeout{1000}; // how long a bulk read waits for board data
    ClockSource clock;                             // empty = std::chrono::steady_clock

    [[nodiscard]] unsigned effectiveMemoryMiB() const;
    [[nodiscard]] uint32_t configurationWord() const;
};

// "TQX-03 (hardware 0, 128 MiB)" style description for messages.
std::string describe(const BoardConfig& config);

} // namespace tqx::boardsim
