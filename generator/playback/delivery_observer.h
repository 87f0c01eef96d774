// What the playback engine tells a listener about the frames it delivers: transfers, status reads,
// late PC-mode halves, status errors and retries. A soak test's delivery report is built from it.
#pragma once

#include <cstdint>

namespace tqx::playback {

enum class TransferKind {
    Initial, // the whole board memory (a prime)
    Half,    // one half, answering the board's request in PC mode
};

struct TransferRecord {
    TransferKind kind = TransferKind::Initial;
    int region = 0;                // staging region and board half: 0 or 1 (0 for an initial transfer)
    uint32_t frames = 0;           // frames the transfer carried
    uint64_t firstStreamFrame = 0; // stream position of its first new frame (frames sent since the prime)
    bool repeated = false;         // the region had not been refilled: its frames had been sent before
    uint32_t result = 1;           // the board library's result of the transfer
};

// Why a half came too late for the board.
enum class LateCause {
    NotRefilled,  // the board asked for a half whose staging region was not refilled yet: the transfer
                  // carried the frames it had carried before, which the board outputs again
    TransferLate, // the board had reached the half before the transfer of its new frames was complete
};

struct LateHalfRecord {
    int half = 0;                        // board half (and staging region): 0 or 1
    uint32_t frames = 0;                 // frames of the transfer that answered the request
    uint64_t firstStreamFrame = 0;       // stream position at which the late frames belong
    uint32_t requestOutputFrame = 0;     // output frame counter at the status read that showed the request
    uint32_t neededAtOutputFrame = 0;    // counter at which the board re-enters the half
    uint32_t transferEndOutputFrame = 0; // counter at the first status read after the transfer
    LateCause cause = LateCause::TransferLate;
};

// Where a status read was made.
enum class StatusSource {
    Poll,    // FrameSendThread's 8 ms poll
    Monitor, // the 200 ms monitoring tick
    Play,    // the check before the output starts
    Stop,    // Stop's read before it stops the output
};

enum class RetryKind {
    ClockRelock, // the initial transfer sent again after the clock lost its lock and ConfigurePLL ran
    PlayDevice,  // Play tried PlayDevice again after a failed attempt
};

// Thread contract: called on the engine's send thread and on its controlling thread, never two calls at
// once (the engine serialises them); a listener must not call back into the engine. Every function has an
// empty default, so a listener overrides what it needs.
class DeliveryObserver {
public:
    virtual ~DeliveryObserver() = default;
    virtual void outputStarted() {}
    // The output stopped (Stop, or the end of a single pass); the counter read after the board stopped.
    virtual void outputStopped(uint32_t outputFrames) { (void)outputFrames; }
    virtual void framesSent(const TransferRecord& transfer) { (void)transfer; }
    virtual void statusRead(uint32_t status, uint32_t outputFrames) {
        (void)status;
        (void)outputFrames;
    }
    virtual void statusError(StatusSource source, uint32_t result) {
        (void)source;
        (void)result;
    }
    virtual void retry(RetryKind kind, int attempt) {
        (void)kind;
        (void)attempt;
    }
    virtual void lateHalf(const LateHalfRecord& late) { (void)late; }
};

} // namespace tqx::playback
