// tqx play's delivery report: options, periodic and final writes.
#include "play_report.h"

#include "commands.h"

#include <cmath>
#include <cstdio>

namespace tqx::tool {

void addReportOptions(CLI::App& play, ReportOptions& options) {
    auto* report =
        play.add_option("--report", options.path,
                        "Write a delivery report (JSON) to FILE: frames sent and output, the counter "
                        "over time, late PC-mode halves, status errors and retries");
    play.add_option("--report-every", options.everySeconds,
                    "Rewrite the report every SECONDS during output (default 10)")
        ->needs(report)
        ->check(CLI::PositiveNumber);
}

PlayReport::PlayReport(const ReportOptions& options, tqx::playback::PlaybackEngine& engine)
    : path_(options.path), every_(std::chrono::milliseconds(std::llround(options.everySeconds * 1000.0))),
      engine_(engine), lastWrite_(std::chrono::steady_clock::now()) {
    if (const std::error_code e = report_.write(path_))
        throw CommandError{"cannot write the report " + path_.string() + ": " + e.message()};
    engine_.setDeliveryObserver(&report_);
}

PlayReport::~PlayReport() {
    engine_.setDeliveryObserver(nullptr);
    if (!finished_) {
        report_.finish("aborted");
        (void)report_.write(path_); // the command already fails with its own message
    }
}

void PlayReport::describeRun(const std::string& file, uint32_t deviceId) {
    tqx::playback::DeliveryRun run;
    run.file = file;
    run.mode = engine_.pcMode() ? "pc" : "memory";
    run.loop = engine_.infinity();
    run.deviceId = deviceId;
    run.slotCount = engine_.geometry().slotCount;
    run.halfCount = engine_.geometry().halfCount;
    run.frameBytes = engine_.geometry().frameBytes;
    report_.setRun(run);
}

void PlayReport::tick() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastWrite_ < every_)
        return;
    lastWrite_ = now;
    if (const std::error_code e = report_.write(path_); e && !warned_) {
        std::fprintf(stderr, "warning: cannot write the report %s: %s\n", path_.c_str(), e.message().c_str());
        warned_ = true;
    }
}

void PlayReport::finish(const std::string& end) {
    engine_.setDeliveryObserver(nullptr);
    report_.finish(end);
    finished_ = true;
    if (const std::error_code e = report_.write(path_))
        throw CommandError{"cannot write the report " + path_.string() + ": " + e.message()};
}

} // namespace tqx::tool
