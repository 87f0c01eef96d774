// The playback engine streaming a 1080p file of several board loads in PC mode to an in-process simulated
// board that takes frames as fast as they come, beside the speed of each stage the engine is built from.
#include "allocation_counter.h"

#include "TQX09USB30/TQXControlMin.h"
#include "TQX09USB30/TQXSettingHelper.h"
#include "board_geometry.h"
#include "boardsim/test_boards.h"
#include "bulk_data_list.h"
#include "gen_option.h"
#include "playback_engine.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint32_t kFrameBytes = kWidth * kHeight * 2; // UYVY
constexpr int kFrames = 128;                           // four loads of a 128 MiB board
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kRepeats = 3;

struct ReleaseControl {
    void operator()(CTQXControlMin* c) const { c->Release(); }
};
struct ReleaseHelper {
    void operator()(CTQXSettingHelper* h) const { h->Release(); }
};

// A scratch folder with a raw 16-bit 1080p file of distinct frames.
class ScratchFile {
public:
    ScratchFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tqx-playback-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        std::ofstream out(path(), std::ios::binary);
        std::vector<char> frame(kFrameBytes);
        for (int f = 0; f < kFrames; ++f) {
            for (uint32_t i = 0; i < kFrameBytes; ++i)
                frame[i] = static_cast<char>(i * 7 + static_cast<uint32_t>(f) * 13);
            out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
        }
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    std::string path() const { return (folder_ / "clip.raw").string(); }
    std::filesystem::path folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

std::unique_ptr<CTQXBulkDataList> openList(const ScratchFile& file) {
    auto list = std::make_unique<CTQXBulkDataList>();
    list->SetRawFormat(kWidth, kHeight, 16, 1, 0);
    if (!list->Open(file.path().c_str()))
        return nullptr;
    return list;
}

double mibPerSecond(uint64_t bytes, Clock::duration d) {
    return static_cast<double>(bytes) / kMiB / std::chrono::duration<double>(d).count();
}

uint8_t* pageAligned(std::size_t bytes, std::unique_ptr<uint8_t, decltype(&std::free)>& holder) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    holder.reset(static_cast<uint8_t*>(std::aligned_alloc(page, (bytes + page - 1) / page * page)));
    std::memset(holder.get(), 0, bytes); // committed, as the engine's buffer is after its first load
    return holder.get();
}

// Sequential reads of the frame list (through the page cache), as the fill thread steps.
double fileReadMiBps(CTQXBulkDataList& list, int frames) {
    list.SeekFile(0);
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        if (!list.Next())
            list.SeekFile(0);
    return mibPerSecond(uint64_t{kFrameBytes} * static_cast<uint64_t>(frames), Clock::now() - start);
}

// Copies of one frame into the slots of a committed staging buffer.
double stagingCopyMiBps(CTQXBulkDataList& list, const tqx::playback::BoardGeometry& g, int frames) {
    std::unique_ptr<uint8_t, decltype(&std::free)> holder(nullptr, &std::free);
    uint8_t* buffer = pageAligned(g.totalBytes + 40, holder);
    std::vector<unsigned char> frame(kFrameBytes);
    list.SeekFile(0);
    list.CopyCurrentFrame(frame.data(), frame.size());
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        std::memcpy(buffer + 20 + (static_cast<uint32_t>(i) % g.slotCount) * std::size_t{g.slotSize},
                    frame.data(), kFrameBytes);
    benchmark::DoNotOptimize(buffer);
    return mibPerSecond(uint64_t{kFrameBytes} * static_cast<uint64_t>(frames), Clock::now() - start);
}

// Half transfers of staged frames to the board, as the send thread makes them.
double transportMiBps(CTQXControlMin& control, const tqx::playback::BoardGeometry& g, int halves) {
    std::unique_ptr<uint8_t, decltype(&std::free)> holder(nullptr, &std::free);
    uint8_t* buffer = pageAligned(g.totalBytes + 40, holder);
    const auto start = Clock::now();
    for (int i = 0; i < halves; ++i) {
        const bool second = (i & 1) != 0;
        sFrameRun run{buffer + (second ? g.halfBytes : 0),
                      g.totalBytes / 2 + 20,
                      g.halfCount,
                      second ? g.halfBytes : 0,
                      g.slotSize,
                      g.frameBytes,
                      second ? 1u : 2u,
                      {0, 0},
                      20};
        control.SendFrames(&run);
    }
    return mibPerSecond(uint64_t{kFrameBytes} * g.halfCount * static_cast<uint64_t>(halves),
                        Clock::now() - start);
}

void BM_PcModeStreaming(benchmark::State& state) {
    ::setenv("TQX_USB_IDS", "ffff:fffe", 1); // simulated boards only
    const auto origin = Clock::now();
    auto config = tqx::boardsim::kindConfig("TQX-03");
    config.speed = 1e6; // frames leave the board as soon as they have arrived
    config.clock = [origin] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin);
    };
    tqx::boardsim::TestBoards boards({config});
    ScratchFile file;
    auto list = openList(file);
    std::unique_ptr<CTQXSettingHelper, ReleaseHelper> helper(CreateTQXControlHelper());
    std::unique_ptr<CTQXControlMin, ReleaseControl> control(CreateTQXControlMin());
    int32_t count = 0;
    if (!boards.ok() || !list || helper->LoadFile(TQX_DEFAULT_TIMING_FILE, nullptr, -1) != 0 ||
        control->EnumDevices(&count) != 1 || count < 1) {
        state.SkipWithError("no simulated board or no file");
        return;
    }
    const uint32_t device = control->GetDeviceID(0);
    CGenOption options(file.folder() / "TQXGenerator.ini");
    options.Load();
    options.SetPlayMode(1);
    options.SetInfinity(1);
    options.SetPictureType(2);

    // The machine may be shared: every figure is the best of several measurements, so that the stages
    // and the engine are compared at their uncontended speeds.
    const auto g = tqx::playback::BoardGeometry::compute(128, kFrameBytes);
    double engine = 0, read = 0, copy = 0, transport = 0;
    double allocationsPerFrame = 0;
    for (auto _ : state) {
        control->Open(device);
        transportMiBps(*control, g, 4); // the board's memory is committed on its first load
        for (int i = 0; i < kRepeats; ++i) {
            read = std::max(read, fileReadMiBps(*list, kFrames));
            copy = std::max(copy, stagingCopyMiBps(*list, g, 2 * static_cast<int>(g.slotCount)));
            transport = std::max(transport, transportMiBps(*control, g, 8));
        }
        control->Close();

        tqx::playback::PlaybackSetup setup;
        setup.control = control.get();
        setup.frames = list.get();
        setup.options = &options;
        setup.settings = helper.get();
        setup.timingPath = TQX_DEFAULT_TIMING_FILE;
        setup.scriptDirectory = file.folder();
        tqx::playback::PlaybackEngine player(setup);
        if (!player.start(device)) {
            state.SkipWithError("the engine did not start");
            return;
        }
        while (player.state() != tqx::playback::PlaybackState::Primed)
            std::this_thread::sleep_for(1ms);
        if (player.play() != tqx::playback::PlayResult::Started) {
            state.SkipWithError("Play failed");
            return;
        }
        // Frames the board outputs per window, with the 200 ms monitor running as in the programs.
        auto& board = boards.board(0);
        auto tick = Clock::now();
        auto runFor = [&](Clock::duration d) {
            const auto end = Clock::now() + d;
            while (Clock::now() < end) {
                std::this_thread::sleep_for(5ms);
                if (Clock::now() - tick >= 200ms) {
                    player.monitorTick();
                    tick = Clock::now();
                }
            }
        };
        runFor(500ms);
        uint64_t allFrames = 0;
        const uint64_t allocationsBefore = tqx::bench::engineAllocationCount();
        for (int i = 0; i < 2 * kRepeats; ++i) {
            const uint64_t before = board.outputFrameCount();
            const auto start = Clock::now();
            runFor(1s);
            const uint64_t frames = board.outputFrameCount() - before;
            allFrames += frames;
            engine = std::max(engine, mibPerSecond(frames * kFrameBytes, Clock::now() - start));
        }
        allocationsPerFrame = static_cast<double>(tqx::bench::engineAllocationCount() - allocationsBefore) /
                              static_cast<double>(std::max<uint64_t>(allFrames, 1));
        player.stop();
        player.shutdown();
    }
    const double slowest = std::min({read, copy, transport});
    state.counters["engine_MiBps"] = engine;
    state.counters["engine_fps"] = engine * kMiB / kFrameBytes;
    state.counters["read_MiBps"] = read;
    state.counters["copy_MiBps"] = copy;
    state.counters["fill_MiBps"] = 1.0 / (1.0 / read + 1.0 / copy); // read and copy on one thread
    state.counters["transport_MiBps"] = transport;
    state.counters["engine_per_slowest"] = engine / slowest;
    state.counters["allocs_per_frame"] = allocationsPerFrame;
}
BENCHMARK(BM_PcModeStreaming)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
