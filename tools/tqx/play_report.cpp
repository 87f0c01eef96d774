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

namespace {
CommandError writeError(const std::filesystem::path& path, const std::error_code& e) {
    return CommandError{"cannot write the report " + path.string() + ": " + e.message()};
}
} // namespace

PlayReport::PlayReport(const ReportOptions& options, tqx::playback::PlaybackEngine& engine)
    : file_(engine, options.path, std::chrono::milliseconds(std::llround(options.everySeconds * 1000.0))) {
    // The first write happens here, so an unwritable path stops the command before any output
    // starts.
    if (const std::error_code e = file_.begin())
        throw writeError(file_.path(), e);
}

void PlayReport::tick() {
    // warned_ limits the message to the first failed periodic write. Later failures pass silently
    // and playback goes on.
    if (const std::error_code e = file_.tick(); e && !warned_) {
        std::fprintf(stderr, "warning: cannot write the report %s: %s\n", file_.path().c_str(),
                     e.message().c_str());
        warned_ = true;
    }
}

void PlayReport::finish(const std::string& end) {
    // Unlike tick, a failed final write is an error that ends the command.
    if (const std::error_code e = file_.finish(end))
        throw writeError(file_.path(), e);
}

} // namespace tqx::tool
