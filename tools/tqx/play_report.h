// tqx play's delivery report: the --report options, and a report that follows the engine and is written
// periodically and at the end.
#pragma once

#include "delivery_report.h"
#include "playback_engine.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace tqx::tool {

struct ReportOptions {
    std::string path;         // empty: no report
    double everySeconds = 10; // how often the report file is rewritten during output
};

// Adds --report FILE and --report-every SECONDS to `play`.
void addReportOptions(CLI::App& play, ReportOptions& options);

// Thread contract: one thread (tqx's main thread). Declare it after the engine, so that it detaches from
// the engine before either goes.
class PlayReport {
public:
    // Listens to `engine` from now on and writes a first report, so that a path that cannot be written
    // fails before the output starts (CommandError).
    PlayReport(const ReportOptions& options, tqx::playback::PlaybackEngine& engine);
    // A report not finished (the command failed before its end) is finished as "aborted" and written.
    ~PlayReport();
    PlayReport(const PlayReport&) = delete;
    PlayReport& operator=(const PlayReport&) = delete;

    // Once the engine is primed: the file, the board and the engine's mode and geometry.
    void describeRun(const std::string& file, uint32_t deviceId);
    // From the playback loop: rewrites the file when the interval has passed. A failed periodic write is
    // said once on stderr; the output goes on.
    void tick();
    // Ends the report with the run's end ("pass-ended", "frames", ...) and writes it (CommandError on
    // failure).
    void finish(const std::string& end);

private:
    std::filesystem::path path_;
    std::chrono::milliseconds every_;
    tqx::playback::PlaybackEngine& engine_;
    tqx::playback::DeliveryReport report_;
    std::chrono::steady_clock::time_point lastWrite_;
    bool warned_ = false;
    bool finished_ = false;
};

} // namespace tqx::tool
