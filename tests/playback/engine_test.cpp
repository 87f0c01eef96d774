// The playback engine against in-process simulated boards: geometry, memory and PC mode passes checked
// in the board's output log, stopping in the middle, a board that disappears.
#include "TQX09USB30/TQXSettingHelper.h"
#include "bulk_data_list.h"
#include "delivery_report.h"
#include "fixtures.h"
#include "gen_option.h"
#include "playback_engine.h"
#include "playback_support.h"
#include "view_bulk_data.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace tqx::playback::test {
namespace {

using namespace std::chrono_literals;
using tqx::framesource::test::Bytes;
using tqx::framesource::test::RecordingSink;
using tqx::framesource::test::TempDir;

// compute takes the memory in MiB and the frame size in bytes. Worked: 256 MiB gives 255 MiB of
// frame memory. A 4 MiB frame needs a 5 MiB slot, a whole MiB above the frame. 255 / 5 = 51 slots,
// which drop to the even count 50, and a half is 25 slots, 125 MiB. With 128 MiB and 8192-byte
// frames, 127 slots drop to 126.
TEST(BoardGeometry, SlotsAreWholeMiBAboveTheFrameAndAnEvenCount) {
    const BoardGeometry g = BoardGeometry::compute(256, 4 * 0x100000);
    EXPECT_EQ(g.memoryBytes, 255u * 0x100000);
    EXPECT_EQ(g.slotSize, 5u * 0x100000);
    EXPECT_EQ(g.slotCount, 50u);
    EXPECT_EQ(g.halfBytes, 125u * 0x100000);
    EXPECT_EQ(BoardGeometry::compute(128, 8192).slotCount, 126u);
    // A frame within 28 bytes of a MiB boundary leaves room for the trailer.
    EXPECT_EQ(BoardGeometry::compute(128, 0x100000 - 10).slotSize, 0x200000u);
    // A frame larger than the memory: no slots.
    EXPECT_EQ(BoardGeometry::compute(128, 200u << 20).slotCount, 0u);
    // 125400 ms is 125 s, that is 2 minutes and 5 seconds, with the minutes padded by a blank.
    EXPECT_EQ(formatElapsed(125400), " 2:05");
}

// The arguments are the last extended count, the last counter byte and the new byte. Traced: going
// from 0xF0 down to 0x05 wraps, so 0x100 is carried, 0x1F0 becomes 0x205. From 0x80 no carry is
// made, because 0x80 is not above 0x80, so the result is 0x105. A rising byte, 0x10 to 0x20, only
// replaces the low byte, giving 0x120.
TEST(OutputFrameCounter, CarriesOnlyWhenTheByteWrapsFromAbove0x80) {
    EXPECT_EQ(extendFrameCounter(0x1F0, 0xF0, 0x05), 0x205u);
    EXPECT_EQ(extendFrameCounter(0x180, 0x80, 0x05), 0x105u);
    EXPECT_EQ(extendFrameCounter(0x110, 0x10, 0x20), 0x120u);
}

// unique_ptr deleter that gives the helper back with Release instead of delete.
struct SharedHelper {
    void operator()(CTQXSettingHelper* h) const { h->Release(); }
};

// 64 by 64 pixels at 2 bytes each, 8192 bytes: on the 128 MiB TQX-03 board this gives the 126
// one-MiB slots in halves of 63 that the tests count with.
constexpr uint32_t kFrameBytes = 64 * 64 * 2;

// Frame `i` of the test clips: distinct bytes, so that the output log's CRCs tell the frames apart.
Bytes distinctFrame(int i) {
    Bytes f(kFrameBytes);
    for (uint32_t j = 0; j < kFrameBytes; ++j)
        f[j] = static_cast<unsigned char>(j * static_cast<uint32_t>(i + 3) + static_cast<uint32_t>(i) * 7);
    return f;
}

uint32_t crcOf(const Bytes& bytes) {
    // zlib's crc32 seeded with 0, the same sum that the output log lines are matched against.
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Writes frames first .. first + count - 1 as a frame file and adds their CRCs.
void writeClip(const std::string& path, int first, int count, std::vector<uint32_t>& crcs) {
    std::vector<Bytes> data;
    for (int i = first; i < first + count; ++i) {
        data.push_back(distinctFrame(i));
        // The CRCs are appended in frame order, so a CRC's index in crcs is its frame's position
        // in the stream.
        crcs.push_back(crcOf(data.back()));
    }
    tqx::framesource::test::writeFile(path, tqx::framesource::test::frameFile(data, 64, 64, kFrameBytes));
}

// Writes the file the rig opens into the folder, adds the CRCs of its frames in order, returns its path.
using ClipWriter = std::function<std::string(const TempDir& dir, std::vector<uint32_t>& crcs)>;

// A board, a clip of distinct frames (clip.frm of `frames` frames unless a writer makes another), the
// player options and an engine over them.
class EngineRig {
public:
    static constexpr uint32_t kFrameBytes = test::kFrameBytes;

    // speed and kind go into the board's config. The clip writer replaces clip.frm, and configure
    // adjusts the options before the frame list reads its raw format from them.
    EngineRig(int frames, bool pcMode, bool infinity, double speed = 20.0, const std::string& kind = "TQX-03",
              const ClipWriter& clip = {}, const std::function<void(CGenOption&)>& configure = {})
        : boards_({config(dir_, speed, kind)}) {
        std::string path = dir_.file("clip.frm");
        if (clip)
            path = clip(dir_, crcs);
        else
            writeClip(path, 0, frames, crcs);
        options_ = std::make_unique<CGenOption>(dir_.path() / "TQXGenerator.ini");
        options_->Load();
        options_->SetPlayMode(pcMode ? 1 : 0);
        options_->SetInfinity(infinity ? 1 : 0);
        if (configure)
            configure(*options_);
        list_ = std::make_unique<CTQXBulkDataList>(sink);
        int w = 0, h = 0, bits = 0, endian = 0, offset = 0;
        // The raw format goes from the options into the list before Open, so a raw file is read
        // with the format that configure set.
        options_->GetRawFormat(w, h, bits, endian, offset);
        list_->SetRawFormat(w, h, bits, endian, offset);
        EXPECT_TRUE(list_->Open(path.c_str()));
        helper_.reset(CreateTQXControlHelper());
        // The settings helper loads the default timing file; 0 means it loaded.
        EXPECT_EQ(helper_->LoadFile(TQX_DEFAULT_TIMING_FILE, nullptr, -1), 0);
        control_.reset(CreateTQXControlMin());
        PlaybackSetup setup;
        setup.control = control_.get();
        setup.frames = list_.get();
        setup.options = options_.get();
        setup.settings = helper_.get();
        setup.timingPath = TQX_DEFAULT_TIMING_FILE;
        setup.sink = &sink;
        setup.scriptDirectory = dir_.path();
        setup.observer = &events;
        setup.view = &view;
        // The engine keeps the pointers in setup, so every object here must outlive it.
        engine = std::make_unique<PlaybackEngine>(setup);
    }

    // Members are destroyed in reverse order of declaration. That would take the control, helper,
    // frame list, options and board before engine, which is declared earlier. Resetting engine
    // here first stops its workers while all of those still exist.
    ~EngineRig() { engine.reset(); }
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    bool ok() const { return boards_.ok(); }
    tqx::boardsim::SimulatedBoard& board() { return boards_.board(0); }
    tqx::boardsim::SimulatorServer& server() { return boards_.server(0); }
    std::string logPath() const { return dir_.file("output.log"); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    bool start() {
        int32_t count = 0;
        // Enumerating fills the device list, so GetDeviceID(0) is the simulated board's id.
        control_->EnumDevices(&count);
        return engine->start(control_->GetDeviceID(0));
    }

    // Runs the 200 ms monitor until the state is no longer playing or the time is up.
    void monitorUntilStopped(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (engine->state() == PlaybackState::Playing && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(200ms);
            engine->monitorTick();
        }
    }

    // What a remote client does before a busy-checked message: polls the busy state until it is 0.
    bool waitUntilNotBusy(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (engine->busyState() != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return engine->busyState() == 0;
    }

    // Plays until the board has output `frames` frames (or the time is up), then stops.
    void playFramesThenStop(std::size_t frames, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (outputOrder().size() < frames && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(50ms);
            engine->monitorTick();
        }
        EXPECT_TRUE(engine->stop());
    }

    bool waitForState(PlaybackState s, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (engine->state() != s && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return engine->state() == s;
    }

    // The frame indexes the output log shows, by CRC.
    std::vector<int> outputOrder() const {
        std::vector<int> order;
        for (const std::string& line : fileLines(logPath())) {
            unsigned counter = 0, address = 0, crc = 0;
            if (std::sscanf(line.c_str(), "%u 0x%X %X", &counter, &address, &crc) != 3)
                continue;
            const auto it = std::find(crcs.begin(), crcs.end(), crc);
            order.push_back(it == crcs.end() ? -1 : static_cast<int>(it - crcs.begin()));
        }
        return order;
    }

    CGenOption& options() { return *options_; }
    CTQXBulkDataList& frames() { return *list_; }
    CTQXControlMin& control() { return *control_; }

    // Events arrive on the workers' threads as well as on the test's.
    class EventLog final : public PlaybackObserver {
    public:
        void playbackEvent(PlaybackEvent e) override {
            std::lock_guard lock(mutex_);
            events_.push_back(e);
        }
        std::vector<PlaybackEvent> take() {
            std::lock_guard lock(mutex_);
            // exchange leaves the list empty under the lock, so no event is taken twice or lost.
            return std::exchange(events_, {});
        }
        // Takes the events until one of kind `last` has come (the workers notify just after they change
        // the state a test waits for), or until the timeout.
        std::vector<PlaybackEvent> takeUntil(PlaybackEvent last, std::chrono::milliseconds timeout) {
            std::vector<PlaybackEvent> taken;
            const auto end = std::chrono::steady_clock::now() + timeout;
            for (;;) {
                const std::vector<PlaybackEvent> more = take();
                taken.insert(taken.end(), more.begin(), more.end());
                if (std::find(taken.begin(), taken.end(), last) != taken.end() ||
                    std::chrono::steady_clock::now() >= end)
                    return taken;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }

    private:
        std::mutex mutex_;
        std::vector<PlaybackEvent> events_;
    };

    RecordingSink sink;
    EventLog events;
    std::vector<uint32_t> crcs;
    CTQXGeneratorViewBulkData view;
    std::unique_ptr<PlaybackEngine> engine;

private:
    // Each rig's board writes its output log into the rig's own folder at the given speed.
    static tqx::boardsim::BoardConfig config(const TempDir& dir, double speed, const std::string& kind) {
        auto c = tqx::boardsim::kindConfig(kind);
        c.speed = speed;
        c.outputLogPath = dir.file("output.log");
        return c;
    }

    TempDir dir_;
    tqx::boardsim::TestBoards boards_;
    std::unique_ptr<CGenOption> options_;
    std::unique_ptr<CTQXBulkDataList> list_;
    std::unique_ptr<CTQXSettingHelper, SharedHelper> helper_;
    ControlPtr control_;
};

// The frame indexes 0 .. n - 1, the order of a single pass.
std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

TEST(PlaybackEngine, SinglePassFromMemoryOutputsEveryFrameOnceInOrder) {
    // Memory mode, single pass, five frames: the whole clip fits, so priming loads everything, and
    // endLoaded and finished are already true before play.
    EngineRig rig(5, false, false);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    EXPECT_TRUE(rig.engine->endLoaded());
    EXPECT_TRUE(rig.engine->finished());
    EXPECT_EQ(rig.engine->videoFrameCount(), 5u);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.monitorUntilStopped(30s);
    EXPECT_EQ(rig.engine->outputFrames(), 5u); // before the re-priming resets the board's counter
    EXPECT_TRUE(rig.waitForState(PlaybackState::Primed, 30s)) << stateName(rig.engine->state());
    EXPECT_EQ(rig.outputOrder(), upTo(5));
    EXPECT_TRUE(rig.sink.messages.empty());
    // shutdown closes the engine, and a second call finds nothing left to do.
    rig.engine->shutdown();
    EXPECT_EQ(rig.engine->state(), PlaybackState::Closed);
    rig.engine->shutdown(); // harmless twice
}

TEST(PlaybackEngine, SinglePassFromThePcStreamsAcrossBothHalves) {
    // 126 slots of 1 MiB on a 128 MiB board: 200 frames need the initial load and two refills.
    EngineRig rig(200, true, false, 5.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    EXPECT_EQ(rig.engine->geometry().slotCount, 126u);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.monitorUntilStopped(30s);
    EXPECT_NE(rig.engine->state(), PlaybackState::Playing);
    // Every one of the 200 frames appears once and in order, so no half was repeated or skipped.
    EXPECT_EQ(rig.outputOrder(), upTo(200));
    EXPECT_TRUE(rig.sink.messages.empty());
}

TEST(PlaybackEngine, TheLastFramesAreSentWhenTheirRefillIsSlowerThanTheBoard) {
    // 126 slots in halves of 63: the initial load, two full halves, then 3 last frames that a slow
    // refill stages into region 0 while the board asks for and gets region 1.
    EngineRig rig(126 + 2 * 63 + 3, true, false, 5.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    const auto idle = std::chrono::steady_clock::now() + 30s;
    // Waits until the fill worker has no command left, so that the hold below starts from an idle
    // worker.
    while (rig.engine->fillCommand() != 0 && std::chrono::steady_clock::now() < idle)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(rig.engine->fillCommand(), 0);
    // 255 frames do not fit into 126 slots, so the end of the clip is not loaded yet.
    ASSERT_FALSE(rig.engine->endLoaded());

    // The frame list stays busy (its lock held) until the board plays the second refilled half.
    std::mutex gate;
    // gate is locked before the holder starts, so the holder's callback blocks inside
    // WithCurrentFrame and keeps the list's lock until gate.unlock.
    gate.lock();
    bool held = false;
    std::thread holder([&] {
        // held takes WithCurrentFrame's result, checked only after the join.
        held = rig.frames().WithCurrentFrame(
            [&](const CTQXBulkData::FrameView&) { std::lock_guard wait(gate); });
    });
    const bool started = rig.engine->play() == PlayResult::Started; // no ASSERT while the holder runs
    const auto end = std::chrono::steady_clock::now() + 20s;
    // 126 + 63 + 10 = 199 output frames means the board has played ten frames of the second
    // refilled half, 189..251, before the list is let go.
    while (started && rig.outputOrder().size() < 126 + 63 + 10 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        rig.engine->monitorTick();
    }
    gate.unlock();
    holder.join();
    ASSERT_TRUE(started);
    ASSERT_TRUE(held);
    rig.monitorUntilStopped(20s);
    EXPECT_NE(rig.engine->state(), PlaybackState::Playing);
    // All 255 frames once and in order: the three late frames reached the board without any
    // repeat.
    EXPECT_EQ(rig.outputOrder(), upTo(126 + 2 * 63 + 3));
}

TEST(PlaybackEngine, StopInTheMiddleEndsOutputAndPrimesAgain) {
    // Infinity in memory mode at speed 0.5, and a stop script that writes 0x5A to register 0x20 of
    // slave 0x48.
    EngineRig rig(20, false, true, 0.5);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    tqx::framesource::test::writeText(rig.file("Control_Stop.txt"), "SLAVE 48\nBYTE\n20, 5A\n");
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    std::this_thread::sleep_for(300ms);
    rig.engine->monitorTick();
    EXPECT_EQ(rig.engine->state(), PlaybackState::Playing);
    EXPECT_TRUE(rig.engine->stop());
    // In the test of Stop outside output the same register reads non-zero after StartOutput, so 0
    // here shows that the board's output has ended.
    EXPECT_EQ(rig.board().peekRegister(0xA8000000), 0u);
    // The stop script ran as part of stop.
    EXPECT_EQ(rig.board().peekI2c(0x48, 0x20, 1), std::vector<uint8_t>{0x5A});
    const std::size_t shown = rig.outputOrder().size();
    EXPECT_GT(shown, 0u);
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    std::this_thread::sleep_for(100ms);
    // 100 ms more with no new log lines: nothing was output after Stop.
    EXPECT_EQ(rig.outputOrder().size(), shown) << "output went on after Stop";
    // Play again after the re-priming.
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    EXPECT_TRUE(rig.engine->stop());
}

TEST(PlaybackEngine, AFreshStatusReadAnswersTheBoardsCounterOfThisMoment) {
    // About 120 frames a second against the send thread's 8 ms poll: the last polled counter is behind
    // the board about every second time, a fresh read never.
    EngineRig rig(5, false, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    uint64_t last = 0;
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(30ms);
        // Reading the board's count just before and just after brackets the fresh read, which must
        // lie between the two.
        const uint64_t before = rig.board().outputFrameCount();
        const uint32_t read = rig.engine->readOutputFrames();
        const uint64_t after = rig.board().outputFrameCount();
        EXPECT_LE(before, read);
        EXPECT_LE(read, after);
        EXPECT_EQ(rig.engine->outputFrames(), read) << "the counter the dialog shows is updated";
        last = read;
    }
    // Twelve reads over at least 360 ms at about 120 frames a second must count well over 12.
    EXPECT_GT(last, 12u) << "the output went on";
    EXPECT_TRUE(rig.engine->stop());
    rig.engine->shutdown();
    // After shutdown no board is reachable, and readOutputFrames gives back the last count it had.
    const uint32_t kept = rig.engine->outputFrames();
    EXPECT_EQ(rig.engine->readOutputFrames(), kept) << "without a board the counter is answered as it was";
}

TEST(PlaybackEngine, ABoardThatDisappearsDuringOutputGivesTheFailedState) {
    EngineRig rig(200, true, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.engine->monitorTick();
    tqx::boardsim::FaultConfig faults;
    // The fault is set after play has started, so the board is lost during output, not while
    // priming.
    faults.disconnectAfterBytes = 0;
    rig.board().setFaults(faults);
    rig.monitorUntilStopped(30s);
    // A lost board ends in Failed, with a message, and play is refused from that state.
    EXPECT_EQ(rig.engine->state(), PlaybackState::Failed);
    ASSERT_FALSE(rig.sink.messages.empty());
    EXPECT_EQ(rig.engine->play(), PlayResult::WrongState);
    rig.engine->shutdown(); // returns: no worker hangs on the lost board
    EXPECT_EQ(rig.engine->state(), PlaybackState::Closed);
}

TEST(PlaybackEngine, PlayProgramsTheExternalPinRegistersByBoardKind) {
    struct Case {
        const char* kind;
        bool pclk, vhsync, triggerOut;
        uint32_t expected08, expected28;
    };
    // 0x10000008 starts as 0xFFFFFFFF and 0x10000028 as 0x00900000 (bits 20 and 23 set).
    const Case cases[] = {
        {"TQX-03", false, true, false, 0xFFFFFFFF, 0x00100000}, // kind 3 keeps 0x10000008
        {"TQX-03", false, false, true, 0xFFFFFFFF, 0x00800000},
        {"TQX-09", true, false, true, 0xFFFF7EFF, 0x00900000},
        {"TQX-09", false, true, false, 0xFFFFCFFF, 0x00100000},
        {"TQX-09", false, false, false, 0xFFFFFFFF, 0x00000000},
    };
    for (const Case& c : cases) {
        EngineRig rig(4, false, false, 20.0, c.kind);
        ASSERT_TRUE(rig.ok());
        rig.options().SetExternalPclk(c.pclk);
        rig.options().SetExternalVHSync(c.vhsync);
        rig.options().SetTriggerOut(c.triggerOut);
        ASSERT_TRUE(rig.start()) << c.kind;
        ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
        // Written after priming, so the values playDevice starts from are the ones the comment
        // above names.
        rig.control().WriteReg(0x10000008, 0xFFFFFFFF);
        rig.control().WriteReg(0x10000028, 0x00900000);
        ASSERT_EQ(rig.engine->playDevice(), 1) << c.kind;
        EXPECT_EQ(rig.board().peekRegister(0x10000008), c.expected08) << c.kind << c.pclk << c.vhsync;
        EXPECT_EQ(rig.board().peekRegister(0x10000028), c.expected28) << c.kind << c.pclk << c.vhsync;
    }
}

TEST(PlaybackEngine, PcModeWithInfinityFillsBothHalvesWithRepeatedFrames) {
    // PC mode with infinity and 3 frames: priming fills all 126 slots by repeating the clip.
    EngineRig rig(3, true, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    EXPECT_EQ(rig.control().GetFrameCount(), 126u);
    EXPECT_FALSE(rig.engine->endLoaded());
    // Slot 125 holds frame 125 mod 3.
    const uint32_t slot = rig.engine->geometry().slotSize;
    // The last slot starts at 125 * slotSize and must hold frame 125 mod 3 = 2.
    const auto bytes = rig.board().peekFrameMemory(125 * slot, EngineRig::kFrameBytes);
    EXPECT_EQ(static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()))),
              rig.crcs[125 % 3]);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    std::this_thread::sleep_for(1s);
    rig.engine->monitorTick();
    EXPECT_EQ(rig.engine->state(), PlaybackState::Playing);
    EXPECT_TRUE(rig.engine->stop());
    const std::vector<int> order = rig.outputOrder();
    ASSERT_GT(order.size(), 10u);
    // The log must run 0, 1, 2, 0, 1, 2, ...: the refills continue the repetition without a break.
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], static_cast<int>(i % 3)) << i;
}

TEST(PlaybackEngine, AnOptionChangeDuringOutputReprimesWhileTheBoardPlaysOn) {
    using E = PlaybackEvent;
    EngineRig rig(6, false, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    // Priming notifies in this order: the state change into priming, start and end of the load,
    // then the change to Primed.
    EXPECT_EQ(rig.events.take(),
              (std::vector<E>{E::StateChanged, E::TransferStarted, E::TransferFinished, E::StateChanged}));
    EXPECT_EQ(rig.engine->busyState(), 0);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    // busyState is 1 from play until the next timer tick.
    EXPECT_EQ(rig.engine->busyState(), 1);
    EXPECT_EQ(rig.events.take(), (std::vector<E>{E::OutputStarted, E::StateChanged}));
    rig.engine->monitorTick();
    EXPECT_EQ(rig.engine->busyState(), 0);

    // The re-priming runs while the board keeps playing. It is done once sendCommand is back at 0,
    // and the 300 ms let any late event or state change show.
    rig.engine->optionsChanged();
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (rig.engine->sendCommand() != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(rig.engine->state(), PlaybackState::Playing);
    // Only transfer events: the state stayed Playing throughout.
    EXPECT_EQ(rig.events.take(), (std::vector<E>{E::TransferStarted, E::TransferFinished}));
    const std::size_t before = rig.outputOrder().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(rig.outputOrder().size(), before) << "output stopped during the re-priming";

    EXPECT_TRUE(rig.engine->stop());
    // busyState is 2 after stop, while the engine primes again.
    EXPECT_EQ(rig.engine->busyState(), 2);
    const std::vector<E> stopped = rig.events.take();
    ASSERT_GE(stopped.size(), 3u);
    EXPECT_EQ(stopped[0], E::StateChanged); // stopping
    EXPECT_EQ(stopped[1], E::StateChanged); // open, priming again
    EXPECT_EQ(stopped[2], E::OutputStopped);
}

TEST(PlaybackEngine, EitherTimerTickEndsTheStartingBusyState) {
    struct Case {
        const char* name;
        // Pointer to a member function, called through the engine below, so one loop covers both
        // timers.
        void (PlaybackEngine::*tick)();
    };
    const Case cases[] = {{"monitor", &PlaybackEngine::monitorTick},
                          {"view sync", &PlaybackEngine::viewSyncTick}};
    EngineRig rig(4, false, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    for (const Case& c : cases) {
        // Each case starts from Primed, since the stop of the previous case primes again.
        ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s)) << c.name;
        ASSERT_EQ(rig.engine->play(), PlayResult::Started) << c.name;
        EXPECT_EQ(rig.engine->busyState(), 1) << c.name;
        (rig.engine.get()->*c.tick)();
        EXPECT_EQ(rig.engine->busyState(), 0) << c.name;
        EXPECT_TRUE(rig.engine->stop()) << c.name;
        EXPECT_EQ(rig.engine->busyState(), 2) << c.name;
    }
}

TEST(PlaybackEngine, WrongStatesAreRefused) {
    EngineRig rig(2, false, false);
    ASSERT_TRUE(rig.ok());
    EXPECT_EQ(rig.engine->play(), PlayResult::WrongState); // closed
    // No board has the id 0xFFFFFFFF: the engine reports it and stays Closed, with busyState 0.
    EXPECT_FALSE(rig.engine->start(0xFFFFFFFF));
    ASSERT_EQ(rig.sink.messages.size(), 1u);
    EXPECT_EQ(rig.sink.messages[0].text, "\nNot Selected Device");
    EXPECT_EQ(rig.engine->state(), PlaybackState::Closed);
    EXPECT_EQ(rig.engine->busyState(), 0); // nothing will prime: the control may be closed
    ASSERT_TRUE(rig.start());
    // Already started (the board list is not read again: the engine is using the control object).
    EXPECT_FALSE(rig.engine->start(rig.control().GetDeviceID(0)));
    rig.engine->shutdown();
    EXPECT_EQ(rig.engine->play(), PlayResult::WrongState);
}

TEST(PlaybackEngine, OptionChangesDuringPrimingAreAllCarriedOut) {
    struct Change {
        bool infinity, pcMode;
    };
    struct Case {
        const char* name;
        int frames;
        std::vector<Change> changes; // the last one decides what the board must play
    };
    const Case cases[] = {
        {"Infinity, then PC mode", 5, {{true, false}, {true, true}}},
        {"Infinity, PC mode, single pass", 200, {{true, false}, {true, true}, {false, true}}},
    };
    for (const Case& c : cases) {
        // Every case starts in memory mode, single pass; the changes below switch both options
        // while the list is held.
        EngineRig rig(c.frames, false, false, 5.0);
        ASSERT_TRUE(rig.ok());
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s)) << c.name;

        // The frame list stays busy while the changes are made, so the first re-priming is still
        // loading frames (with the options of the first change) when the others are asked for.
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        std::thread holder([&] {
            rig.frames().WithCurrentFrame([&](const CTQXBulkData::FrameView&) {
                held = true;
                const auto limit = std::chrono::steady_clock::now() + 5s; // never hangs the test
                while (!release && std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(1ms);
            });
        });
        // The options are changed only once the holder owns the list, so the re-priming started by
        // the first change is blocked there while the others arrive.
        while (!held)
            std::this_thread::sleep_for(1ms);
        for (const Change& change : c.changes) {
            rig.options().SetInfinity(change.infinity ? 1 : 0);
            rig.options().SetPlayMode(change.pcMode ? 1 : 0);
            rig.engine->optionsChanged();
        }
        release = true;
        holder.join();

        // After the holder lets go, every queued change must have been carried out and the engine
        // must end up Primed, not busy.
        ASSERT_TRUE(rig.waitUntilNotBusy(30s)) << c.name;
        EXPECT_EQ(rig.engine->state(), PlaybackState::Primed) << c.name;
        ASSERT_EQ(rig.engine->play(), PlayResult::Started) << c.name;
        const std::vector<int> order = [&] {
            if (c.changes.back().infinity) {
                // Past both halves, so that refills of the final options reached the board too.
                rig.playFramesThenStop(2 * rig.engine->geometry().slotCount + 10, 20s);
                return rig.outputOrder();
            }
            rig.monitorUntilStopped(30s);
            return rig.outputOrder();
        }();
        if (c.changes.back().infinity) {
            ASSERT_GT(order.size(), 2 * rig.engine->geometry().slotCount) << c.name;
            for (std::size_t i = 0; i < order.size(); ++i)
                ASSERT_EQ(order[i], static_cast<int>(i) % c.frames) << c.name << ", output frame " << i;
        } else {
            // The final single pass in PC mode must stream all 200 frames once and in order.
            EXPECT_EQ(order, upTo(c.frames)) << c.name;
        }
    }
}

TEST(PlaybackEngine, AClientThatWaitsWhileBusyCanAlwaysPlay) {
    struct Case {
        const char* name;
        std::function<void(EngineRig&)> before;
    };
    const Case cases[] = {
        {"after start", [](EngineRig&) {}},
        {"after an option change", [](EngineRig& rig) { rig.engine->optionsChanged(); }},
        {"after Stop outside output", [](EngineRig& rig) { EXPECT_TRUE(rig.engine->stop()); }},
    };
    EngineRig rig(6, false, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    for (const Case& c : cases) {
        ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s)) << c.name;
        c.before(rig);
        ASSERT_TRUE(rig.waitUntilNotBusy(30s)) << c.name;
        EXPECT_EQ(rig.engine->play(), PlayResult::Started) << c.name;
        rig.engine->monitorTick();
        EXPECT_TRUE(rig.engine->stop()) << c.name;
    }
    EXPECT_TRUE(rig.sink.messages.empty());
}

TEST(PlaybackEngine, AFailedPlayOrStopLeavesTheClientAWayOut) {
    tqx::boardsim::FaultConfig lost;
    lost.disconnectAfterBytes = 0;
    {
        EngineRig rig(4, false, true, 2.0);
        ASSERT_TRUE(rig.ok());
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitUntilNotBusy(30s));
        rig.board().setFaults(lost);
        EXPECT_NE(rig.engine->play(), PlayResult::Started);
        EXPECT_FALSE(rig.sink.messages.empty()); // the failure was reported
        // A refused play must not leave the engine busy, or a waiting client would wait for ever.
        EXPECT_TRUE(rig.waitUntilNotBusy(1s)) << "Play failed: busy " << rig.engine->busyState();
    }
    {
        EngineRig rig(4, false, true, 2.0);
        ASSERT_TRUE(rig.ok());
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitUntilNotBusy(30s));
        ASSERT_EQ(rig.engine->play(), PlayResult::Started);
        rig.engine->monitorTick();
        ASSERT_TRUE(rig.waitUntilNotBusy(1s));
        rig.board().setFaults(lost);
        rig.engine->stop();
        EXPECT_EQ(rig.engine->state(), PlaybackState::Failed);
        EXPECT_FALSE(rig.sink.messages.empty());
        EXPECT_TRUE(rig.waitUntilNotBusy(1s)) << "Stop failed: busy " << rig.engine->busyState();
        // After a failed stop the engine is Failed, not busy, and may be closed.
        EXPECT_TRUE(rig.engine->canClose());
    }
}

TEST(PlaybackEngine, StopOutsideOutputStillStopsTheBoardRunsTheScriptAndPrimesAgain) {
    EngineRig rig(4, false, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitUntilNotBusy(30s));
    ASSERT_EQ(rig.engine->state(), PlaybackState::Primed);
    tqx::framesource::test::writeText(rig.file("Control_Stop.txt"), "SLAVE 48\nBYTE\n20, 5A\n");
    // The board outputs without the engine having started it (another program, a pass still ending).
    ASSERT_EQ(rig.control().StartOutput(0), 1u);
    ASSERT_NE(rig.board().peekRegister(0xA8000000), 0u);
    // Drops the events so far, so the search below sees only what stop caused.
    rig.events.take();

    EXPECT_TRUE(rig.engine->stop());
    EXPECT_EQ(rig.board().peekRegister(0xA8000000), 0u);
    EXPECT_EQ(rig.board().peekI2c(0x48, 0x20, 1), std::vector<uint8_t>{0x5A});
    EXPECT_EQ(rig.engine->busyState(), 2);
    ASSERT_TRUE(rig.waitUntilNotBusy(30s));
    EXPECT_EQ(rig.engine->state(), PlaybackState::Primed);
    // The workers notify just after they change state, so the events are collected until
    // TransferFinished arrives instead of at once.
    const std::vector<PlaybackEvent> events = rig.events.takeUntil(PlaybackEvent::TransferFinished, 5s);
    EXPECT_NE(std::find(events.begin(), events.end(), PlaybackEvent::OutputStopped), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), PlaybackEvent::TransferFinished), events.end());
}

TEST(PlaybackEngine, BoardsThatPlayFromMemoryOnlyIgnoreThePcModeOption) {
    // Identification characters 3 and 4 'K' and 'F': 200 frames go out as one memory load of 126.
    EngineRig rig(200, true, false, 20.0, "OOKF");
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitUntilNotBusy(30s));
    EXPECT_FALSE(rig.engine->pcMode());
    EXPECT_EQ(rig.engine->videoFrameCount(), 126u);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.monitorUntilStopped(20s);
    EXPECT_EQ(rig.outputOrder(), upTo(126));
}

TEST(PlaybackEngine, TheByteSwapFlagFollowsRawFilesAloneAndInsideAnIndex) {
    // A 16-bit TQX-03 timing flips bit 8 of the bus word (0xB800006C) for the flag.
    const auto raw = [](const TempDir& dir, std::vector<uint32_t>&) {
        tqx::framesource::test::writeFile(dir.file("clip.raw"), Bytes(4 * kFrameBytes, 0x11));
        return dir.file("clip.raw");
    };
    // The index lists the raw file and a two-frame frame file, whose CRCs are the only ones added.
    const auto index = [&](const TempDir& dir, std::vector<uint32_t>& crcs) {
        raw(dir, crcs);
        writeClip(dir.file("more.frm"), 0, 2, crcs);
        tqx::framesource::test::writeText(dir.file("list.frmt"), "clip.raw\nmore.frm\n");
        return dir.file("list.frmt");
    };
    const auto frameFile = [](const TempDir& dir, std::vector<uint32_t>& crcs) {
        writeClip(dir.file("clip.frm"), 0, 4, crcs);
        return dir.file("clip.frm");
    };
    struct Case {
        const char* name;
        ClipWriter clip;
        int endian;
        bool swapped;
    };
    const Case cases[] = {
        {"frame file", frameFile, 1, false},    {"raw, big endian", raw, 0, false},
        {"raw, little endian", raw, 1, true},   {"index of a little-endian raw file", index, 1, true},
        {"index, big endian", index, 0, false},
    };
    tqx::framesource::test::CurrentDirGuard cwd;
    // The first case, the frame file, sets the reference word; each later case compares its bit 8
    // with it.
    std::optional<uint32_t> plain; // the frame file's word
    for (const Case& c : cases) {
        // 0 frames, because every case's writer makes the clip. The raw format is set through
        // configure, so the frame list opens the file with it.
        EngineRig rig(0, false, false, 20.0, "TQX-03", c.clip,
                      [&](CGenOption& o) { o.SetRawFormat(64, 64, 16, c.endian, 0); });
        ASSERT_TRUE(rig.ok());
        ASSERT_TRUE(rig.start()) << c.name;
        const uint32_t busWord = rig.board().peekRegister(0xB800006C);
        if (!plain)
            plain = busWord;
        // A set bit 8 in the XOR means the flag differs from the frame file's word.
        EXPECT_EQ((busWord ^ *plain) & 0x100u, c.swapped ? 0x100u : 0u) << c.name;
    }
}

TEST(PlaybackEngine, PcModeStreamsAFrameIndexAcrossItsFilesSteppingOverOneWithoutFrames) {
    const auto index = [](const TempDir& dir, std::vector<uint32_t>& crcs) {
        // 20 bytes are too few for a header, so the file yields no frames, and the index starts
        // streaming with a.frm.
        tqx::framesource::test::writeFile(dir.file("empty.frm"), Bytes(20, 0)); // shorter than a header
        writeClip(dir.file("a.frm"), 0, 100, crcs);
        writeClip(dir.file("b.frm"), 100, 60, crcs);
        tqx::framesource::test::writeText(dir.file("list.frmt"), "empty.frm\na.frm\nb.frm\n");
        return dir.file("list.frmt");
    };
    tqx::framesource::test::CurrentDirGuard cwd;
    EngineRig rig(0, true, false, 5.0, "TQX-03", index);
    ASSERT_TRUE(rig.ok());
    // 100 + 60 frames; the CRCs were added in the same order, so upTo(160) is the expected log.
    ASSERT_EQ(rig.frames().GetTotalFrames(), 160);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitUntilNotBusy(30s));
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.monitorUntilStopped(30s);
    EXPECT_EQ(rig.outputOrder(), upTo(160));
}

TEST(PlaybackEngine, ViewSyncRebuildsTheViewFrameFromTheStreamedFrames) {
    EngineRig rig(200, true, true, 2.0);
    ASSERT_TRUE(rig.ok());
    // Every picture the clip can show.
    std::set<uint32_t> pictures;
    // Every frame is built into a view with the clip's first header, and the set holds the CRC of
    // each picture.
    for (int i = 0; i < 200; ++i) {
        const Bytes frame = distinctFrame(i);
        sFrameHeader h;
        rig.frames().GetFirstHeader(h);
        CTQXGeneratorViewBulkData one;
        ASSERT_EQ(one.Build(h, frame.data(), frame.size(), rig.options()), 1);
        pictures.insert(crcOf(Bytes(one.GetBuffer(), one.GetBuffer() + one.GetBufferSize())));
    }
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitUntilNotBusy(30s));
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.engine->monitorTick();
    // Output alone builds no view picture; only viewSyncTick asks for one.
    EXPECT_EQ(rig.view.GetBufferSize(), 0) << "built without view sync";
    rig.engine->viewSyncTick();
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (rig.view.GetBufferSize() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        rig.engine->monitorTick();
    }
    EXPECT_TRUE(rig.engine->stop());
    uint32_t shown = 0;
    rig.view.WithPicture([&](const sBitmapInfoHeader& h, const unsigned char* buffer, int size) {
        EXPECT_EQ(h.biWidth, 64);
        shown = crcOf(Bytes(buffer, buffer + size));
    });
    // The picture shown must be one the clip can give, rebuilt from a streamed frame.
    EXPECT_TRUE(pictures.contains(shown));
}

TEST(PlaybackEngine, AHalfAskedForBeforeItsRefillIsSentAgainAndReportedLate) {
    // 126 slots in halves of 63 at 300 frames/s. With view sync asked for, the refill after the board's
    // first request rebuilds the view frame first, outside the region's lock, and waits there for the
    // frame list held here. The board asks for half 1 (staged before) and then for half 0 again, whose
    // region still holds stream frames 126..188: they go out a second time.
    EngineRig rig(20, true, true, 5.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 30s));
    const auto idle = std::chrono::steady_clock::now() + 30s;
    while (rig.engine->fillCommand() != 0 && std::chrono::steady_clock::now() < idle)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(rig.engine->fillCommand(), 0);
    // Attached after priming and once the fill worker is idle, so the report sees only what
    // happens from play on.
    DeliveryReport report;
    rig.engine->setDeliveryObserver(&report);

    std::mutex gate;
    gate.lock();
    // The held list blocks the refill, which rebuilds the view frame first because of the
    // viewSyncTick below, so half 0 is not refilled before the board asks for it again.
    std::thread holder([&] {
        rig.frames().WithCurrentFrame([&](const CTQXBulkData::FrameView&) { std::lock_guard wait(gate); });
    });
    rig.engine->viewSyncTick();
    const bool started = rig.engine->play() == PlayResult::Started; // no ASSERT while the holder runs
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (started && report.lateHalfCount() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
        rig.engine->monitorTick();
    }
    gate.unlock();
    holder.join();
    ASSERT_TRUE(started);
    rig.playFramesThenStop(330, 30s);
    // report is destroyed before rig, so the engine must no longer hold its address.
    rig.engine->setDeliveryObserver(nullptr);

    const nlohmann::json doc = nlohmann::json::parse(report.json());
    EXPECT_EQ(doc["lateHalfCount"], 1) << doc["lateHalves"].dump(2);
    ASSERT_GE(doc["lateHalves"].size(), 1u);
    const nlohmann::json& late = doc["lateHalves"][0];
    EXPECT_EQ(late["half"], 0);
    EXPECT_EQ(late["cause"], "not-refilled");
    EXPECT_EQ(late["frames"], 63);
    // Stream frames 0..125 came with priming, 126..188 with half 0 and 189..251 with half 1, so
    // the late refill of half 0 was to carry 252 onward.
    EXPECT_EQ(late["firstStreamFrame"], 252);
    // The board asked for half 0 again while it played half 1, output frames 189..251.
    EXPECT_GE(late["requestOutputFrame"], 189);
    EXPECT_LT(late["requestOutputFrame"], 252);
    EXPECT_EQ(doc["framesRepeated"], 63);
    // The board outputs half 0 again with the frames it had: stream frames 126..188 of the 20-frame clip.
    const std::vector<int> order = rig.outputOrder();
    ASSERT_GE(order.size(), 315u);
    // Up to the late half the log is the clip repeated, frame i being i mod 20.
    for (int i = 0; i < 252; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i % 20) << i;
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(252 + i)], (126 + i) % 20) << 252 + i;
}

} // namespace
} // namespace tqx::playback::test
