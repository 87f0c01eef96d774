// A delivery report that follows a playback engine and lives in a file: written when it begins, at a
// fixed interval while the run goes on, and at the end, each time atomically.
#pragma once

#include "delivery_report.h"
#include "playback_engine.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace tqx::playback {

// Thread contract: one owner thread (tqx's main thread, the dialog's user-interface thread) calls
// everything; the engine reports into it from its own threads. Destroy it before the engine.
class DeliveryReportFile {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{10000};

    DeliveryReportFile(PlaybackEngine& engine, std::filesystem::path path,
                       std::chrono::milliseconds interval = kDefaultInterval);
    // Still running (begun, not finished): finished as "aborted" and written, errors ignored.
    ~DeliveryReportFile();
    DeliveryReportFile(const DeliveryReportFile&) = delete;
    DeliveryReportFile& operator=(const DeliveryReportFile&) = delete;

    // Writes the first report and then listens to the engine; a path that cannot be written gives its
    // error and nothing listens.
    [[nodiscard]] std::error_code begin();
    // The file, the board and the engine's mode and geometry (once the engine is primed).
    void describeRun(const std::string& file, uint32_t deviceId);
    // Rewrites the file when the interval has passed since the last write; the write's error, if any.
    [[nodiscard]] std::error_code tick();
    // Stops listening, ends the report with `reason` and writes it; the write's error, if any.
    [[nodiscard]] std::error_code finish(const std::string& reason);

    const std::filesystem::path& path() const { return path_; }
    const DeliveryReport& report() const { return report_; }

private:
    PlaybackEngine& engine_;
    std::filesystem::path path_;
    std::chrono::milliseconds interval_;
    DeliveryReport report_;
    std::chrono::steady_clock::time_point lastWrite_;
    bool listening_ = false;
};

} // namespace tqx::playback
