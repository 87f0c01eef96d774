// tqx play's delivery report: the --report options, and the report file that follows the engine.
#pragma once

#include "delivery_report_file.h"
#include "playback_engine.h"

#include <CLI/CLI.hpp>

#include <string>

namespace tqx::tool {

struct ReportOptions {
    std::string path;         // empty: no report
    double everySeconds = 10; // how often the report file is rewritten during output
};

// Adds --report FILE and --report-every SECONDS to `play`.
void addReportOptions(CLI::App& play, ReportOptions& options);

// Thread contract: tqx's main thread. Declare it after the engine, so that it detaches from the engine
// before either goes; a report not finished (the command failed before its end) is written as "aborted".
class PlayReport {
public:
    // Writes a first report and listens to `engine`; a path that cannot be written fails here, before
    // the output starts (CommandError).
    PlayReport(const ReportOptions& options, tqx::playback::PlaybackEngine& engine);

    // Once the engine is primed.
    void describeRun(const std::string& file, uint32_t deviceId) { file_.describeRun(file, deviceId); }
    // From the playback loop. A failed periodic write is said once on stderr; the output goes on.
    void tick();
    // Ends the report with the run's end ("pass-ended", "frames", ...) and writes it (CommandError on
    // failure).
    void finish(const std::string& end);

private:
    tqx::playback::DeliveryReportFile file_;
    bool warned_ = false;
};

} // namespace tqx::tool
