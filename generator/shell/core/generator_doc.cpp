// CTQXGeneratorDoc: ownership, file opening and analysis, navigation, zoom, status text and flags.
#include "generator_doc.h"

#include "system_strings.h"

#include <utility>

namespace tqx::shell {

CTQXGeneratorDoc::CTQXGeneratorDoc(generator::MessageSink& sink, std::unique_ptr<CGenOption> options)
    : sink_(sink) {
    // The status starts as the Ready string, and a null options pointer gets default options.
    statusText_ = std::string(generator::systemString(generator::kStrReady));
    settingHelper_.reset(CreateTQXControlHelper());
    options_ = options ? std::move(options) : std::make_unique<CGenOption>();
    control_.reset(CreateTQXControlMin());
}

CTQXGeneratorDoc::~CTQXGeneratorDoc() {
    // The members are reset in this fixed order, frame list first, whatever order they are
    // declared in.
    frameList_.reset();
    viewFrame_.reset();
    settingHelper_.reset();
    options_.reset();
    control_.reset();
}

int CTQXGeneratorDoc::OpenFile(const std::string& path) {
    // Options are loaded before the analysis and saved on both outcomes, after the last file name
    // has been recorded, even for a file that fails.
    options_->Load();
    filePath_ = path;
    options_->SetLastFileName(path);
    SetStatusText(generator::kStrFileAnalyzing);
    ShowStatusText();
    // Every path below ends with busy(false), so the wait cursor is always taken off again.
    busy(true);

    int result = 0;
    if (AnalyseFile()) {
        SetStatusText(generator::kStrAnalyzeComplete);
        ShowStatusText();
        EnableFlags flags = flags_;
        // A newly opened file turns off dump and output wave; control is enabled only while a
        // board is selected and is otherwise left as it was.
        flags.dump = false;
        flags.outputWave = false;
        if (deviceId_ != kNoDeviceSelected)
            flags.control = true;
        setFlags(flags);
        titleFile_ = path;
    } else {
        SetStatusText(generator::kStrAnalyzeIncomplete);
        ShowStatusText();
        // On failure the title is cleared, FileKind is set to -1 and the method returns -1.
        titleFile_.clear();
        redraw();
        options_->SetFileKind(-1);
        result = -1;
    }
    if (observer_)
        observer_->titleChanged();
    options_->Save();
    busy(false);
    return result;
}

bool CTQXGeneratorDoc::AnalyseFile() {
    // An empty path returns before the list user is told anything, so it keeps what it borrowed.
    if (filePath_.empty())
        return false;
    // The Device Control dialog's engine borrows the list and the view frame: it lets go of them before
    // they are destroyed and takes the new ones (if any) afterwards.
    if (frameListUser_)
        frameListUser_->releaseFrameList();
    const bool analysed = analyseIntoNewList();
    if (frameListUser_)
        frameListUser_->frameListReplaced();
    return analysed;
}

bool CTQXGeneratorDoc::analyseIntoNewList() {
    // The old list is freed before the new analysis and the frame index goes back to 0; on failure
    // frameList_ stays null and lastAnalysis_ keeps the error.
    frameList_.reset();
    currentFrame_ = 0;
    lastAnalysis_ = analyseFile(filePath_, *options_, sink_, timingFile_);
    if (!lastAnalysis_)
        return false;
    frameList_ = std::move(lastAnalysis_.list);

    viewFrame_.reset();
    viewFrame_ = std::make_unique<CTQXGeneratorViewBulkData>(sink_);
    viewFrame_->Build(frameList_.get(), options_.get());
    redraw();
    return true;
}

bool CTQXGeneratorDoc::ReanalyseWithNewOptions() {
    SetStatusText(generator::kStrFileAnalyzing);
    ShowStatusText();
    busy(true);
    redraw();
    const bool analysed = AnalyseFile();
    // There are three outcomes: complete, incomplete when a path was set, and an empty status when
    // there was no path to analyse.
    if (analysed)
        SetStatusText(generator::kStrAnalyzeComplete);
    else if (!filePath_.empty())
        SetStatusText(generator::kStrAnalyzeIncomplete);
    else
        SetStatusText(std::string());
    ShowStatusText();
    busy(false);
    return analysed;
}

int CTQXGeneratorDoc::GetTotalFrames() const {
    return frameList_ ? frameList_->GetTotalFrames() : 0;
}

bool CTQXGeneratorDoc::GoToFrame(int index) {
    // Example: with 10 frames, indexes 0..9 seek and rebuild the view frame, while 10 or -1 return
    // false and change nothing.
    if (!frameList_ || index < 0 || index >= frameList_->GetTotalFrames())
        return false;
    frameList_->Seek(index);
    currentFrame_ = index;
    if (viewFrame_)
        viewFrame_->Build(frameList_.get(), options_.get());
    redraw();
    return true;
}

bool CTQXGeneratorDoc::LastFrame() {
    // An empty list gives GoToFrame(-1), which returns false.
    return GoToFrame(GetTotalFrames() - 1);
}

bool CTQXGeneratorDoc::SetZoom(double factor) {
    // Written as a negated range test, so NaN, which fails both comparisons, is refused too.
    if (!(factor >= kMinZoom && factor <= kMaxZoom))
        return false;
    zoom_ = factor;
    redraw();
    return true;
}

// Only stores the text; ShowStatusText is what pushes it to the observer.
void CTQXGeneratorDoc::SetStatusText(int stringId) {
    statusText_ = std::string(generator::systemString(stringId));
}

void CTQXGeneratorDoc::SetStatusText(std::string text) {
    statusText_ = std::move(text);
}

void CTQXGeneratorDoc::ShowStatusText() {
    if (observer_)
        observer_->showStatusText(statusText_);
}

void CTQXGeneratorDoc::ResetControl() {
    // The old control object is destroyed before the new one is created.
    control_.reset();
    control_.reset(CreateTQXControlMin());
}

void CTQXGeneratorDoc::SetDeviceId(int32_t deviceId) {
    // An unchanged id sends no deviceIdChanged.
    if (deviceId == deviceId_)
        return;
    deviceId_ = deviceId;
    if (observer_)
        observer_->deviceIdChanged();
}

void CTQXGeneratorDoc::onDeviceSelected() {
    EnableFlags flags = flags_;
    // Control also needs an analysed file, while update needs only the selected board.
    if (frameList_)
        flags.control = true;
    flags.update = true;
    setFlags(flags);
}

void CTQXGeneratorDoc::onDeviceControlOpened() {
    EnableFlags flags = flags_;
    flags.select = false;
    flags.control = false;
    setFlags(flags);
}

void CTQXGeneratorDoc::onDeviceControlClosed() {
    EnableFlags flags = flags_;
    flags.select = true;
    flags.control = true;
    setFlags(flags);
}

void CTQXGeneratorDoc::setFlags(const EnableFlags& flags) {
    // Observers hear only of real changes, compared with the defaulted operator==.
    if (flags == flags_)
        return;
    flags_ = flags;
    if (observer_)
        observer_->enableFlagsChanged();
}

void CTQXGeneratorDoc::redraw() {
    if (observer_)
        observer_->redrawViews();
}

void CTQXGeneratorDoc::busy(bool on) {
    if (observer_)
        observer_->busyChanged(on);
}

} // namespace tqx::shell
