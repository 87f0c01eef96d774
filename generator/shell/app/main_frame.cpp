// CMainFrame: menus, toolbar, status bar, command enabling, window settings, drops and Device > Setting.
#include "main_frame.h"

#include "color_bar_dialog.h"
#include "command_ids.h"
#include "editor_launch.h"
#include "file_drop.h"
#include "file_info_dialog.h"
#include "gen_option_dialog.h"
#include "generator_view.h"
#include "jump_to_dialog.h"
#include "pattern_choice.h"
#include "program_runner.h"
#include "status_texts.h"
#include "test_pattern_dialog.h"
#include "window_settings.h"

#include <tqx/platform/file_locations.h>
#include <tqx/qt/about_dialog.h>
#include <tqx/qt/suite_icon.h>
#include <tqx/qt/toolbar_icons.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <optional>
#include <vector>

using namespace tqx::shell;

namespace {

// One command: its menu text (with the key after a tab, as the menu shows it), keys and tooltip.
struct CommandText {
    // The command id from command_ids.h; it is also the key of actions_ and handlers_.
    int id;
    // Latin-1 menu text: & marks the mnemonic, and the part after the tab is shown text only. The
    // real shortcuts come from keys.
    const char* text;
    // The action's shortcuts, the first one primary; empty for a command without keys.
    std::vector<QKeySequence> keys;
    // The tooltip. setPlaying also uses it as the visible text of the Play/Stop toolbar places.
    const char* tip;
};

// A function-local static, built once on first use; createActions walks it in this order. Every id
// that createMenus, createToolBar or setPlaying looks up with at() must be listed here, or at()
// throws std::out_of_range.
const std::vector<CommandText>& commandTexts() {
    static const std::vector<CommandText> kCommands = {
        {command::kFileOpen, "&Open...\tF2", {Qt::Key_F2, QKeySequence(Qt::CTRL | Qt::Key_O)}, "Open"},
        {command::kFileOption, "O&ption... \tF12", {Qt::Key_F12}, "Option"},
        {command::kFileTestPattern, "&Test Pattern...", {}, "Test Pattern"},
        {command::kAppExit, "E&xit", {}, ""},
        {command::kViewPlay, "&Play", {}, "Play"},
        {command::kViewStop, "&Stop", {}, "Stop"},
        {command::kViewPrev, "P&rev", {}, "Prev"},
        {command::kViewNext, "&Next", {}, "Next"},
        {command::kViewFirst, "&First", {}, "First"},
        {command::kViewLast, "&Last", {}, "Last"},
        {command::kViewJumpTo, "&Jump To...", {}, "Jump To"},
        {command::kZoomUp, "Zoom &Up \tF7", {Qt::Key_F7}, "Zoom Up"},
        {command::kZoomDown, "Zoom &Down \tF8", {Qt::Key_F8}, "Zoom Down"},
        {command::kViewToolbar, "&Toolbar", {}, ""},
        {command::kViewStatusBar, "Status &Bar", {}, ""},
        {command::kFileInformation, "File &Information...", {}, "File Information"},
        {command::kColorBar, "&Color Bar...", {}, "Color Bar"},
        {command::kDeviceSelect, "&Select... \tF3", {Qt::Key_F3}, "Select"},
        {command::kDeviceSetting, "S&etting... \tF4", {Qt::Key_F4}, "Setting"},
        {command::kDeviceControl, "&Control... \tF6", {Qt::Key_F6}, "Control"},
        {command::kDeviceDebug, "Debug...", {}, "Debug"},
        {command::kFirmwareUpdate, "&Firmware Update...", {}, "FW Update"},
        {command::kFpgaUpdate, "F&PGA Update...", {}, "FPGA Update"},
        {command::kSendMemoryDump, "&SendMemory Dump...", {}, ""},
        {command::kOutputWave, "&Output Wave...", {}, ""},
        {command::kHelpTopics, "&Help Topics... \tF1", {Qt::Key_F1}, ""},
        {command::kAppAbout, "&About TQXGenerator...", {}, ""},
        // Toolbar only.
        {command::kPictureSend, "Picture Send", {}, "Picture Send"},
        {command::kContextHelp, "Help", {QKeySequence(Qt::SHIFT | Qt::Key_F1)}, ""},
    };
    return kCommands;
}

// Commands that need a picture (view state 2); in any other state they would do nothing, so they are
// shown disabled.
bool needsPicture(int id) {
    // createActions lists these, and commandEnabled checks them before the document's flags, so
    // they are disabled outside the picture state even when they have a handler.
    switch (id) {
    case command::kViewPlay:
    case command::kViewStop:
    case command::kViewPrev:
    case command::kViewNext:
    case command::kViewFirst:
    case command::kViewLast:
    case command::kViewJumpTo:
    case command::kFileInformation:
    case command::kColorBar:
        return true;
    default:
        return false;
    }
}

// The status-bar panes' widths from the left (pane 0 stretches from its minimum).
constexpr int kPaneWidths[5] = {128, 64, 88, 64, 80};
// The longest usual text of each pane.
const char* const kPaneSamples[5] = {"Analyze Incomplete", "0000", "00000/00000 ", "x1/4  ", "1920 x 1080 "};

} // namespace

// Empty paths in setup fall back to the platform's defaults, and a null prompts pointer falls back
// to ownPrompts_. The view is created with this window as its Qt parent.
CMainFrame::CMainFrame(const MainFrameSetup& setup, QWidget* parent)
    : QMainWindow(parent), doc_(*setup.doc), sink_(*setup.sink),
      prompts_(setup.prompts ? *setup.prompts : static_cast<tqx::qt::UserPrompts&>(ownPrompts_)),
      windowSettingsFile_(setup.windowSettingsFile.empty() ? tqx::platform::windowSettingsPath()
                                                           : setup.windowSettingsFile),
      timingFile_(setup.timingFile.empty() ? tqx::platform::timingFilePath() : setup.timingFile),
      programFolder_(setup.programFolder.empty() ? tqx::platform::programFolder() : setup.programFolder),
      quiet_(setup.quiet), view_(new CTQXGeneratorView(doc_, this)) {
    setObjectName(QStringLiteral("TQXGenerator"));
    setWindowIcon(tqx::qt::suiteIcon());
    setCentralWidget(view_);
    setMinimumSize(480, 320);
    resize(1024, 768);

    // The actions must exist first: the menus, the toolbar and setPlaying look them up with at().
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    connect(view_, &CTQXGeneratorView::playStateChanged, this, &CMainFrame::setPlaying);
    connect(view_, &CTQXGeneratorView::statusChanged, this, &CMainFrame::refreshStatusBar);

    // The saved device id is handed to the document before this window registers as its observer.
    loadWindowSettings();
    doc_.SetTimingFile(timingFile_);
    doc_.setObserver(this);
    // Qualified so the call cannot dispatch virtually from the constructor. It sets the first
    // title from the document's titleFile.
    CMainFrame::titleChanged();
    refreshCommandStates();
    setAcceptDrops(true);
    view_->setFocus();
}

// Settings are saved while the geometry is still valid. Play is stopped so no timer tick reaches
// the document, and the observer is cleared so the document never calls back into a destroyed
// frame.
CMainFrame::~CMainFrame() {
    saveWindowSettings();
    view_->stopPlay();
    doc_.setObserver(nullptr);
}

void CMainFrame::createActions() {
    for (const CommandText& c : commandTexts()) {
        auto* a = new QAction(QString::fromLatin1(c.text), this);
        a->setShortcuts(QList<QKeySequence>(c.keys.begin(), c.keys.end()));
        // The first command that claims a key wins (F6 is Control's before any other's).
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(QString::fromLatin1(c.tip));
        a->setStatusTip(QString());
        a->setIcon(tqx::qt::toolbarIcon(c.id));
        // Icons show only on the toolbar.
        a->setIconVisibleInMenu(false);
        a->setData(c.id);
        const int id = c.id;
        // Every trigger goes through runCommand. Menus, toolbar and shortcuts therefore share the
        // enabled check and the refresh afterwards.
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        actions_[c.id] = a;
    }
    // Both bars start visible, so both actions start checked. The Toolbar check is kept in step by
    // the visibilityChanged connection in createToolBar.
    actions_[command::kViewToolbar]->setCheckable(true);
    actions_[command::kViewToolbar]->setChecked(true);
    actions_[command::kViewStatusBar]->setCheckable(true);
    actions_[command::kViewStatusBar]->setChecked(true);

    // Commands given no handler here stay disabled until setCommandHandler installs one.
    // installDeviceCommands does this for Device Select, Control and Debug.
    handlers_[command::kFileOpen] = [this] { onFileOpen(); };
    handlers_[command::kAppExit] = [this] { close(); };
    handlers_[command::kViewPlay] = [this] { view_->startPlay(); };
    handlers_[command::kViewStop] = [this] { view_->stopPlay(); };
    handlers_[command::kViewPrev] = [this] { doc_.PrevFrame(); };
    handlers_[command::kViewNext] = [this] { doc_.NextFrame(); };
    handlers_[command::kViewFirst] = [this] { doc_.FirstFrame(); };
    handlers_[command::kViewLast] = [this] { doc_.LastFrame(); };
    handlers_[command::kZoomUp] = [this] { view_->zoomStep(true); };
    handlers_[command::kZoomDown] = [this] { view_->zoomStep(false); };
    handlers_[command::kViewToolbar] = [this] { toolBar_->setVisible(!toolBar_->isVisible()); };
    handlers_[command::kViewStatusBar] = [this] { statusBar()->setVisible(!statusBar()->isVisible()); };
    handlers_[command::kDeviceSetting] = [this] { onDeviceSetting(); };
    handlers_[command::kFileOption] = [this] { onFileOption(); };
    handlers_[command::kFileTestPattern] = [this] { onFileTestPattern(); };
    handlers_[command::kViewJumpTo] = [this] { onJumpTo(); };
    handlers_[command::kFileInformation] = [this] { onFileInformation(); };
    handlers_[command::kColorBar] = [this] { onColorBar(); };
    handlers_[command::kAppAbout] = [this] { onAbout(); };
    // The Tool menu's update commands do nothing; their flags only say whether a board is selected.
    for (int id :
         {command::kFirmwareUpdate, command::kFpgaUpdate, command::kSendMemoryDump, command::kOutputWave})
        handlers_[id] = [] {};
}

void CMainFrame::createMenus() {
    // Id 0 adds a separator; no command uses 0.
    const auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(actions_.at(id));
        }
    };
    add(menuBar()->addMenu(QStringLiteral("&File")),
        {command::kFileOpen, command::kFileTestPattern, command::kFileOption, 0, command::kAppExit});
    add(menuBar()->addMenu(QStringLiteral("&View")),
        {command::kViewPlay, command::kViewStop, 0, command::kViewPrev, command::kViewNext,
         command::kViewFirst, command::kViewLast, command::kViewJumpTo, 0, command::kZoomUp,
         command::kZoomDown, 0, command::kViewToolbar, command::kViewStatusBar, 0, command::kFileInformation,
         command::kColorBar});
    add(menuBar()->addMenu(QStringLiteral("&Device")),
        {command::kDeviceSelect, command::kDeviceSetting, command::kDeviceControl, 0, command::kDeviceDebug});
    add(menuBar()->addMenu(QStringLiteral("&Tool")),
        {command::kFirmwareUpdate, command::kFpgaUpdate, 0, command::kSendMemoryDump, command::kOutputWave});
    add(menuBar()->addMenu(QStringLiteral("&Help")), {command::kHelpTopics, 0, command::kAppAbout});
}

void CMainFrame::createToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setIconSize(QSize(32, 30));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    // However the toolbar is hidden or shown, View > Toolbar's check follows it.
    connect(toolBar_, &QToolBar::visibilityChanged, actions_.at(command::kViewToolbar), &QAction::setChecked);

    // Play and Stop each have a place of their own in the toolbar; the places carry a command that
    // changes during view play, so the visible button turns from Play into Stop and back.
    playPlace_ = new QAction(this);
    stopPlace_ = new QAction(this);
    // The place's data is read at trigger time, so the same button runs Play or Stop, whichever
    // setPlaying gave it last.
    for (QAction* place : {playPlace_, stopPlace_})
        connect(place, &QAction::triggered, this, [this, place] { runCommand(place->data().toInt()); });

    const auto add = [this](std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                toolBar_->addSeparator();
            else if (id == command::kViewPlay)
                toolBar_->addAction(playPlace_);
            else if (id == command::kViewStop)
                toolBar_->addAction(stopPlace_);
            else
                toolBar_->addAction(actions_.at(id));
        }
    };
    // Play's place sits between Prev and Next. Stop's place is added last and then hidden, so only
    // one button is visible and it flips between Play and Stop.
    add({command::kFileOpen, command::kFileOption, 0, command::kViewFirst, command::kViewPrev,
         command::kViewPlay, command::kViewNext, command::kViewLast, command::kZoomUp, command::kZoomDown, 0,
         command::kDeviceSelect, command::kDeviceSetting, command::kPictureSend, command::kDeviceControl, 0,
         command::kHelpTopics, command::kContextHelp, command::kViewStop});
    stopPlace_->setVisible(false);
    // Starts with playPlace_ carrying Play and stopPlace_ carrying Stop.
    setPlaying(false);
}

void CMainFrame::createStatusBar() {
    // Pane 0 holds the status text, 1 the device id, 2 the frame, 3 the zoom and 4 the picture
    // size, as refreshStatusBar and deviceIdChanged fill them.
    for (int i = 0; i < 5; ++i) {
        auto* pane = new QLabel(QStringLiteral(" "), this);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        // The pane widths are those of a 96-dpi screen; a larger font widens them so the texts fit.
        const int width =
            std::max(kPaneWidths[i], pane->fontMetrics().horizontalAdvance(kPaneSamples[i]) + 8);
        pane->setMinimumWidth(width);
        if (i == 0) {
            // Pane 0 takes the spare width on the left. The others are permanent widgets on the
            // right, which temporary status messages do not cover.
            statusBar()->addWidget(pane, 1);
        } else {
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            statusBar()->addPermanentWidget(pane);
        }
        panes_[i] = pane;
    }
    panes_[0]->setText(QString::fromStdString(doc_.GetStatusText()));
}

// Unlike at(), an unknown id gives null rather than throwing.
QAction* CMainFrame::action(int commandId) const {
    const auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

// An empty function removes the handler, which disables the command. The states are refreshed at
// once so menus and toolbar show the change.
void CMainFrame::setCommandHandler(int commandId, std::function<void()> handler) {
    if (handler)
        handlers_[commandId] = std::move(handler);
    else
        handlers_.erase(commandId);
    refreshCommandStates();
}

// The checks run in order. With no handler the command is off; a picture command outside the
// picture state is off. Play and Stop then follow the timer, Device and Tool commands follow the
// document's enable flags, and all others are on.
bool CMainFrame::commandEnabled(int id) const {
    if (!handlers_.contains(id))
        return false;
    if (needsPicture(id) && doc_.GetViewState() != kViewStatePicture)
        return false;
    const EnableFlags& flags = doc_.enableFlags();
    switch (id) {
    case command::kViewPlay:
        // In the picture state exactly one of Play and Stop is enabled.
        return !view_->isPlaying();
    case command::kViewStop:
        return view_->isPlaying();
    case command::kDeviceSelect:
        return flags.select;
    case command::kDeviceControl:
        return flags.control;
    case command::kDeviceDebug:
        return flags.debug;
    case command::kFirmwareUpdate:
    case command::kFpgaUpdate:
        return flags.update;
    case command::kSendMemoryDump:
        return flags.dump;
    case command::kOutputWave:
        return flags.outputWave;
    default:
        return true;
    }
}

void CMainFrame::runCommand(int commandId) {
    if (!commandEnabled(commandId))
        return;
    // The handler is copied first. It may call setCommandHandler for its own id, which would
    // otherwise overwrite or erase the function while it runs.
    const std::function<void()> handler = handlers_.at(commandId); // a handler may replace itself
    handler();
    // Refreshed after every command, since a command may change the view state, play state or
    // flags.
    refreshCommandStates();
}

void CMainFrame::refreshCommandStates() {
    for (const auto& [id, a] : actions_)
        a->setEnabled(commandEnabled(id));
    for (QAction* place : {playPlace_, stopPlace_}) {
        // The places are skipped while still null.
        if (place)
            place->setEnabled(commandEnabled(place->data().toInt()));
    }
}

// For example, with playing true, playPlace_ carries kViewStop, with Stop's icon and the text
// "Stop", and the hidden stopPlace_ carries Play; false swaps them back. The text comes from the
// tooltip, so both tooltips must be non-empty.
void CMainFrame::setPlaying(bool playing) {
    const auto carry = [this](QAction* place, int id) {
        place->setData(id);
        place->setIcon(tqx::qt::toolbarIcon(id));
        place->setText(actions_.at(id)->toolTip());
        place->setToolTip(actions_.at(id)->toolTip());
    };
    carry(playPlace_, playing ? command::kViewStop : command::kViewPlay);
    carry(stopPlace_, playing ? command::kViewPlay : command::kViewStop);
    refreshCommandStates();
}

QString CMainFrame::paneText(int pane) const {
    // A pane outside 0..4 gives an empty string; setPaneText ignores it likewise.
    return pane >= 0 && pane < 5 ? panes_[pane]->text() : QString();
}

void CMainFrame::setPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < 5)
        panes_[pane]->setText(text);
}

void CMainFrame::refreshStatusBar() {
    // Pane 0 is always updated. Panes 2 to 4 only change in the picture state and otherwise keep
    // their last text.
    panes_[0]->setText(QString::fromStdString(doc_.GetStatusText()));
    if (doc_.GetViewState() != kViewStatePicture)
        return;
    // Dereferenced unchecked below, so the picture state must come with a view frame.
    const CTQXGeneratorViewBulkData* picture = doc_.GetViewFrame();
    // After a failed analysis the old picture stays but there are no frames: "0/0 ", not frame 1 of 0.
    const int current = doc_.GetFrameList() ? doc_.GetCurrentFrame() : -1;
    panes_[2]->setText(QString::fromStdString(framePaneText(current, doc_.GetTotalFrames())));
    panes_[3]->setText(QString::fromStdString(zoomPaneText(doc_.GetZoom())));
    panes_[4]->setText(
        QString::fromStdString(sizePaneText(picture->GetPictureWidth(), picture->GetPictureHeight())));
}

void CMainFrame::clearStatusText() {
    doc_.SetStatusText(std::string());
    refreshStatusBar();
}

void CMainFrame::redrawViews() {
    view_->documentUpdated();
    refreshStatusBar();
    refreshCommandStates();
}

// Only the pane is written, not the document's status text. The next refreshStatusBar replaces it
// with the document's text.
void CMainFrame::showStatusText(const std::string& text) {
    panes_[0]->setText(QString::fromStdString(text));
    // The analysis that follows keeps the event loop from painting: show the text now.
    panes_[0]->repaint();
}

void CMainFrame::titleChanged() {
    setWindowTitle(QString::fromStdString(titleText(doc_.titleFile())));
}

void CMainFrame::enableFlagsChanged() {
    refreshCommandStates();
}

void CMainFrame::deviceIdChanged() {
    panes_[1]->setText(QString::fromStdString(devicePaneText(doc_.GetDeviceId())));
}

// busyDepth_ counts nested busy periods. The wait cursor is pushed on 0→1 and popped on 1→0, so
// the override stack gets one push and one pop. A stray false at depth 0 is ignored.
void CMainFrame::busyChanged(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void CMainFrame::onFileOpen() {
    CGenOption& options = *doc_.GetOptions();
    options.Load();
    const QString path = prompts_.openFileName(
        this, QStringLiteral("Open"),
        QStringLiteral("Supported Format (*.frm *.avi *.avit *.frmt *.raw *.bw *.dat);;All Files (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        doc_.OpenFile(path.toStdString());
}

void CMainFrame::onFileTestPattern() {
    CGenOption& options = *doc_.GetOptions();
    options.Load();
    // Opened again, the dialog shows the pattern on display (or the defaults in the options' type).
    CTestPatternDialog dialog(testPatternFormOf(doc_.GetFilePath(), options.GetPictureType()), this);
    if (prompts_.exec(dialog) == QDialog::Accepted)
        doc_.OpenFile(dialog.path());
}

void CMainFrame::onFileOption() {
    clearStatusText();
    CGenOptionDialog dialog(*doc_.GetOptions(), this);
    // Only an accepted dialog re-analyses; the status bar is refreshed either way.
    if (prompts_.exec(dialog) == QDialog::Accepted)
        doc_.ReanalyseWithNewOptions();
    refreshStatusBar();
}

void CMainFrame::onJumpTo() {
    // The frame count and current frame are copied at opening. The dialog acts on the document
    // only through goToFrame.
    JumpToTarget target;
    target.totalFrames = doc_.GetTotalFrames();
    target.currentFrame = doc_.GetCurrentFrame();
    target.goToFrame = [this](int index) { doc_.GoToFrame(index); };
    auto* dialog = new CJumpToDialog(std::move(target), this); // deletes itself when closed
    dialog->show();
    clearStatusText();
}

void CMainFrame::onFileInformation() {
    // The frame list pointer is taken as it is now, and it may be null.
    auto* dialog = new CFileInfoDialog(doc_.GetFrameList(), this); // deletes itself when closed
    dialog->show();
    clearStatusText();
}

void CMainFrame::onColorBar() {
    // The dialog is made once and reused; each command shows it and raises it. Its lambda fetches
    // the frame list on each call, so it reads the current list.
    if (!colorBar_) {
        colorBar_ = new CColorBarDialog([this] { return static_cast<CTQXBulkData*>(doc_.GetFrameList()); },
                                        *doc_.GetOptions(), this);
        view_->setColorBarWindow(colorBar_);
        // Connected only when the dialog is created, so each mouse move reaches ShowPixel once.
        connect(view_, &CTQXGeneratorView::pictureMouseMoved, colorBar_.data(), &CColorBarDialog::ShowPixel);
    }
    colorBar_->show();
    colorBar_->raise();
    clearStatusText();
}

void CMainFrame::onAbout() {
    tqx::qt::CAboutDlg dialog(tqx::qt::generatorAboutContent(doc_.GetControl(), doc_.GetDeviceId()), this);
    // Modal, through prompts_.exec.
    prompts_.exec(dialog);
}

void CMainFrame::dropFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& p : paths)
        files.push_back(p.toStdString());
    // decideDrop returns either one path to open or a message. The message goes only to pane 0,
    // not to the document's status text.
    const DropDecision decision = decideDrop(files);
    if (!decision.openPath.empty())
        doc_.OpenFile(decision.openPath);
    else if (!decision.message.empty())
        panes_[0]->setText(QString::fromStdString(decision.message));
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted; non-local ones are filtered out on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The drop is accepted even with no local files; decideDrop then gets an empty list.
    event->acceptProposedAction();
    dropFiles(paths);
}

void CMainFrame::onDeviceSetting() {
    ProgramLauncher launcher(sink_, programFolder_);
    launcher.setRunner(runProgramWithoutInput);
    // The focus widget is remembered and given focus again after the editor run.
    QWidget* focus = QApplication::focusWidget();
    std::optional<PictureSize> picture;
    // A test pattern made at the timing's size is made again at the edited size instead of being
    // compared with it.
    const bool patternFollows = tqx::framesource::patternFollowsTiming(doc_.GetFilePath());
    // The current picture size goes to the editor only in the picture state and for files that do
    // not follow the timing; otherwise picture stays empty.
    if (doc_.GetViewState() == kViewStatePicture && !patternFollows) {
        const CTQXGeneratorViewBulkData* frame = doc_.GetViewFrame();
        picture = PictureSize{frame->GetPictureWidth(), frame->GetPictureHeight()};
    }
    const EditorRun run = launcher.OnDeviceSetting(
        *doc_.GetControl(), static_cast<uint32_t>(doc_.GetDeviceId()), timingFile_, picture);
    // Only a run that exits with 0 makes the timing-following pattern again.
    if (run.exitCode == 0 && patternFollows)
        doc_.ReanalyseWithNewOptions();
    if (focus)
        focus->setFocus();
}

void CMainFrame::loadWindowSettings() {
    const WindowSettings settings = readWindowSettings(windowSettingsFile_, doc_.GetDeviceId());
    if (settings.placement) {
        const WindowPlacement& p = *settings.placement;
        // The saved size is raised to at least the window's minimum; the position is used as
        // saved.
        resize(std::max(p.width, minimumWidth()), std::max(p.height, minimumHeight()));
        move(p.x, p.y);
    }
    // The device id is taken from the settings even when they hold no placement.
    doc_.SetDeviceId(settings.deviceId);
}

void CMainFrame::saveWindowSettings() {
    // The position is the outer top-left (what move() takes), the size that of the window without the
    // window system's frame (what resize() takes), so a window opens again exactly where it closed.
    const QPoint position = pos();
    const QSize size = this->size();
    writeWindowSettings(windowSettingsFile_, {position.x(), position.y(), size.width(), size.height()},
                        doc_.GetDeviceId(), isMinimized());
}
