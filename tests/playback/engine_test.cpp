// The playback engine against in-process simulated boards: geometry, memory and PC mode passes checked
// in the board's output log, stopping in the middle, a board that disappears.
#include "TQX09USB30/TQXSettingHelper.h"
#include "bulk_data_list.h"
#include "fixtures.h"
#include "gen_option.h"
#include "playback_engine.h"
#include "playback_support.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace tqx::playback::test {
namespace {

using namespace std::chrono_literals;
using tqx::framesource::test::Bytes;
using tqx::framesource::test::RecordingSink;
using tqx::framesource::test::TempDir;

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
    EXPECT_EQ(formatElapsed(125400), " 2:05");
}

TEST(OutputFrameCounter, CarriesOnlyWhenTheByteWrapsFromAbove0x80) {
    EXPECT_EQ(extendFrameCounter(0x1F0, 0xF0, 0x05), 0x205u);
    EXPECT_EQ(extendFrameCounter(0x180, 0x80, 0x05), 0x105u);
    EXPECT_EQ(extendFrameCounter(0x110, 0x10, 0x20), 0x120u);
}

struct SharedHelper {
    void operator()(CTQXSettingHelper* h) const { h->Release(); }
};

// A board, a frame file of distinct frames, the player options and an engine over them.
class EngineRig {
public:
    static constexpr uint32_t kFrameBytes = 64 * 64 * 2;

    EngineRig(int frames, bool pcMode, bool infinity, double speed = 20.0, const std::string& kind = "TQX-03")
        : boards_({config(dir_, speed, kind)}) {
        Bytes all;
        std::vector<Bytes> data;
        for (int i = 0; i < frames; ++i) {
            Bytes f(kFrameBytes);
            for (uint32_t j = 0; j < kFrameBytes; ++j)
                f[j] = static_cast<unsigned char>(j * (i + 3) + i * 7);
            crcs.push_back(static_cast<uint32_t>(crc32(0L, f.data(), kFrameBytes)));
            data.push_back(std::move(f));
        }
        tqx::framesource::test::writeFile(dir_.file("clip.frm"),
                                          tqx::framesource::test::frameFile(data, 64, 64, kFrameBytes));
        options_ = std::make_unique<CGenOption>(dir_.path() / "TQXGenerator.ini");
        options_->Load();
        options_->SetPlayMode(pcMode ? 1 : 0);
        options_->SetInfinity(infinity ? 1 : 0);
        list_ = std::make_unique<CTQXBulkDataList>(sink);
        EXPECT_TRUE(list_->Open(dir_.file("clip.frm").c_str()));
        helper_.reset(CreateTQXControlHelper());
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
        engine = std::make_unique<PlaybackEngine>(setup);
    }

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
            return std::exchange(events_, {});
        }

    private:
        std::mutex mutex_;
        std::vector<PlaybackEvent> events_;
    };

    RecordingSink sink;
    EventLog events;
    std::vector<uint32_t> crcs;
    std::unique_ptr<PlaybackEngine> engine;

private:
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

std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

TEST(PlaybackEngine, SinglePassFromMemoryOutputsEveryFrameOnceInOrder) {
    EngineRig rig(5, false, false);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    EXPECT_TRUE(rig.engine->endLoaded());
    EXPECT_TRUE(rig.engine->finished());
    EXPECT_EQ(rig.engine->videoFrameCount(), 5u);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.monitorUntilStopped(10s);
    EXPECT_EQ(rig.engine->state(),
              PlaybackState::Primed == rig.engine->state() ? PlaybackState::Primed : PlaybackState::Open);
    EXPECT_EQ(rig.outputOrder(), upTo(5));
    EXPECT_EQ(rig.engine->outputFrames(), 5u);
    EXPECT_TRUE(rig.sink.messages.empty());
    rig.engine->shutdown();
    EXPECT_EQ(rig.engine->state(), PlaybackState::Closed);
    rig.engine->shutdown(); // harmless twice
}

TEST(PlaybackEngine, SinglePassFromThePcStreamsAcrossBothHalves) {
    // 126 slots of 1 MiB on a 128 MiB board: 200 frames need the initial load and two refills.
    EngineRig rig(200, true, false, 5.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    EXPECT_EQ(rig.engine->geometry().slotCount, 126u);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.monitorUntilStopped(30s);
    EXPECT_NE(rig.engine->state(), PlaybackState::Playing);
    EXPECT_EQ(rig.outputOrder(), upTo(200));
    EXPECT_TRUE(rig.sink.messages.empty());
}

TEST(PlaybackEngine, TheLastFramesAreSentWhenTheirRefillIsSlowerThanTheBoard) {
    // 126 slots in halves of 63: the initial load, two full halves, then 3 last frames that a slow
    // refill stages into region 0 while the board asks for and gets region 1.
    EngineRig rig(126 + 2 * 63 + 3, true, false, 5.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    const auto idle = std::chrono::steady_clock::now() + 10s;
    while (rig.engine->fillCommand() != 0 && std::chrono::steady_clock::now() < idle)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(rig.engine->fillCommand(), 0);
    ASSERT_FALSE(rig.engine->endLoaded());

    // The frame list stays busy (its lock held) until the board plays the second refilled half.
    std::mutex gate;
    gate.lock();
    bool held = false;
    std::thread holder([&] {
        held = rig.frames().WithCurrentFrame(
            [&](const CTQXBulkData::FrameView&) { std::lock_guard wait(gate); });
    });
    const bool started = rig.engine->play() == PlayResult::Started; // no ASSERT while the holder runs
    const auto end = std::chrono::steady_clock::now() + 20s;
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
    EXPECT_EQ(rig.outputOrder(), upTo(126 + 2 * 63 + 3));
}

TEST(PlaybackEngine, StopInTheMiddleEndsOutputAndPrimesAgain) {
    EngineRig rig(20, false, true, 0.5);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    tqx::framesource::test::writeText(rig.file("Control_Stop.txt"), "SLAVE 48\nBYTE\n20, 5A\n");
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    std::this_thread::sleep_for(300ms);
    rig.engine->monitorTick();
    EXPECT_EQ(rig.engine->state(), PlaybackState::Playing);
    EXPECT_TRUE(rig.engine->stop());
    EXPECT_EQ(rig.board().peekRegister(0xA8000000), 0u);
    EXPECT_EQ(rig.board().peekI2c(0x48, 0x20, 1), std::vector<uint8_t>{0x5A});
    const std::size_t shown = rig.outputOrder().size();
    EXPECT_GT(shown, 0u);
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(rig.outputOrder().size(), shown) << "output went on after Stop";
    // Play again after the re-priming.
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    EXPECT_TRUE(rig.engine->stop());
}

TEST(PlaybackEngine, ABoardThatDisappearsDuringOutputGivesTheFailedState) {
    EngineRig rig(200, true, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    rig.engine->monitorTick();
    tqx::boardsim::FaultConfig faults;
    faults.disconnectAfterBytes = 0;
    rig.board().setFaults(faults);
    rig.monitorUntilStopped(10s);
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
        ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
        rig.control().WriteReg(0x10000008, 0xFFFFFFFF);
        rig.control().WriteReg(0x10000028, 0x00900000);
        ASSERT_EQ(rig.engine->playDevice(), 1) << c.kind;
        EXPECT_EQ(rig.board().peekRegister(0x10000008), c.expected08) << c.kind << c.pclk << c.vhsync;
        EXPECT_EQ(rig.board().peekRegister(0x10000028), c.expected28) << c.kind << c.pclk << c.vhsync;
    }
}

TEST(PlaybackEngine, PcModeWithInfinityFillsBothHalvesWithRepeatedFrames) {
    EngineRig rig(3, true, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    EXPECT_EQ(rig.control().GetFrameCount(), 126u);
    EXPECT_FALSE(rig.engine->endLoaded());
    // Slot 125 holds frame 125 mod 3.
    const uint32_t slot = rig.engine->geometry().slotSize;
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
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], static_cast<int>(i % 3)) << i;
}

TEST(PlaybackEngine, AnOptionChangeDuringOutputReprimesWhileTheBoardPlaysOn) {
    using E = PlaybackEvent;
    EngineRig rig(6, false, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s));
    EXPECT_EQ(rig.events.take(),
              (std::vector<E>{E::StateChanged, E::TransferStarted, E::TransferFinished, E::StateChanged}));
    EXPECT_EQ(rig.engine->busyState(), 0);
    ASSERT_EQ(rig.engine->play(), PlayResult::Started);
    EXPECT_EQ(rig.engine->busyState(), 1);
    EXPECT_EQ(rig.events.take(), (std::vector<E>{E::OutputStarted, E::StateChanged}));
    rig.engine->monitorTick();
    EXPECT_EQ(rig.engine->busyState(), 0);

    rig.engine->optionsChanged();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (rig.engine->sendCommand() != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(rig.engine->state(), PlaybackState::Playing);
    EXPECT_EQ(rig.events.take(), (std::vector<E>{E::TransferStarted, E::TransferFinished}));
    const std::size_t before = rig.outputOrder().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(rig.outputOrder().size(), before) << "output stopped during the re-priming";

    EXPECT_TRUE(rig.engine->stop());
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
        void (PlaybackEngine::*tick)();
    };
    const Case cases[] = {{"monitor", &PlaybackEngine::monitorTick},
                          {"view sync", &PlaybackEngine::viewSyncTick}};
    EngineRig rig(4, false, true, 2.0);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.start());
    for (const Case& c : cases) {
        ASSERT_TRUE(rig.waitForState(PlaybackState::Primed, 10s)) << c.name;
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
    EXPECT_FALSE(rig.engine->start(0xFFFFFFFF));
    ASSERT_EQ(rig.sink.messages.size(), 1u);
    EXPECT_EQ(rig.sink.messages[0].text, "\nNot Selected Device");
    EXPECT_EQ(rig.engine->state(), PlaybackState::Closed);
    ASSERT_TRUE(rig.start());
    EXPECT_FALSE(rig.start()); // already started
    rig.engine->shutdown();
    EXPECT_EQ(rig.engine->play(), PlayResult::WrongState);
}

} // namespace
} // namespace tqx::playback::test
