// The delivery report: collecting the engine's delivery events and writing them as JSON.
#include "delivery_report.h"

#include "TQX09USB30/TQXResultCodes.h"
#include "tqx/platform/file_io.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tqx::playback {

namespace {

using Json = nlohmann::ordered_json;

// "2026-05-04T10:15:30.250Z": UTC with milliseconds.
std::string isoTime(std::chrono::system_clock::time_point t) {
    // Time is taken as whole milliseconds since the epoch: the seconds go to gmtime_r for the
    // calendar fields, and the remainder becomes the three-digit fraction. For example,
    // 1700000000250 ms gives 1700000000 seconds and ".250".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96]; // room for any int the format could be given
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

// Always "0x" followed by eight upper-case hex digits, e.g. 255 gives "0x000000FF". Used for the
// device id and for result codes.
std::string hex32(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Names for the "source" field of each statusErrors entry. "unknown" is returned only for a value
// outside the enum.
const char* sourceName(StatusSource source) {
    switch (source) {
    case StatusSource::Poll:
        return "poll";
    case StatusSource::Monitor:
        return "monitor";
    case StatusSource::Play:
        return "play";
    case StatusSource::Stop:
        return "stop";
    }
    return "unknown";
}

const char* retryName(RetryKind kind) {
    switch (kind) {
    case RetryKind::ClockRelock:
        return "clock-relock";
    case RetryKind::PlayDevice:
        return "play-device";
    }
    return "unknown";
}

// Any cause other than NotRefilled is written as "transfer-late".
const char* causeName(LateCause cause) {
    return cause == LateCause::NotRefilled ? "not-refilled" : "transfer-late";
}

// Trailing newlines, carriage returns and spaces are cut from the library's text so the "text"
// field holds only the message. The caller merges both fields into its entry with update().
Json resultJson(uint32_t result) {
    std::string text = GetResultCodeText(result);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return Json{{"result", hex32(result)}, {"text", text}};
}

} // namespace

// Both clocks are read once. The steady clock gives the millisecond offsets of every event,
// unaffected by changes to the wall clock, and the system clock gives the times written as text.
DeliveryReport::DeliveryReport(std::chrono::milliseconds sampleInterval)
    : begun_(std::chrono::steady_clock::now()), begunWall_(std::chrono::system_clock::now()),
      sampleIntervalMs_(sampleInterval.count()) {}

int64_t DeliveryReport::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun_)
        .count();
}

// Once a list holds kMaxListEntries, further entries are dropped and the shared truncated flag is
// set. Each caller still raises its own count, so the counts stay exact.
template <typename T> void DeliveryReport::append(std::vector<T>& list, const T& entry, bool& truncated) {
    if (list.size() < kMaxListEntries)
        list.push_back(entry);
    else
        truncated = true;
}

void DeliveryReport::setRun(const DeliveryRun& run) {
    std::lock_guard lock(mutex_);
    run_ = run;
}

// Only the first call has effect, so the first reason and end time stay. The forced sample records
// the frame total at the end.
void DeliveryReport::finish(const std::string& reason) {
    std::lock_guard lock(mutex_);
    if (finished_)
        return;
    finished_ = true;
    endReason_ = reason;
    endWall_ = std::chrono::system_clock::now();
    endMs_ = nowMs();
    sampleLocked(endMs_, true);
}

// Frames of all stopped outputs plus the running output's last known counter.
uint64_t DeliveryReport::framesOutputLocked() const {
    return earlierOutputs_ + (outputRunning_ ? counter_ : 0);
}

uint64_t DeliveryReport::framesOutput() const {
    std::lock_guard lock(mutex_);
    return framesOutputLocked();
}

uint64_t DeliveryReport::lateHalfCount() const {
    std::lock_guard lock(mutex_);
    return lateHalfCount_;
}

// Unless forced, a sample waits until the interval has passed since the last one; the very first
// sample is always taken. A full list keeps entries 0, 2, 4 and so on, and the interval doubles,
// e.g. 10000 samples at 1000 ms become 5000 at 2000 ms. max(1, …) keeps a zero interval from
// staying zero.
void DeliveryReport::sampleLocked(int64_t ms, bool always) {
    if (!always && sampled_ && ms - lastSampleMs_ < sampleIntervalMs_)
        return;
    sampled_ = true;
    lastSampleMs_ = ms;
    if (samples_.size() >= kMaxListEntries) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < samples_.size(); i += 2)
            samples_[kept++] = samples_[i];
        samples_.resize(kept);
        sampleIntervalMs_ = std::max<int64_t>(1, sampleIntervalMs_ * 2);
    }
    samples_.push_back(Sample{ms, framesOutputLocked()});
}

// The report adds a new output entry that stays open (stopMs -1) until outputStopped closes it.
void DeliveryReport::outputStarted() {
    std::lock_guard lock(mutex_);
    const int64_t ms = nowMs();
    // The engine's counter starts again at every Play.
    if (outputRunning_)
        earlierOutputs_ += counter_;
    outputRunning_ = true;
    counter_ = 0;
    append(outputs_, Output{ms, -1, 0}, truncated_);
    sampleLocked(ms, true);
}

// A stop with no running output is ignored, so nothing is added twice.
void DeliveryReport::outputStopped(uint32_t outputFrames) {
    std::lock_guard lock(mutex_);
    if (!outputRunning_)
        return; // Stop outside output
    const int64_t ms = nowMs();
    counter_ = outputFrames;
    // The forced sample comes before banking. framesOutputLocked gives the same total either way,
    // since counter_ already holds the final value.
    sampleLocked(ms, true);
    earlierOutputs_ += counter_;
    outputRunning_ = false;
    counter_ = 0;
    // Only an open last entry is closed. If the list was truncated, back() is an older, closed
    // entry and keeps its values.
    if (!outputs_.empty() && outputs_.back().stopMs < 0) {
        outputs_.back().stopMs = ms;
        outputs_.back().outputFrames = outputFrames;
    }
}

// Every transfer counts toward framesSent_ and toward its kind. Repeated transfers also count
// toward framesRepeated_.
void DeliveryReport::framesSent(const TransferRecord& transfer) {
    std::lock_guard lock(mutex_);
    framesSent_ += transfer.frames;
    if (transfer.repeated)
        framesRepeated_ += transfer.frames;
    if (transfer.kind == TransferKind::Initial)
        ++initialTransfers_;
    else
        ++halfTransfers_;
    // A run of no frames (the empty last half of a pass) sends nothing and answers no transfer result.
    if (transfer.result != kTQXSuccess && transfer.frames > 0) {
        ++transferErrorCount_;
        append(transferErrors_, TransferFailure{nowMs(), transfer}, truncated_);
    }
}

// Only the counter is used. The sample is not forced, so frequent status reads are thinned to the
// sample interval.
void DeliveryReport::statusRead(uint32_t status, uint32_t outputFrames) {
    (void)status;
    std::lock_guard lock(mutex_);
    if (!outputRunning_)
        return; // priming after a stop: the counter belongs to no output
    counter_ = outputFrames;
    sampleLocked(nowMs(), false);
}

void DeliveryReport::statusError(StatusSource source, uint32_t result) {
    std::lock_guard lock(mutex_);
    ++statusErrorCount_;
    append(statusErrors_, StatusFailure{nowMs(), source, result}, truncated_);
}

void DeliveryReport::retry(RetryKind kind, int attempt) {
    std::lock_guard lock(mutex_);
    ++retryCount_;
    append(retries_, Retry{nowMs(), kind, attempt}, truncated_);
}

// earlierOutputs_ is stored as the base because the record's output frame counters restart at each
// Play. json() adds the base to give totals across outputs, e.g. base 5000 and requestOutputFrame
// 120 give 5120.
void DeliveryReport::lateHalf(const LateHalfRecord& late) {
    std::lock_guard lock(mutex_);
    ++lateHalfCount_;
    append(lateHalves_, Late{nowMs(), late, earlierOutputs_}, truncated_);
}

// Built entirely under the lock, so the counts and lists describe one moment. ordered_json keeps
// the keys in insertion order. Before finish(), the duration runs up to now.
std::string DeliveryReport::json() const {
    std::lock_guard lock(mutex_);
    const int64_t now = nowMs();
    Json doc;
    doc["format"] = "tqx-delivery-report";
    doc["version"] = 1;
    doc["complete"] = finished_;
    doc["startTime"] = isoTime(begunWall_);
    doc["endTime"] = finished_ ? Json(isoTime(endWall_)) : Json(nullptr);
    doc["writtenTime"] = isoTime(std::chrono::system_clock::now());
    doc["durationMs"] = finished_ ? endMs_ : now;
    doc["end"] = finished_ ? Json(endReason_) : Json(nullptr);
    doc["run"] = Json{{"file", run_.file},
                      {"mode", run_.mode},
                      {"loop", run_.loop},
                      {"deviceId", hex32(run_.deviceId)},
                      {"slotCount", run_.slotCount},
                      {"halfCount", run_.halfCount},
                      {"frameBytes", run_.frameBytes}};
    doc["framesSent"] = framesSent_;
    doc["framesRepeated"] = framesRepeated_;
    doc["initialTransfers"] = initialTransfers_;
    doc["halfTransfers"] = halfTransfers_;
    doc["framesOutput"] = framesOutputLocked();
    doc["lateHalfCount"] = lateHalfCount_;
    doc["statusErrorCount"] = statusErrorCount_;
    doc["retryCount"] = retryCount_;
    doc["transferErrorCount"] = transferErrorCount_;
    doc["listsTruncated"] = truncated_;

    // An output still running shows a null stopMs and the current counter_ as its frames.
    Json outputs = Json::array();
    for (const Output& o : outputs_)
        outputs.push_back({{"startMs", o.startMs},
                           {"stopMs", o.stopMs < 0 ? Json(nullptr) : Json(o.stopMs)},
                           {"outputFrames", o.stopMs < 0 ? Json(counter_) : Json(o.outputFrames)}});
    doc["outputs"] = outputs;

    Json samples = Json::array();
    for (const Sample& s : samples_)
        samples.push_back({{"ms", s.ms}, {"outputFrames", s.outputFrames}});
    doc["counterSamples"] = samples;

    Json late = Json::array();
    for (const Late& l : lateHalves_) {
        const LateHalfRecord& r = l.record;
        late.push_back({{"ms", l.ms},
                        {"half", r.half},
                        {"cause", causeName(r.cause)},
                        {"frames", r.frames},
                        {"firstStreamFrame", r.firstStreamFrame},
                        {"requestOutputFrame", l.base + r.requestOutputFrame},
                        {"neededAtOutputFrame", l.base + r.neededAtOutputFrame},
                        {"transferEndOutputFrame", l.base + r.transferEndOutputFrame}});
    }
    doc["lateHalves"] = late;

    // Each entry gets the "result" and "text" fields merged from resultJson.
    Json status = Json::array();
    for (const StatusFailure& f : statusErrors_) {
        Json entry{{"ms", f.ms}, {"source", sourceName(f.source)}};
        entry.update(resultJson(f.result));
        status.push_back(entry);
    }
    doc["statusErrors"] = status;

    Json retries = Json::array();
    for (const Retry& r : retries_)
        retries.push_back({{"ms", r.ms}, {"kind", retryName(r.kind)}, {"attempt", r.attempt}});
    doc["retries"] = retries;

    Json transfers = Json::array();
    for (const TransferFailure& f : transferErrors_) {
        Json entry{{"ms", f.ms},
                   {"kind", f.transfer.kind == TransferKind::Initial ? "initial" : "half"},
                   {"half", f.transfer.region},
                   {"frames", f.transfer.frames}};
        entry.update(resultJson(f.transfer.result));
        transfers.push_back(entry);
    }
    doc["transferErrors"] = transfers;
    // Two-space indentation, with a final newline so the file ends with a complete line.
    return doc.dump(2) + "\n";
}

// json() releases the lock before the file is written, so engine events are not held up by file
// I/O.
std::error_code DeliveryReport::write(const std::filesystem::path& path) const {
    return tqx::platform::writeFileAtomically(path, json());
}

} // namespace tqx::playback
