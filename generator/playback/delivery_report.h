// A delivery report for long runs: collects what the engine tells a DeliveryObserver and writes it as
// JSON (the schema is in docs/delivery-report.md).
#pragma once

#include "delivery_observer.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace tqx::playback {

// What the report says about the run besides the engine's events; filled in by the report's owner.
struct DeliveryRun {
    std::string file;
    std::string mode; // "pc" or "memory": the mode the engine uses
    bool loop = false;
    uint32_t deviceId = 0;
    uint32_t slotCount = 0;
    uint32_t halfCount = 0;
    uint32_t frameBytes = 0;
};

// Thread contract: the observer functions are called by the engine (one at a time, on its threads); the
// other functions may be called from any thread at any time, also while the engine reports.
class DeliveryReport final : public DeliveryObserver {
public:
    // Lists longer than this keep their count but no further entries, so that a run of days with a
    // failing board cannot exhaust memory. The counter samples are thinned instead (every second one
    // goes and the interval doubles), so that they cover a run of any length.
    static constexpr std::size_t kMaxListEntries = 10000;

    // `sampleInterval`: the least time between two samples of the output counter (at first).
    explicit DeliveryReport(std::chrono::milliseconds sampleInterval = std::chrono::seconds(1));

    void setRun(const DeliveryRun& run);
    // Ends the report: end time and why the run ended ("pass-ended", "frames", "seconds", "interrupted",
    // "failed", "stopped" or the owner's own word). Later events still count; the end time stays.
    void finish(const std::string& reason);

    // The report as JSON text (indented by two spaces); "complete" is false until finish().
    std::string json() const;
    // Writes json() atomically (temporary file and rename): a reader or a crash sees the old report or
    // the new one, never a part.
    [[nodiscard]] std::error_code write(const std::filesystem::path& path) const;

    uint64_t lateHalfCount() const;
    uint64_t framesOutput() const;

    void outputStarted() override;
    void outputStopped(uint32_t outputFrames) override;
    void framesSent(const TransferRecord& transfer) override;
    void statusRead(uint32_t status, uint32_t outputFrames) override;
    void statusError(StatusSource source, uint32_t result) override;
    void retry(RetryKind kind, int attempt) override;
    void lateHalf(const LateHalfRecord& late) override;

private:
    struct Sample {
        int64_t ms = 0;
        uint64_t outputFrames = 0;
    };
    struct Output {
        int64_t startMs = 0;
        int64_t stopMs = -1; // -1 while the output runs
        uint64_t outputFrames = 0;
    };
    struct Late {
        int64_t ms = 0;
        LateHalfRecord record;
        uint64_t base = 0; // frames output by earlier outputs
    };
    struct StatusFailure {
        int64_t ms = 0;
        StatusSource source = StatusSource::Poll;
        uint32_t result = 0;
    };
    struct Retry {
        int64_t ms = 0;
        RetryKind kind = RetryKind::PlayDevice;
        int attempt = 0;
    };
    struct TransferFailure {
        int64_t ms = 0;
        TransferRecord transfer;
    };

    int64_t nowMs() const; // since the report began
    uint64_t framesOutputLocked() const;
    void sampleLocked(int64_t ms, bool always);
    template <typename T> static void append(std::vector<T>& list, const T& entry, bool& truncated);

    const std::chrono::steady_clock::time_point begun_;
    const std::chrono::system_clock::time_point begunWall_;

    mutable std::mutex mutex_; // guards everything below
    DeliveryRun run_;
    bool finished_ = false;
    std::string endReason_;
    std::chrono::system_clock::time_point endWall_;
    int64_t endMs_ = 0;

    bool outputRunning_ = false;
    uint64_t earlierOutputs_ = 0; // frames of outputs that have stopped
    uint32_t counter_ = 0;        // the running output's counter
    int64_t sampleIntervalMs_;
    int64_t lastSampleMs_ = 0;
    bool sampled_ = false;

    uint64_t framesSent_ = 0;
    uint64_t framesRepeated_ = 0;
    uint64_t initialTransfers_ = 0;
    uint64_t halfTransfers_ = 0;
    uint64_t lateHalfCount_ = 0;
    uint64_t statusErrorCount_ = 0;
    uint64_t retryCount_ = 0;
    uint64_t transferErrorCount_ = 0;
    bool truncated_ = false;

    std::vector<Sample> samples_;
    std::vector<Output> outputs_;
    std::vector<Late> lateHalves_;
    std::vector<StatusFailure> statusErrors_;
    std::vector<Retry> retries_;
    std::vector<TransferFailure> transferErrors_;
};

} // namespace tqx::playback
