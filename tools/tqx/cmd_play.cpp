// tqx play: headless playback of a file on a board through the Device Control dialog's engine.
#include "commands.h"
#include "json_output.h"
#include "pattern_option.h"

#include "TQX09USB30/TQXControlMin.h"
#include "TQX09USB30/TQXResultCodes.h"
#include "TQX09USB30/TQXSettingHelper.h"
#include "bulk_data_list.h"
#include "file_analysis.h"
#include "gen_option.h"
#include "link_budget.h"
#include "play_report.h"
#include "playback_engine.h"
#include "tqx/platform/file_locations.h"
#include "tqx/platform/process.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace tqx::tool {

namespace {

using namespace std::chrono_literals;
using tqx::playback::PlaybackEngine;
using tqx::playback::PlaybackState;

// Set by the SIGINT/SIGTERM handler, which can reach nothing but a global lock-free atomic.
std::atomic<bool> gInterrupted{false}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// The signal handler may touch only lock-free atomics. This assertion fails the build on a
// platform where atomic<bool> needs a lock.
static_assert(std::atomic<bool>::is_always_lock_free);

// The handler only stores the flag. The priming wait and the playback loop in play poll it.
extern "C" void onInterrupt(int) {
    gInterrupted.store(true);
}

// SIGINT and SIGTERM end the playback (the board is stopped) instead of the process.
class InterruptGuard {
public:
    // The flag is cleared first, so an earlier interrupt does not end this run. The previous
    // handlers are saved so the destructor can put them back.
    InterruptGuard() {
        gInterrupted = false;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    // Once the guard is gone, SIGINT and SIGTERM act as they did before play started.
    ~InterruptGuard() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// Each of the pairs once/loop, pc-mode/memory-mode and frames/seconds excludes the other on the
// command line, so at most one of each pair is set.
struct PlayOptions {
    std::string file;
    PatternOption pattern;
    std::string timing;
    std::optional<std::string> device;
    bool once = false;
    bool loop = false;
    bool pcMode = false;
    bool memoryMode = false;
    std::optional<uint32_t> frames;
    std::optional<double> seconds;
    std::string optionsFile;
    std::optional<int> pictureType;
    std::string raw;
    bool json = false;
    ReportOptions report;
};

struct ReleaseControl {
    void operator()(CTQXControlMin* c) const { c->Release(); }
};
struct ReleaseHelper {
    void operator()(CTQXSettingHelper* h) const { h->Release(); }
};

// Line breaks become spaces, so a result text fits the one-line "no board: ..." message.
std::string resultText(uint32_t result) {
    std::string text = GetResultCodeText(result);
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Load runs first and the command-line settings follow, so they override the file. When neither
// flag of a pair is given, the loaded Infinity or play mode stays as it was.
std::unique_ptr<CGenOption> loadOptions(const PlayOptions& o) {
    std::unique_ptr<CGenOption> options;
    if (o.optionsFile.empty()) {
        options = std::make_unique<CGenOption>();
    } else {
        if (!std::filesystem::is_regular_file(o.optionsFile))
            throw CommandError{"options file not found: " + o.optionsFile};
        options = std::make_unique<CGenOption>(std::filesystem::absolute(o.optionsFile));
    }
    options->Load();
    if (o.pictureType)
        options->SetPictureType(*o.pictureType);
    if (!o.raw.empty()) {
        int v[5];
        char end = 0;
        // The format check and the value check are combined here, so both report the same message.
        // Example: "640,480,8,0,-4" fails on the negative OFFSET.
        if (std::sscanf(o.raw.c_str(), "%d,%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &end) != 5 ||
            v[0] <= 0 || v[1] <= 0 || v[2] <= 0 || (v[3] != 0 && v[3] != 1) || v[4] < 0)
            throw CommandError{"--raw wants WIDTH,HEIGHT,BITS,ENDIAN,OFFSET, got \"" + o.raw + "\""};
        options->SetRawFormat(v[0], v[1], v[2], v[3], v[4]);
    }
    if (o.once)
        options->SetInfinity(0);
    if (o.loop)
        options->SetInfinity(1);
    if (o.pcMode)
        options->SetPlayMode(1);
    if (o.memoryMode)
        options->SetPlayMode(0);
    return options;
}

// Unlike a plain analysis, a file with zero frames is refused here, before any board is opened.
std::unique_ptr<CTQXBulkDataList> analyse(const std::string& path, CGenOption& options,
                                          const std::filesystem::path& timing) {
    tqx::shell::Analysis analysis =
        tqx::shell::analyseFile(path, options, tqx::generator::defaultMessageSink(), timing);
    if (!analysis)
        throw CommandError{tqx::shell::analysisErrorText(analysis, path)};
    if (analysis.list->GetTotalFrames() <= 0)
        throw CommandError{"the file has no frames: " + path};
    return std::move(analysis.list);
}

// A given id is only parsed, not enumerated; "0x" alone leaves no digits and is rejected. Without
// an id, a failed enumeration or an empty list ends the command, and otherwise the first listed
// board is used.
uint32_t deviceIdOf(CTQXControlMin& control, const std::optional<std::string>& text) {
    if (text) {
        const std::string digits =
            text->rfind("0x", 0) == 0 || text->rfind("0X", 0) == 0 ? text->substr(2) : *text;
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            throw CommandError{"not a hexadecimal device id: " + *text};
        return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    }
    int32_t count = 0;
    const uint32_t r = control.EnumDevices(&count);
    if (r != kTQXSuccess)
        throw CommandError{"no board: " + resultText(r)};
    if (count <= 0)
        throw CommandError{"no usable board"};
    return control.GetDeviceID(0);
}

void play(const PlayOptions& o) {
    // Paths first: opening a frame index makes its folder the current directory.
    std::filesystem::path timing =
        o.timing.empty() ? tqx::platform::timingFilePath() : std::filesystem::path(o.timing);
    timing = std::filesystem::absolute(timing);
    if (!std::filesystem::is_regular_file(timing))
        throw CommandError{"timing file not found: " + timing.string()};
    // The options are loaded before the analysis because the analysis reads the picture type and
    // raw layout from them.
    std::unique_ptr<CGenOption> options = loadOptions(o);
    const std::string path = o.pattern.path(o.file);
    std::unique_ptr<CTQXBulkDataList> frames = analyse(path, *options, timing);

    std::unique_ptr<CTQXSettingHelper, ReleaseHelper> settings(CreateTQXControlHelper());
    // LoadFile must return 0, and a helper that could not be created also counts as an unreadable
    // timing file.
    if (settings == nullptr || settings->LoadFile(timing.c_str(), nullptr, -1) != 0)
        throw CommandError{"cannot read the timing file " + timing.string()};
    std::unique_ptr<CTQXControlMin, ReleaseControl> control(CreateTQXControlMin());
    if (control == nullptr)
        throw CommandError{"cannot create the board control object"};
    const uint32_t deviceId = deviceIdOf(*control, o.device);
    const std::string timingPath = timing.string();

    tqx::playback::PlaybackSetup setup;
    setup.control = control.get();
    setup.frames = frames.get();
    setup.options = options.get();
    setup.settings = settings.get();
    setup.timingPath = timingPath;
    setup.scriptDirectory = tqx::platform::controlScriptFolder();
    // The engine receives raw pointers to control, frames, options and settings. Those owners are
    // declared earlier, so they are destroyed after the engine.
    PlaybackEngine engine(setup);
    std::optional<PlayReport> report; // after the engine: it detaches first
    if (!o.report.path.empty())
        report.emplace(o.report, engine);
    // The guard is set up just before start, so an interrupt before this point still ends the
    // process normally.
    InterruptGuard interrupts;
    if (!engine.start(deviceId))
        throw CommandError{"cannot open the board"};
    // The loop polls every 10 ms while the board is still Open, up to 60 seconds or until an
    // interrupt.
    const auto primeLimit = std::chrono::steady_clock::now() + 60s;
    while (engine.state() == PlaybackState::Open && std::chrono::steady_clock::now() < primeLimit &&
           !gInterrupted.load())
        std::this_thread::sleep_for(10ms);
    if (gInterrupted.load())
        throw CommandError{"interrupted before output started", 130};
    // Both a timeout while still Open and any failure end here.
    if (engine.state() != PlaybackState::Primed)
        throw CommandError{"the board memory could not be loaded"};
    if (report)
        report->describeRun(path, deviceId); // the file, or the pattern's path form
    if (engine.pcMode()) {
        // Warn before output that the USB link cannot carry; the output starts all the same.
        sFrameHeader header{};
        frames->GetFirstHeader(header);
        // A negative FrameDataSize counts as 0 in the budget.
        const tqx::playback::LinkBudget budget = tqx::playback::pcModeLinkBudget(
            header.FrameDataSize > 0 ? static_cast<uint32_t>(header.FrameDataSize) : 0,
            CTQXSettingHelper::CalculateFPS(settings->GetSettingInfo()));
        if (budget.exceeds)
            std::fprintf(stderr, "warning: %s\n", tqx::playback::linkBudgetWarning(budget).c_str());
    }
    // Only Started continues. Each other known result names the failing call, and any remaining
    // result gives the general message.
    switch (engine.play()) {
    case tqx::playback::PlayResult::Started:
        break;
    case tqx::playback::PlayResult::OutputParamFailed:
        throw CommandError{"SetOutputParam failed"};
    case tqx::playback::PlayResult::PllFailed:
        throw CommandError{"ConfigurePll failed"};
    default:
        throw CommandError{"the board did not start the output"};
    }

    // Some boards play from their memory only: the engine then uses memory mode whatever was asked.
    const bool pcRequested = options->GetPlayMode() != 0;
    const bool pcUsed = engine.pcMode();
    const bool tty = ::isatty(STDOUT_FILENO) != 0;
    if (!o.json) {
        std::printf("mode %s%s\n", pcUsed ? "pc" : "memory",
                    pcRequested && !pcUsed ? " (PC mode was asked for; this board plays from its memory only)"
                                           : "");
        std::fflush(stdout);
    }
    std::string end = "pass-ended";
    int64_t lastPrinted = -1;
    uint32_t outputFrames = 0;
    int64_t elapsed = 0;
    // On a terminal, each tick rewrites one line with \r. Otherwise a new line prints only when
    // the whole second changes, so elapsed 1999 then 2150 prints once, at 2150. The final call
    // always prints and ends the line.
    auto progress = [&](bool final) {
        outputFrames = engine.outputFrames();
        // The output time ends where the loop ended, not after the stop's waits.
        if (!final)
            elapsed = engine.elapsedMilliseconds();
        if (o.json)
            return;
        // Example: 600 frames in 10000 ms gives 60.00 fps; when no time has elapsed, the rate
        // shows 0.
        const double fps = elapsed > 0 ? outputFrames * 1000.0 / static_cast<double>(elapsed) : 0.0;
        if (tty || final || elapsed / 1000 != lastPrinted) {
            std::printf("%soutput frames %u  elapsed %s  %.2f fps%s", tty ? "\r" : "", outputFrames,
                        tqx::playback::formatElapsed(elapsed).c_str(), fps, tty && !final ? "" : "\n");
            std::fflush(stdout);
            lastPrinted = elapsed / 1000;
        }
    };
    // Each 200 ms tick checks the state first. A pass end or a failure therefore wins over an
    // interrupt or a limit reached in the same tick.
    for (;;) {
        std::this_thread::sleep_for(200ms);
        engine.monitorTick();
        progress(false);
        if (report)
            report->tick();
        if (engine.state() != PlaybackState::Playing) {
            end = engine.state() == PlaybackState::Failed ? "failed" : "pass-ended";
            break;
        }
        if (gInterrupted.load()) {
            end = "interrupted";
            break;
        }
        // The limits are checked once per tick, so the frames output can pass --frames by what
        // plays in up to 200 ms.
        if (o.frames && engine.outputFrames() >= *o.frames) {
            end = "frames";
            break;
        }
        if (o.seconds && static_cast<double>(engine.elapsedMilliseconds()) >= *o.seconds * 1000.0) {
            end = "seconds";
            break;
        }
    }
    // The elapsed time is taken once here, and progress(true) keeps this value.
    elapsed = engine.elapsedMilliseconds();
    if (engine.state() == PlaybackState::Playing) {
        // A half transfer may keep Stop waiting; it is tried again for a few seconds.
        for (int i = 0; i < 5 && !engine.stop(); ++i)
            std::this_thread::sleep_for(200ms);
    }
    progress(true);
    if (tty && !o.json)
        std::printf("\n");
    // The state is read before shutdown, so a board still playing after the retries is reported.
    const PlaybackState finalState = engine.state();
    // Stop refuses while a half transfer stays pending; after the retries the board may still play.
    const bool stillPlaying = finalState == PlaybackState::Playing;
    engine.shutdown();
    if (report)
        report->finish(end);
    // The JSON record is printed before any failure is thrown, so it exists for failed and
    // unstopped runs too.
    if (o.json) {
        Json doc;
        doc["file"] = path;
        doc["mode"] = pcUsed ? "pc" : "memory";
        doc["requestedMode"] = pcRequested ? "pc" : "memory";
        doc["loop"] = options->GetInfinity() != 0;
        doc["outputFrames"] = outputFrames;
        doc["elapsedMs"] = elapsed;
        doc["fps"] = elapsed > 0 ? outputFrames * 1000.0 / static_cast<double>(elapsed) : 0.0;
        doc["end"] = end;
        doc["stopped"] = !stillPlaying;
        printJson(doc);
    }
    if (finalState == PlaybackState::Failed)
        throw CommandError{"the board stopped answering during output"};
    if (stillPlaying)
        throw CommandError{"the output could not be stopped: the board is still playing"};
}

} // namespace

// All options live in one shared PlayOptions captured by the callback. The excludes rules keep the
// contradictory pairs from being given together.
void addPlayCommands(CLI::App& app) {
    auto o = std::make_shared<PlayOptions>();
    CLI::App* cmd = app.add_subcommand("play", "Play a file on a board through the Device Control engine");
    auto* file = cmd->add_option(
        "FILE", o->file, "Frame file, AVI, raw file, frame index or test pattern (pattern:NAME[,...])");
    o->pattern.add(*cmd, file);
    cmd->add_option("--timing", o->timing,
                    "Timing file (default: the suite's timing file, as `tqx paths` shows it)");
    cmd->add_option("--device", o->device,
                    "Device id (hexadecimal, as `tqx board list` shows it); default: the first usable board");
    auto* once = cmd->add_flag("--once", o->once, "Output the frames once (Infinity off)");
    cmd->add_flag("--loop", o->loop, "Loop until stopped (Infinity on)")->excludes(once);
    auto* pc = cmd->add_flag("--pc-mode", o->pcMode, "Stream from the PC (double buffering)");
    cmd->add_flag("--memory-mode", o->memoryMode, "Load the board memory once and output from it")
        ->excludes(pc);
    auto* frames = cmd->add_option("--frames", o->frames, "Stop after this many output frames");
    cmd->add_option("--seconds", o->seconds, "Stop after this many seconds")->excludes(frames);
    cmd->add_option("--options", o->optionsFile,
                    "Player options file (default: the player options, as `tqx paths` shows them)");
    cmd->add_option("--picture-type", o->pictureType, "Picture type code (overrides the options)");
    cmd->add_option("--raw", o->raw, "Raw-file layout WIDTH,HEIGHT,BITS,ENDIAN,OFFSET");
    cmd->add_flag("--json", o->json, "Print the result as JSON instead of the progress line");
    addReportOptions(*cmd, o->report);
    cmd->callback([o] { play(*o); });
}

} // namespace tqx::tool
