// CBulkControlDlg: the Device Control dialog. Widgets only: the engine and the control panel logic live
// in the playback library; every engine call runs on the dialog's engine thread.
#include "bulk_control_dlg.h"

#include "information_line.h"
#include "link_budget.h"
#include "system_strings.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace tqx::shell {

using playback::ControlBox;
using playback::PlaybackEvent;
using playback::PlaybackState;

namespace {
// The order in which boxes are created, synced and enabled; setOption's index table follows the
// same order.
constexpr ControlBox kBoxes[] = {
    ControlBox::Infinity,       ControlBox::PcMode,     ControlBox::ViewSync,    ControlBox::ExternalTrigger,
    ControlBox::ExternalVHSync, ControlBox::TriggerOut, ControlBox::ExternalPclk};

// ExternalPclk breaks to the final return, which also covers any value outside the enumerators.
const char* boxCaption(ControlBox box) {
    switch (box) {
    case ControlBox::Infinity:
        return "OFF-1Loop/ON-Infinity";
    case ControlBox::PcMode:
        return "OFF-Memory/ON-PC";
    case ControlBox::ViewSync:
        return "ON-View Sync Enable";
    case ControlBox::ExternalTrigger:
        return "External Trigger";
    case ControlBox::ExternalVHSync:
        return "External V/HSync";
    case ControlBox::TriggerOut:
        return "Trigger Out";
    case ControlBox::ExternalPclk:
        break;
    }
    return "External PCLK";
}

// Not started reads "No board" whatever the state; a running transfer overrides every state but
// Playing.
QString stateText(PlaybackState s, bool started, bool transfer) {
    if (!started)
        return QStringLiteral("No board");
    if (transfer && s != PlaybackState::Playing)
        return QStringLiteral("Loading board memory...");
    switch (s) {
    case PlaybackState::Open:
        return QStringLiteral("Loading board memory...");
    case PlaybackState::Primed:
        return QStringLiteral("Ready (primed)");
    case PlaybackState::Playing:
        return QStringLiteral("Playing");
    case PlaybackState::Stopping:
        return QStringLiteral("Stopping...");
    case PlaybackState::Failed:
        return QStringLiteral("Board not answering");
    case PlaybackState::Closed:
        break;
    }
    return QStringLiteral("No board");
}
} // namespace

// The runner is made in the initialiser list so that startEngine can run work on the engine's
// thread during construction.
CBulkControlDlg::CBulkControlDlg(DeviceContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), runner_(std::make_unique<EngineRunner>(this)) {
    setObjectName(QStringLiteral("CBulkControlDlg"));
    setWindowTitle(QStringLiteral("Device Control"));
    buildWidgets();
    monitorTimer_.setObjectName(QStringLiteral("timer1100"));
    viewSyncTimer_.setObjectName(QStringLiteral("timer1200"));
    connect(&monitorTimer_, &QTimer::timeout, this, &CBulkControlDlg::onMonitorTimer);
    connect(&viewSyncTimer_, &QTimer::timeout, this, &CBulkControlDlg::onViewSyncTimer);
    connect(&reportTimer_, &QTimer::timeout, this, [this] {
        if (report_)
            (void)report_->tick(); // a failed periodic write is tried again at the next interval
    });

    CTQXGeneratorDoc& doc = *context_.doc;
    CTQXSettingHelper& settings = *doc.GetSettingHelper();
    // Timing and options are loaded before the boxes are derived from the options and before the
    // engine is built from them.
    playback::loadControlTiming(settings, context_.timingFile.string());
    doc.GetOptions()->Load();
    // The caption includes the device pane text only when that callback is set.
    if (context_.devicePaneText)
        setWindowTitle(
            QString::fromStdString(playback::controlCaption(context_.devicePaneText().toStdString())));
    doc.onDeviceControlOpened();
    // The boxes first assume PC mode is allowed; startEngine recomputes them from the engine once
    // the board has started.
    checks_ = playback::initialBoxes(*doc.GetOptions(), true);
    applyBoxes();
    outputFrame_->setText(QStringLiteral("1"));
    frameCount_->setText(QStringLiteral("0"));

    const sTQXSettingInfo2* record = settings.GetSettingInfo();
    const double fps = CTQXSettingHelper::CalculateFPS(record);
    information_->setText(QString::fromStdString(playback::informationLine(*record, fps)));

    // The destructor and tearDown release the document only while it still names this dialog as
    // the frame-list user.
    doc.setFrameListUser(this);
    makeEngine();
    startEngine();
    refreshControls();
}

CBulkControlDlg::~CBulkControlDlg() {
    // The report is finished while the engine it was built from still exists.
    finishReport("closed");
    // The engine's thread first, so that no work or event reaches a half-destroyed dialog.
    runner_.reset();
    // With the runner gone, shutdown runs here on the calling thread.
    if (engine_)
        engine_->shutdown();
    CTQXGeneratorDoc& doc = *context_.doc;
    // tearDown has already cleared the user and sent the closed notice, so a dialog that went
    // through it does not report closing twice.
    if (doc.frameListUser() == this) {
        doc.setFrameListUser(nullptr);
        doc.onDeviceControlClosed();
    }
}

void CBulkControlDlg::buildWidgets() {
    auto* setting = new QGroupBox(QStringLiteral("Play Setting"), this);
    for (ControlBox b : kBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(boxCaption(b)), setting);
        box->setObjectName(QStringLiteral("check%1").arg(static_cast<int>(b)));
        // The lambda carries the box's identity, so one handler serves all seven boxes.
        connect(box, &QCheckBox::clicked, this, [this, b] { onBoxClicked(b); });
        boxes_[b] = box;
    }
    auto* grid = new QGridLayout(setting);
    grid->addWidget(new QLabel(QStringLiteral("Play cycle"), setting), 0, 0);
    grid->addWidget(boxes_[ControlBox::Infinity], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Play mode"), setting), 1, 0);
    grid->addWidget(boxes_[ControlBox::PcMode], 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Image sync"), setting), 2, 0);
    grid->addWidget(boxes_[ControlBox::ViewSync], 2, 1);
    grid->addWidget(boxes_[ControlBox::ExternalTrigger], 0, 2);
    grid->addWidget(boxes_[ControlBox::ExternalVHSync], 1, 2);
    grid->addWidget(boxes_[ControlBox::TriggerOut], 2, 2);
    grid->addWidget(boxes_[ControlBox::ExternalPclk], 3, 2);

    auto* info = new QGroupBox(QStringLiteral("Play Infomation"), this);
    // Each value label is selectable by mouse and gets an object name so it can be found by name.
    const auto value = [info](const char* name, const char* initial) {
        auto* label = new QLabel(QString::fromLatin1(initial), info);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    outputFrame_ = value("text1077", "1");
    frameCount_ = value("text1078", "0");
    elapsed_ = value("text1079", "0:00");
    information_ = value("text1133", "0.00 / 0.00");
    link_ = value("linkBudget", "");
    auto* form = new QFormLayout(info);
    form->addRow(QStringLiteral("Current Output Frame:"), outputFrame_);
    form->addRow(QStringLiteral("Video File Frame Count:"), frameCount_);
    form->addRow(QStringLiteral("Elapsed Time:"), elapsed_);
    form->addRow(QStringLiteral("Information:"), information_);
    form->addRow(QString(), link_);

    play_ = new QPushButton(QStringLiteral("&Play"), this);
    play_->setObjectName(QStringLiteral("button1030"));
    stop_ = new QPushButton(QStringLiteral("&Stop"), this);
    stop_->setObjectName(QStringLiteral("button1072"));
    play_->setAutoDefault(false);
    stop_->setAutoDefault(false);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("state"));
    connect(play_, &QPushButton::clicked, this, &CBulkControlDlg::play);
    connect(stop_, &QPushButton::clicked, this, &CBulkControlDlg::stop);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(state_, 1);
    buttons->addWidget(play_);
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(setting);
    layout->addWidget(info);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take exactly its layout's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Settings first, then the buttons, in reading order.
    QWidget* previous = nullptr;
    // Tab order runs through the seven boxes in the order listed, then Play, then Stop.
    for (QWidget* w : {static_cast<QWidget*>(boxes_[ControlBox::Infinity]),
                       static_cast<QWidget*>(boxes_[ControlBox::PcMode]),
                       static_cast<QWidget*>(boxes_[ControlBox::ViewSync]),
                       static_cast<QWidget*>(boxes_[ControlBox::ExternalTrigger]),
                       static_cast<QWidget*>(boxes_[ControlBox::ExternalVHSync]),
                       static_cast<QWidget*>(boxes_[ControlBox::TriggerOut]),
                       static_cast<QWidget*>(boxes_[ControlBox::ExternalPclk]), static_cast<QWidget*>(play_),
                       static_cast<QWidget*>(stop_)}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

void CBulkControlDlg::makeEngine() {
    CTQXGeneratorDoc& doc = *context_.doc;
    playback::PlaybackSetup setup;
    setup.control = doc.GetControl();
    setup.frames = doc.GetFrameList();
    setup.options = doc.GetOptions();
    setup.settings = doc.GetSettingHelper();
    setup.timingPath = context_.timingFile.string();
    setup.view = doc.GetViewFrame();
    setup.sink = context_.sink;
    // This dialog is the observer, so engine events come back through playbackEvent.
    setup.observer = this;
    // The play range is copied from the document when the engine is made; later changes arrive
    // through keepPlayRange.
    setup.playStart = doc.playRangeStart;
    setup.playEnd = doc.playRangeEnd;
    engine_ = std::make_unique<playback::PlaybackEngine>(std::move(setup));

    sFrameHeader header{};
    doc.GetFrameList()->GetFirstHeader(header);
    const double fps = CTQXSettingHelper::CalculateFPS(doc.GetSettingHelper()->GetSettingInfo());
    const playback::LinkBudget budget = playback::pcModeLinkBudget(
        header.FrameDataSize > 0 ? static_cast<uint32_t>(header.FrameDataSize) : 0, fps);
    link_->setText(QString::fromStdString(playback::linkBudgetText(budget)));
    // An exceeded budget shows the line in red and its warning as the tooltip; otherwise both are
    // cleared.
    link_->setStyleSheet(budget.exceeds ? QStringLiteral("color: #b00000;") : QString());
    link_->setToolTip(budget.exceeds ? QString::fromStdString(playback::linkBudgetWarning(budget))
                                     : QString());
}

void CBulkControlDlg::startEngine() {
    playback::PlaybackEngine* engine = engine_.get();
    const auto id = static_cast<uint32_t>(context_.doc->GetDeviceId());
    bool started = false;
    uint32_t frames = 0;
    // The opening steps (board open, programming, the init script) are waited for, as the dialog's
    // creation always did, so that a remote client finds the dialog initialised (busy while the memory
    // loads, or failed) when its open message returns. The loading itself runs on the engine's workers.
    runner_->runAndWait([engine, id, &started, &frames] {
        started = engine->start(id);
        // At start the memory-mode count is the slots; the board's own count follows a box change.
        if (started)
            frames = engine->pcMode() ? engine->videoFrameCount() : engine->geometry().slotCount;
    });
    // engineStarted_ is set only after runAndWait returns, so the lambda's writes to started and
    // frames are complete when read.
    engineStarted_ = started;
    if (engineStarted_) {
        // Boxes are recomputed with the engine's own answer on whether PC mode is allowed.
        checks_ = playback::initialBoxes(*context_.doc->GetOptions(), engine->pcModeAllowed());
        applyBoxes();
        frameCount_->setText(QString::number(frames));
    }
    refreshControls();
}

void CBulkControlDlg::playbackEvent(PlaybackEvent event) {
    // Queued, so onEngineEvent runs later from this dialog's event loop whatever thread raised the
    // event.
    QMetaObject::invokeMethod(
        this, [this, event] { onEngineEvent(event); }, Qt::QueuedConnection);
}

void CBulkControlDlg::onEngineEvent(PlaybackEvent event) {
    CTQXGeneratorDoc& doc = *context_.doc;
    switch (event) {
    case PlaybackEvent::TransferStarted:
        transferRunning_ = true;
        break;
    case PlaybackEvent::TransferFinished:
        transferRunning_ = false;
        break;
    case PlaybackEvent::OutputStarted:
        doc.SetStatusText(generator::kStrDevicePlay);
        if (context_.refreshStatusBar)
            context_.refreshStatusBar();
        break;
    case PlaybackEvent::OutputStopped:
        doc.SetStatusText(std::string());
        if (context_.refreshStatusBar)
            context_.refreshStatusBar();
        break;
    case PlaybackEvent::StateChanged:
        // Any state other than Playing stops the timers, covering stops and failures the dialog
        // did not ask for.
        if (engine_ && engine_->state() != PlaybackState::Playing)
            stopTimers();
        break;
    }
    refreshCounters();
    refreshControls();
}

void CBulkControlDlg::play() {
    // Play needs a started engine in Primed with no command in flight; a second click while one is
    // queued does nothing.
    if (!engine_ || !engineStarted_ || commands_ > 0 || engine_->state() != PlaybackState::Primed)
        return;
    // In PC mode the budget is checked again with the current frame size and fps; an overrun only
    // warns and Play still goes ahead.
    if (engine_->pcMode()) {
        sFrameHeader header{};
        context_.doc->GetFrameList()->GetFirstHeader(header);
        const playback::LinkBudget budget = playback::pcModeLinkBudget(
            header.FrameDataSize > 0 ? static_cast<uint32_t>(header.FrameDataSize) : 0,
            CTQXSettingHelper::CalculateFPS(context_.doc->GetSettingHelper()->GetSettingInfo()));
        if (budget.exceeds) {
            generator::Message m;
            m.caption = "Warning";
            m.text = playback::linkBudgetWarning(budget);
            m.icon = generator::MessageIcon::Exclamation;
            context_.sink->show(m);
        }
    }
    outputFrame_->setText(QStringLiteral("0"));
    playback::PlaybackEngine* engine = engine_.get();
    // Shared because the work lambda writes the result on the engine's thread and the completion
    // lambda reads it afterwards.
    auto result = std::make_shared<playback::PlayResult>(playback::PlayResult::WrongState);
    // commands_ above 0 disables Play and Stop and blocks closing until the completion runs.
    ++commands_;
    refreshControls();
    runner_->post([engine, result] { *result = engine->play(); },
                  [this, engine, result] {
                      --commands_;
                      // The engine comparison skips the timers when releaseFrameList replaced the
                      // engine while Play was queued.
                      if (engine == engine_.get() && *result == playback::PlayResult::Started &&
                          engine->state() == PlaybackState::Playing)
                          startTimers();
                      refreshCounters();
                      refreshControls();
                  });
}

void CBulkControlDlg::stop() {
    if (!engine_ || !engineStarted_ || commands_ > 0)
        return;
    // Disabled at once so the button cannot be pressed again before refreshControls runs.
    stop_->setEnabled(false);
    playback::PlaybackEngine* engine = engine_.get();
    ++commands_;
    refreshControls();
    runner_->post([engine] { engine->stop(); },
                  [this, engine] {
                      --commands_;
                      if (engine == engine_.get() && engine->state() != PlaybackState::Playing)
                          stopTimers();
                      refreshCounters();
                      refreshControls();
                  });
}

bool CBulkControlDlg::setBox(ControlBox b, bool checked) {
    QCheckBox* box = boxes_.at(b);
    // A disabled box refuses, so remote changes obey the same enabling rules as clicks.
    if (!box->isEnabled())
        return false;
    box->setChecked(checked);
    // setChecked does not emit clicked, so the click handler is called directly.
    onBoxClicked(b);
    return true;
}

bool CBulkControlDlg::setOption(int index, bool checked) {
    constexpr ControlBox byIndex[] = {ControlBox::Infinity,       ControlBox::PcMode,
                                      ControlBox::ViewSync,       ControlBox::ExternalTrigger,
                                      ControlBox::ExternalVHSync, ControlBox::TriggerOut,
                                      ControlBox::ExternalPclk};
    // E.g. index 1 is PcMode; indices outside 0 to 6 return false.
    if (index < 0 || index >= static_cast<int>(std::size(byIndex)))
        return false;
    return setBox(byIndex[index], checked);
}

int CBulkControlDlg::queryLink() {
    CTQXControlMin& control = *context_.doc->GetControl();
    // Boards of any type other than 2 report 1 without a register read.
    if (control.GetBoardType() != 2)
        return 1;
    uint32_t value = 0;
    // 1 needs both a read that returns 1 and bit 0x4 set in the value; anything else gives 0.
    return control.ReadReg(0x08000010, &value) == 1 && (value & 0x4) != 0 ? 1 : 0;
}

void CBulkControlDlg::onBoxClicked(ControlBox b) {
    CGenOption& options = *context_.doc->GetOptions();
    // changeBox updates checks_ and the options and says what the engine must redo; applyBoxes
    // then makes every box show checks_.
    const playback::BoxEffect effect = playback::changeBox(b, boxes_.at(b)->isChecked(), checks_, options);
    applyBoxes();
    // View Sync changes take effect at once only while output runs, which is when the monitor
    // timer is active.
    if (b == ControlBox::ViewSync && monitorTimer_.isActive()) {
        if (checks_.viewSync && engine_)
            viewSyncTimer_.start(engine_->viewSyncIntervalMs());
        else
            viewSyncTimer_.stop();
    }
    // Box changes that need no engine work end here without going through the engine's thread.
    if (!engine_ || !engineStarted_ || (!effect.setOutputParam && !effect.reprime))
        return;
    playback::PlaybackEngine* engine = engine_.get();
    auto frames = std::make_shared<uint32_t>(0);
    ++commands_;
    runner_->post(
        [engine, effect, frames] {
            if (effect.setOutputParam)
                engine->setDeviceOutputParam();
            if (effect.reprime)
                engine->optionsChanged();
            *frames = engine->videoFrameCount();
        },
        [this, engine, effect, frames] {
            --commands_;
            // The frame count is shown only for the engine that did the work, and only when the
            // effect asks for it.
            if (engine == engine_.get() && effect.refreshFrameCount)
                frameCount_->setText(QString::number(*frames));
            refreshControls();
        });
    // Shows the busy state while the posted work is pending.
    refreshControls();
}

void CBulkControlDlg::applyBoxes() {
    for (ControlBox b : kBoxes)
        boxes_.at(b)->setChecked(checks_.checked(b));
    refreshControls();
}

void CBulkControlDlg::refreshControls() {
    // Returns early until buildWidgets has created the buttons.
    if (!play_)
        return;
    const PlaybackState s = engine_ ? engine_->state() : PlaybackState::Closed;
    const bool started = engine_ && engineStarted_;
    const bool playing = started && s == PlaybackState::Playing;
    const bool working = commands_ > 0;
    // Play also waits for a memory transfer to end.
    play_->setEnabled(started && s == PlaybackState::Primed && !working && !transferRunning_);
    stop_->setEnabled(playing && !working);
    // The external pins are programmed at the next Play: fixed during output and while memory loads.
    const bool external = !playing && !transferRunning_;
    for (ControlBox b : kBoxes) {
        bool enabled = true;
        if (playback::isExternalOptionBox(b))
            enabled = external && (b != ControlBox::ExternalPclk || checks_.externalPclkEnabled);
        if (b == ControlBox::PcMode)
            enabled = checks_.pcModeEnabled;
        boxes_.at(b)->setEnabled(enabled);
    }
    // A pending command counts as started for the text; "Busy..." then replaces it unless output
    // is playing.
    state_->setText(engine_ ? stateText(s, engineStarted_ || working, transferRunning_)
                            : QStringLiteral("No file"));
    if (working && !playing)
        state_->setText(QStringLiteral("Busy..."));
    if (working || transferRunning_)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void CBulkControlDlg::refreshCounters() {
    if (!engine_ || !engineStarted_)
        return;
    // The counters follow the output: before the first Play they keep their first texts.
    const int64_t elapsed = engine_->elapsedMilliseconds();
    // E.g. after Stop the monitor timer is off and the state is not Playing, so the last counters
    // stay shown.
    if (elapsed <= 0 || (!monitorTimer_.isActive() && engine_->state() != PlaybackState::Playing))
        return;
    if (playback::showsOutputCounter(engine_->pcMode(), engine_->sendCommand()))
        outputFrame_->setText(QString::number(engine_->outputFrames()));
    elapsed_->setText(QString::fromStdString(playback::formatElapsed(elapsed)));
}

void CBulkControlDlg::onMonitorTimer() {
    // monitorPending_ lets only one monitorTick wait on the engine's thread, so a slow board does
    // not pile up a tick every 200 ms.
    if (engine_ && !monitorPending_) {
        monitorPending_ = true;
        playback::PlaybackEngine* engine = engine_.get();
        runner_->post([engine] { engine->monitorTick(); },
                      [this] {
                          monitorPending_ = false;
                          refreshCounters();
                          refreshControls();
                      });
    }
    // Counters refresh on every tick from the engine's current values, even while a tick is
    // pending.
    refreshCounters();
}

void CBulkControlDlg::onViewSyncTimer() {
    if (!engine_)
        return;
    playback::PlaybackEngine* engine = engine_.get();
    // The tick is posted without a completion; redrawing does not wait for it.
    runner_->post([engine] { engine->viewSyncTick(); });
    if (context_.redrawViews)
        context_.redrawViews();
}

void CBulkControlDlg::startTimers() {
    monitorTimer_.start(200);
    if (checks_.viewSync && engine_)
        viewSyncTimer_.start(engine_->viewSyncIntervalMs());
}

void CBulkControlDlg::stopTimers() {
    monitorTimer_.stop();
    viewSyncTimer_.stop();
}

int CBulkControlDlg::busyState() const {
    const int engineBusy = engine_ ? engine_->busyState() : 0;
    // Play or Stop handed to the engine's thread but not yet begun counts as starting.
    return engineBusy == 0 && commands_ > 0 ? 1 : engineBusy;
}

uint32_t CBulkControlDlg::outputFrameCounter() const {
    return engine_ ? engine_->outputFrames() : 0;
}

uint32_t CBulkControlDlg::readOutputFrameCounter() {
    // Not while the engine's thread opens or closes the board: the control object's open state is not
    // for two threads at once. Its register reads are, and the engine serialises the counter update.
    if (!engine_ || !engineStarted_ || tearingDown_)
        return outputFrameCounter();
    const uint32_t counter = engine_->readOutputFrames();
    outputFrame_->setText(QString::number(counter));
    return counter;
}

void CBulkControlDlg::keepPlayRange(uint32_t first, uint32_t last) {
    // Without an engine the call has no effect; a new engine takes its range from the document.
    if (engine_)
        engine_->setPlayRange({first, last});
}

void CBulkControlDlg::closeEvent(QCloseEvent* event) {
    // The close is always ignored; reject decides whether and when the dialog goes, through
    // tearDown.
    event->ignore();
    reject();
}

void CBulkControlDlg::reject() {
    // A second close, or one while a command runs, is dropped, not deferred.
    if (tearingDown_ || commands_ > 0)
        return;
    if (!engine_ || !engineStarted_) {
        tearDown();
        return;
    }
    // An active send or fill command also blocks closing.
    if (engine_->sendCommand() != 0 || engine_->fillCommand() != 0)
        return;
    playback::PlaybackEngine* engine = engine_.get();
    auto closable = std::make_shared<bool>(false);
    ++commands_;
    refreshControls();
    // canClose is asked on the engine's thread; only a true answer tears the dialog down.
    runner_->post([engine, closable] { *closable = engine->canClose(); },
                  [this, closable] {
                      --commands_;
                      refreshControls();
                      if (*closable)
                          tearDown();
                  });
}

void CBulkControlDlg::destroyNow() {
    if (!tearingDown_)
        tearDown();
}

bool CBulkControlDlg::startDeliveryReport(const std::filesystem::path& path) {
    // A running report is finished as "stopped" before a new one starts.
    finishReport("stopped");
    if (!engine_)
        return false;
    auto report = std::make_unique<playback::DeliveryReportFile>(*engine_, path);
    // A true result from begin() discards the new report and returns false.
    if (report->begin())
        return false;
    report->describeRun(context_.doc->GetFilePath(), static_cast<uint32_t>(context_.doc->GetDeviceId()));
    report_ = std::move(report);
    // Once a second the report's tick writes again.
    reportTimer_.start(1000);
    return true;
}

bool CBulkControlDlg::stopDeliveryReport() {
    // false when no report runs or its final write failed.
    return report_ != nullptr && finishReport("stopped");
}

bool CBulkControlDlg::finishReport(const char* reason) {
    if (!report_)
        return false;
    reportTimer_.stop();
    // The geometry is known once the engine has started, which may be after the report began.
    report_->describeRun(context_.doc->GetFilePath(), static_cast<uint32_t>(context_.doc->GetDeviceId()));
    // A true result from finish counts as a failed write, so written is its negation.
    const bool written = !report_->finish(reason);
    report_.reset();
    return written;
}

void CBulkControlDlg::tearDown() {
    finishReport("closed");
    // Set before the shutdown is posted, so reject, destroyNow, frameListReplaced and
    // readOutputFrameCounter stay away while it runs.
    tearingDown_ = true;
    stopTimers();
    // Hidden at once, though the dialog itself lives until the engine's thread has finished.
    hide();
    playback::PlaybackEngine* engine = engine_.get();
    // The count stays raised until deletion, so Play, Stop and reject remain blocked.
    ++commands_;
    // The workers are joined on the engine's thread; the dialog goes once they have ended.
    runner_->post(
        [engine] {
            if (engine)
                engine->shutdown();
        },
        [this] {
            // Runs after shutdown has returned; deleteLater waits for the event loop, after
            // listeners of tornDown have run.
            --commands_;
            CTQXGeneratorDoc& doc = *context_.doc;
            if (doc.frameListUser() == this)
                doc.setFrameListUser(nullptr);
            doc.onDeviceControlClosed();
            emit tornDown();
            deleteLater();
        });
}

void CBulkControlDlg::releaseFrameList() {
    if (!engine_)
        return;
    stopTimers();
    playback::PlaybackEngine* engine = engine_.get();
    // Waits for what the engine's thread is doing (Play's retries at most), then stops the output of
    // the old frames and ends the workers: nothing touches the old list after this.
    runner_->runAndWait([engine] {
        // Up to five stop attempts, ending early once the state leaves Playing; shutdown follows
        // whether or not they succeeded.
        for (int attempt = 0; attempt < 5 && engine->state() == PlaybackState::Playing; ++attempt)
            engine->stop();
        engine->shutdown();
    });
    finishReport("file-replaced"); // the report follows one engine, which goes with the old frames
    // With the engine gone, frameListReplaced can build one for the new frames.
    engine_.reset();
    engineStarted_ = false;
    transferRunning_ = false;
    refreshControls();
}

void CBulkControlDlg::frameListReplaced() {
    // Does nothing while an engine exists, so releaseFrameList must come first.
    if (tearingDown_ || engine_)
        return;
    outputFrame_->setText(QStringLiteral("1"));
    frameCount_->setText(QStringLiteral("0"));
    // Without a frame list no engine is made, and refreshControls shows "No file".
    if (context_.doc->GetFrameList()) {
        makeEngine();
        startEngine();
    }
    refreshControls();
}

} // namespace tqx::shell
