// CBulkControlDlg: the modeless Device Control dialog, a thin panel over the playback engine.
#pragma once

#include "control_panel.h"
#include "delivery_report_file.h"
#include "device_context.h"
#include "engine_runner.h"
#include "playback_engine.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tqx::shell {

// Thread contract: everything public belongs to the user-interface thread. The engine is driven only
// from the dialog's EngineRunner thread; its events come from any thread and are queued to this one.
// The dialog deletes itself after its tear-down (close, or the remote close).
class CBulkControlDlg : public QDialog, public playback::PlaybackObserver, public FrameListUser {
    Q_OBJECT
public:
    CBulkControlDlg(DeviceContext context, QWidget* parent);
    ~CBulkControlDlg() override;

    // The Play and Stop buttons (also the remote play and stop messages).
    void play();
    void stop();
    // A click on a check box (also the remote message that sets one); false when it is disabled.
    bool setBox(playback::ControlBox box, bool checked);
    // The remote option message: index 0..6 is 1080, 1081, 1037, 1036, 1086, 1038, 1085; false (nothing
    // done) for any other index or a disabled box.
    bool setOption(int index, bool checked);
    // Whether the output link is up: 1 for boards other than kind 2; for kind 2, bit 2 of 0x08000010.
    int queryLink();
    // 0 idle, 1 starting, 2 priming or stopped; a command still running on the engine's thread is busy.
    int busyState() const;
    uint32_t outputFrameCounter() const;
    // The remote output-count message: reads the board's status now, shows the counter in "Current
    // Output Frame" and answers it. Without a running engine, the last counter, unread.
    uint32_t readOutputFrameCounter();
    // The remote play-range message on an open dialog: the range is kept for the engine's next load of
    // the board memory (Stop, an option change) and for an engine made after a new file.
    void keepPlayRange(uint32_t first, uint32_t last);
    // Tears the dialog down without the close checks (the remote close message).
    void destroyNow();
    // The remote delivery-report message: a report of the engine into the file at path, rewritten every
    // 10 s and written at its end (stopDeliveryReport, closing the dialog, a new file). A running report is
    // finished first. False when there is no engine or the file cannot be written.
    bool startDeliveryReport(const std::filesystem::path& path);
    // Finishes the running report and writes it; false when none runs or the write fails.
    bool stopDeliveryReport();
    bool deliveryReportRunning() const { return report_ != nullptr; }
    // The close checks (Esc, the close box): refused while the engine works or the board does not answer.
    void reject() override;

    playback::PlaybackEngine* engine() const { return engine_.get(); }
    bool commandRunning() const { return commands_ > 0; }
    bool tearingDown() const { return tearingDown_; }
    QCheckBox* box(playback::ControlBox box) const { return boxes_.at(box); }
    QPushButton* playButton() const { return play_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* outputFrameLabel() const { return outputFrame_; }
    QLabel* frameCountLabel() const { return frameCount_; }
    QLabel* elapsedLabel() const { return elapsed_; }
    QLabel* informationLabel() const { return information_; }
    QLabel* linkLabel() const { return link_; }
    QLabel* stateLabel() const { return state_; }

    // PlaybackObserver (any thread)
    void playbackEvent(playback::PlaybackEvent event) override;
    // FrameListUser (user-interface thread, inside the document's analysis)
    void releaseFrameList() override;
    void frameListReplaced() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void makeEngine();
    void startEngine();
    void onEngineEvent(playback::PlaybackEvent event);
    void onBoxClicked(playback::ControlBox box);
    void applyBoxes();
    void refreshControls();
    void refreshCounters();
    void refreshFrameCount();
    void onMonitorTimer();
    void onViewSyncTimer();
    void startTimers();
    void stopTimers();
    void tearDown();
    bool finishReport(const char* reason);

signals:
    // The engine has been shut down; the dialog is deleted next.
    void tornDown();

private:
    DeviceContext context_;
    std::unique_ptr<EngineRunner> runner_;
    std::unique_ptr<playback::PlaybackEngine> engine_;
    playback::ControlBoxes checks_;
    bool engineStarted_ = false;
    bool transferRunning_ = false;
    bool tearingDown_ = false;
    bool monitorPending_ = false;
    int commands_ = 0; // engine commands handed to the runner whose end has not been handled yet

    std::map<playback::ControlBox, QCheckBox*> boxes_;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* outputFrame_ = nullptr;
    QLabel* frameCount_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* information_ = nullptr;
    QLabel* link_ = nullptr;
    QLabel* state_ = nullptr;
    QTimer monitorTimer_;  // 200 ms while playing
    QTimer viewSyncTimer_; // ViewPlaySpeed while playing with view sync
    // After the engine: it detaches from the engine before the engine goes.
    std::unique_ptr<playback::DeliveryReportFile> report_;
    QTimer reportTimer_; // once a second while a report runs; the report writes at its own interval
};

} // namespace tqx::shell
