// A delivery report in a file: begin, periodic writes, finish.
#include "delivery_report_file.h"

namespace tqx::playback {

DeliveryReportFile::DeliveryReportFile(PlaybackEngine& engine, std::filesystem::path path,
                                       std::chrono::milliseconds interval)
    : engine_(engine), path_(std::move(path)), interval_(interval) {}

// listening_ is true only between a successful begin() and finish(), so a report never begun, or
// already finished, is not written again here.
DeliveryReportFile::~DeliveryReportFile() {
    if (listening_)
        (void)finish("aborted"); // the owner is failing with its own message
}

// The file is written before the observer is set, so an unwritable path fails before the engine
// reports anything. lastWrite_ starts here, so the first tick waits a full interval.
std::error_code DeliveryReportFile::begin() {
    if (const std::error_code e = report_.write(path_))
        return e;
    lastWrite_ = std::chrono::steady_clock::now();
    engine_.setDeliveryObserver(&report_);
    listening_ = true;
    return {};
}

void DeliveryReportFile::describeRun(const std::string& file, uint32_t deviceId) {
    DeliveryRun run;
    run.file = file;
    run.mode = engine_.pcMode() ? "pc" : "memory";
    run.loop = engine_.infinity();
    run.deviceId = deviceId;
    run.slotCount = engine_.geometry().slotCount;
    run.halfCount = engine_.geometry().halfCount;
    run.frameBytes = engine_.geometry().frameBytes;
    report_.setRun(run);
}

// Before begin() or after finish() nothing is written. With the default 10000 ms interval, a tick
// every second writes on every tenth call.
std::error_code DeliveryReportFile::tick() {
    const auto now = std::chrono::steady_clock::now();
    if (!listening_ || now - lastWrite_ < interval_)
        return {};
    lastWrite_ = now;
    return report_.write(path_);
}

// The observer is detached first, so no engine event arrives after the report's end.
std::error_code DeliveryReportFile::finish(const std::string& reason) {
    engine_.setDeliveryObserver(nullptr);
    listening_ = false;
    report_.finish(reason);
    return report_.write(path_);
}

} // namespace tqx::playback
