// The Device Control dialog from the main window against in-process simulated boards: the opening
// sequence, a whole Play/Stop cycle checked in the board's output log, the check boxes, boards that
// play from memory only, no board, a file opened again during output, a window that keeps running, the
// remote play range and the remote delivery report.
#include "bulk_control_dlg.h"
#include "command_ids.h"
#include "device_commands.h"
#include "device_control_remote.h"
#include "main_frame_remote_target.h"
#include "remote_dispatch.h"
#include "shell_ui_support.h"

#include "boardsim/test_boards.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace tqx::shell::test {
namespace {

using namespace std::chrono_literals;
using framesource::test::Bytes;
using playback::ControlBox;
using playback::PlaybackState;

constexpr uint32_t kSide = 64;
constexpr uint32_t kFrameBytes = kSide * kSide * 2;

// Messages come from the engine's threads too.
class LockedSink final : public generator::MessageSink {
public:
    void show(const generator::Message& m) override {
        std::lock_guard lock(mutex_);
        texts_.push_back(m.text);
    }
    std::vector<std::string> texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

// With TQX_DEVICE_SHOTS naming a folder, the dialogs are saved there as pictures for a look by eye.
void saveShot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("TQX_DEVICE_SHOTS");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name));
}

// Runs the event loop until pred holds or the time is up.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(5ms);
    }
    return pred();
}

// Frames with distinct bytes (seed tells clips apart), written as a frame file; their CRCs in order.
std::vector<uint32_t> writeClip(const std::string& path, int frames, int seed) {
    std::vector<Bytes> data;
    std::vector<uint32_t> crcs;
    for (int i = 0; i < frames; ++i) {
        Bytes f(kFrameBytes);
        for (uint32_t j = 0; j < kFrameBytes; ++j)
            f[j] = static_cast<unsigned char>(j * static_cast<uint32_t>(i + 3 + seed) +
                                              static_cast<uint32_t>(i) * 7);
        crcs.push_back(static_cast<uint32_t>(crc32(0L, f.data(), static_cast<uInt>(f.size()))));
        data.push_back(std::move(f));
    }
    framesource::test::writeFile(path, framesource::test::frameFile(data, kSide, kSide, kFrameBytes));
    return crcs;
}

std::vector<uint32_t> loggedCrcs(const std::string& path) {
    std::vector<uint32_t> crcs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        unsigned counter = 0, address = 0, crc = 0;
        if (std::sscanf(line.c_str(), "%u 0x%X %X", &counter, &address, &crc) == 3)
            crcs.push_back(crc);
    }
    return crcs;
}

boardsim::BoardConfig boardConfig(const std::filesystem::path& log, const std::string& kind = "TQX-03") {
    auto c = boardsim::kindConfig(kind, 3);
    c.speed = 20.0;
    c.outputLogPath = log.string();
    return c;
}

class DeviceControl : public ::testing::Test {
protected:
    explicit DeviceControl(const std::string& kind = "TQX-03")
        : boards({boardConfig(log.path() / "output.log", kind)}) {}

    void SetUp() override {
        ASSERT_TRUE(boards.ok());
        std::filesystem::copy_file(TQX_DEFAULT_TIMING_FILE, w.dir.path() / "TQXGenerator.tqx");
        crcs = writeClip(w.file("movie.frm"), 6, 0);
        installDeviceCommands(*w.frame);
        w.doc->SetDeviceId(0x00030000);
        ASSERT_EQ(w.doc->OpenFile(w.file("movie.frm")), 0);
    }
    void TearDown() override {
        if (dialog) {
            dialog->destroyNow();
            waitFor([&] { return !dialog; });
        }
    }

    // Device > Control with the test's sink; waits for the board memory to be loaded.
    void openControl(bool waitPrimed = true) {
        DeviceContext context = makeDeviceContext(*w.frame);
        context.sink = &sink;
        context.quiet = true;
        dialog = openDeviceControl(*w.frame, context);
        if (waitPrimed) {
            ASSERT_TRUE(waitFor([&] { return dialog->playButton()->isEnabled(); })) << state();
        }
    }
    std::string state() const { return dialog ? dialog->stateLabel()->text().toStdString() : "gone"; }
    std::string optionsText() const {
        std::ifstream in(w.file("TQXGenerator.ini"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void setOptions(bool pcMode, bool infinity) {
        CGenOption& o = *w.doc->GetOptions();
        o.SetPlayMode(pcMode ? 1 : 0);
        o.SetInfinity(infinity ? 1 : 0);
        o.Save();
    }

    framesource::test::TempDir log;
    boardsim::TestBoards boards;
    WindowFixture w;
    LockedSink sink;
    std::vector<uint32_t> crcs;
    QPointer<CBulkControlDlg> dialog;
};

TEST_F(DeviceControl, OpensPlaysAndStopsTheClipInOrder) {
    openControl();
    EXPECT_EQ(dialog->windowTitle(), "Device Control - 0003");
    EXPECT_FALSE(w.frame->action(command::kDeviceSelect)->isEnabled());
    EXPECT_FALSE(w.frame->action(command::kDeviceControl)->isEnabled());
    EXPECT_EQ(dialog->informationLabel()->text().left(13), "frame rate = ");
    EXPECT_EQ(dialog->frameCountLabel()->text(), QString::number(dialog->engine()->geometry().slotCount));
    EXPECT_FALSE(dialog->stopButton()->isEnabled());

    dialog->playButton()->click();
    ASSERT_TRUE(waitFor([&] { return dialog->stopButton()->isEnabled(); })) << state();
    EXPECT_EQ(w.doc->GetStatusText(), "Device Play");
    EXPECT_FALSE(dialog->box(ControlBox::ExternalTrigger)->isEnabled());
    EXPECT_TRUE(dialog->box(ControlBox::Infinity)->isEnabled());
    // Memory mode: the counter follows the board.
    ASSERT_TRUE(waitFor([&] { return dialog->outputFrameLabel()->text().toInt() >= 8; })) << state();
    EXPECT_EQ(dialog->elapsedLabel()->text().size(), 5);
    saveShot(*dialog, "device-control.png");

    dialog->stopButton()->click();
    ASSERT_TRUE(waitFor([&] { return dialog->playButton()->isEnabled(); })) << state();
    EXPECT_EQ(w.doc->GetStatusText(), "");
    const std::vector<uint32_t> out = loggedCrcs((log.path() / "output.log").string());
    ASSERT_GE(out.size(), 8u);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], crcs[i % crcs.size()]) << "output frame " << i;

    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return !dialog; }));
    EXPECT_TRUE(w.frame->action(command::kDeviceSelect)->isEnabled());
    EXPECT_TRUE(w.frame->action(command::kDeviceControl)->isEnabled());
    EXPECT_TRUE(sink.texts().empty()) << sink.texts().front();
}

TEST_F(DeviceControl, EachBoxStoresItsOptionAndVHSyncCouplesThePixelClock) {
    openControl();
    const struct {
        ControlBox box;
        bool checked;
        const char* stored;
    } cases[] = {
        {ControlBox::Infinity, false, "Infinity=0"},
        {ControlBox::PcMode, true, "PlayMode=1"},
        {ControlBox::ViewSync, true, "ControlSync=1"},
        {ControlBox::ExternalTrigger, true, "ExternalTrigger=1"},
        {ControlBox::TriggerOut, true, "TriggerOut=1"},
        {ControlBox::ExternalPclk, true, "ExternalPclk=1"},
        {ControlBox::ExternalPclk, false, "ExternalPclk=0"},
        {ControlBox::ExternalVHSync, true, "ExternalVHSync=1"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(waitFor([&] { return dialog->box(c.box)->isEnabled(); })) << static_cast<int>(c.box);
        EXPECT_TRUE(dialog->setBox(c.box, c.checked));
        EXPECT_NE(optionsText().find(c.stored), std::string::npos) << c.stored;
    }
    // V/HSync checked the pixel clock, stored it and greyed it; unchecking gives it back.
    EXPECT_TRUE(dialog->box(ControlBox::ExternalPclk)->isChecked());
    EXPECT_FALSE(dialog->box(ControlBox::ExternalPclk)->isEnabled());
    EXPECT_NE(optionsText().find("ExternalPclk=1"), std::string::npos);
    dialog->setBox(ControlBox::ExternalVHSync, false);
    EXPECT_FALSE(dialog->box(ControlBox::ExternalPclk)->isChecked());
    EXPECT_TRUE(dialog->box(ControlBox::ExternalPclk)->isEnabled());
    EXPECT_NE(optionsText().find("ExternalPclk=0"), std::string::npos);
    // The remote option message names the boxes by index.
    EXPECT_TRUE(dialog->setOption(3, false));
    EXPECT_NE(optionsText().find("ExternalTrigger=0"), std::string::npos);
    EXPECT_FALSE(dialog->setOption(7, true));
    EXPECT_EQ(dialog->queryLink(), 1); // not a MIPI board
    // PC mode re-primed and counts the file's frames.
    ASSERT_TRUE(waitFor([&] { return dialog->playButton()->isEnabled(); })) << state();
    EXPECT_EQ(dialog->frameCountLabel()->text(), "6");
}

TEST_F(DeviceControl, NoBoardSelectedLeavesPlayAndStopDisabled) {
    w.doc->SetDeviceId(kNoDeviceSelected);
    openControl(false);
    ASSERT_TRUE(waitFor([&] { return !sink.texts().empty() && !dialog->commandRunning(); }));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"\nNot Selected Device"});
    EXPECT_FALSE(dialog->playButton()->isEnabled());
    EXPECT_FALSE(dialog->stopButton()->isEnabled());
    dialog->reject(); // closes at once without a board
    ASSERT_TRUE(waitFor([&] { return !dialog; }));
}

TEST_F(DeviceControl, FileOpenedAgainDuringOutputNeverSendsAnOldFrame) {
    setOptions(true, true);
    openControl();
    dialog->playButton()->click();
    const std::string logPath = (log.path() / "output.log").string();
    ASSERT_TRUE(waitFor([&] { return loggedCrcs(logPath).size() >= 10; })) << state();

    const std::vector<uint32_t> fresh = writeClip(w.file("second.frm"), 4, 50);
    ASSERT_EQ(w.doc->OpenFile(w.file("second.frm")), 0);
    const std::size_t before = loggedCrcs(logPath).size();
    // Output was stopped for the switch; the new list is loaded, and Play outputs it alone.
    ASSERT_TRUE(waitFor([&] { return dialog->playButton()->isEnabled(); })) << state();
    EXPECT_EQ(dialog->frameCountLabel()->text(), "4");
    dialog->playButton()->click();
    ASSERT_TRUE(waitFor([&] { return loggedCrcs(logPath).size() >= before + 10; })) << state();
    const std::vector<uint32_t> out = loggedCrcs(logPath);
    for (std::size_t i = before; i < out.size(); ++i)
        ASSERT_EQ(out[i], fresh[(i - before) % fresh.size()]) << "output frame " << i;

    // A file that cannot be analysed leaves the dialog without an engine.
    EXPECT_EQ(w.doc->OpenFile(w.file("missing.frm")), -1);
    EXPECT_EQ(dialog->engine(), nullptr);
    EXPECT_FALSE(dialog->playButton()->isEnabled());
}

TEST_F(DeviceControl, PlayRetriesRunWhileTheWindowKeepsRunning) {
    openControl();
    // A board that already outputs (started behind the dialog's back) refuses every PlayDevice attempt,
    // five of them 1 s apart.
    ASSERT_EQ(w.doc->GetControl()->StartOutput(0), 1u);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    dialog->playButton()->click();
    EXPECT_EQ(dialog->busyState(), 1);
    dialog->reject(); // refused while Play runs
    EXPECT_FALSE(dialog->tearingDown());
    ASSERT_TRUE(waitFor([&] { return !dialog->commandRunning(); }, 15s));
    EXPECT_GE(ticks, 40); // the event loop ran all through the four seconds of retries
    const std::vector<std::string> texts = sink.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error: PlayDevice() Failed."), texts.end());
    EXPECT_EQ(dialog->busyState(), 0);
}

TEST_F(DeviceControl, ABoardThatCannotBeOpenedLeavesTheDialogInert) {
    w.doc->SetDeviceId(0x00030005); // member 5 does not exist
    openControl(false);
    ASSERT_TRUE(waitFor([&] { return !sink.texts().empty() && !dialog->commandRunning(); }));
    EXPECT_EQ(sink.texts().size(), 1u); // the result's text
    EXPECT_EQ(w.doc->GetControl()->IsOpen(), 0);
    EXPECT_FALSE(dialog->playButton()->isEnabled());
    EXPECT_FALSE(dialog->stopButton()->isEnabled());
    EXPECT_EQ(dialog->stateLabel()->text(), "No board");
}

// The remote play-range message on the open dialog, through the main window as clients reach it.
playback::PlayRange remotePlayRange(CMainFrame& frame, CBulkControlDlg& dialog) {
    MainFrameRemoteTarget target(frame, std::string());
    target.setControlDialogProvider([&frame] { return remoteControlDialog(frame); });
    EXPECT_EQ(remote::handleMessage(target, remote::GENMSG_SET_PLAY_RANGE, 0, 0x00640001), 0);
    return dialog.engine()->playRange();
}

TEST_F(DeviceControl, KeepsARemotePlayRangeForTheNextLoadOfTheBoardMemory) {
    openControl();
    EXPECT_EQ(remotePlayRange(*w.frame, *dialog), (playback::PlayRange{1, 100}));
    EXPECT_EQ(w.doc->playRangeEnd, 100u);
}

// The remote delivery-report message on the open dialog, through the main window as clients reach it.
int64_t remoteDeliveryReport(CMainFrame& frame, const std::string& path) {
    MainFrameRemoteTarget target(frame, std::string());
    target.setControlDialogProvider([&frame] { return remoteControlDialog(frame); });
    std::vector<uint8_t> data(path.begin(), path.end());
    if (!path.empty())
        data.push_back(0);
    return remote::handleCopyData(target, remote::COPYDATA_DELIVERY_REPORT, data);
}

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(DeviceControl, ARemoteDeliveryReportFollowsTheEngineUntilItsEndOrTheDialogsClose) {
    openControl();
    const std::filesystem::path first = log.path() / "first.json";
    ASSERT_EQ(remoteDeliveryReport(*w.frame, first.string()), 0);
    EXPECT_EQ(readJson(first)["complete"], false) << "written when it begins";
    dialog->playButton()->click();
    ASSERT_TRUE(waitFor([&] { return dialog->outputFrameLabel()->text().toInt() >= 12; })) << state();
    dialog->stopButton()->click();
    ASSERT_TRUE(waitFor([&] { return dialog->playButton()->isEnabled(); })) << state();
    ASSERT_EQ(remoteDeliveryReport(*w.frame, ""), 0);
    EXPECT_EQ(remoteDeliveryReport(*w.frame, ""), -1) << "no report runs any more";

    const nlohmann::json report = readJson(first);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["complete"], true);
    EXPECT_EQ(report["end"], "stopped");
    EXPECT_EQ(report["run"]["file"], w.file("movie.frm"));
    EXPECT_EQ(report["run"]["mode"], "memory");
    EXPECT_EQ(report["outputs"].size(), 1u);
    EXPECT_EQ(report["framesOutput"], loggedCrcs((log.path() / "output.log").string()).size());
    EXPECT_EQ(report["lateHalfCount"], 0);

    // A report still running when the dialog goes is finished and written.
    const std::filesystem::path second = log.path() / "second.json";
    ASSERT_EQ(remoteDeliveryReport(*w.frame, second.string()), 0);
    dialog->destroyNow();
    ASSERT_TRUE(waitFor([&] { return !dialog; }));
    EXPECT_EQ(readJson(second)["end"], "closed");
    EXPECT_EQ(remoteDeliveryReport(*w.frame, second.string()), -1) << "no dialog";
}

class MemoryOnlyBoard : public DeviceControl {
protected:
    MemoryOnlyBoard() : DeviceControl("OOKF") {}
};

TEST_F(MemoryOnlyBoard, GreysThePcModeBoxWhateverTheOptionSays) {
    setOptions(true, false);
    openControl();
    EXPECT_FALSE(dialog->box(ControlBox::PcMode)->isChecked());
    EXPECT_FALSE(dialog->box(ControlBox::PcMode)->isEnabled());
    EXPECT_FALSE(dialog->engine()->pcMode());
}

TEST_F(MemoryOnlyBoard, KeepsNoRemotePlayRange) {
    openControl();
    EXPECT_EQ(remotePlayRange(*w.frame, *dialog), playback::PlayRange{});
    EXPECT_EQ(w.doc->playRangeEnd, 100u) << "the main window keeps it all the same";
}

} // namespace
} // namespace tqx::shell::test
