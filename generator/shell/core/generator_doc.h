// CTQXGeneratorDoc: TQXGenerator's document. It owns the long-lived objects of the program, opens and
// analyses files, and keeps the frame, the zoom, the status text, the selected board and the enable flags.
#pragma once

#include "document_observer.h"
#include "enable_flags.h"
#include "file_analysis.h"
#include "message_sink.h"

#include <TQX09USB30/TQXControlMin.h>
#include <TQX09USB30/TQXSettingHelper.h>

#include <bulk_data_list.h>
#include <gen_option.h>
#include <view_bulk_data.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tqx::shell {

// Borrows the frame list and the view frame beyond one call (the Device Control dialog's engine).
class FrameListUser {
public:
    virtual ~FrameListUser() = default;
    // The list and the view frame are about to be destroyed: stop using them.
    virtual void releaseFrameList() = 0;
    // The analysis ended: GetFrameList() is the new list, or null when the file could not be analysed.
    virtual void frameListReplaced() = 0;
};

struct ReleaseControl {
    void operator()(CTQXControlMin* control) const { control->Release(); }
};
struct ReleaseSettingHelper {
    void operator()(CTQXSettingHelper* helper) const { helper->Release(); }
};

// The view state: no document, a picture to show, no file analysed.
inline constexpr int kViewStateNoDocument = 0;
inline constexpr int kViewStatePicture = 2;
inline constexpr int kViewStateNoFile = -1;

// The device identifier meaning "no board selected".
inline constexpr int32_t kNoDeviceSelected = -1;

// The zoom range; the steps double and halve, so 0.25, 0.5, 1, 2 and 4 are reachable.
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 4.0;

// Thread contract: the user-interface thread calls everything. While the Device Control dialog exists
// its engine borrows the control object, the helper, the options, the frame list and the view frame;
// the frame list and the view frame carry their own locks for that.
class CTQXGeneratorDoc {
public:
    // Makes the objects in this order: the status text "Ready", the settings helper, the player options
    // (options, when given, else the options file of the working directory), the board control object.
    explicit CTQXGeneratorDoc(generator::MessageSink& sink = generator::defaultMessageSink(),
                              std::unique_ptr<CGenOption> options = nullptr);
    // Destroys the frame list, the view frame, the settings helper, the options, the control object.
    ~CTQXGeneratorDoc();
    CTQXGeneratorDoc(const CTQXGeneratorDoc&) = delete;
    CTQXGeneratorDoc& operator=(const CTQXGeneratorDoc&) = delete;

    // One observer (the main window); null detaches it.
    void setObserver(DocumentObserver* observer) { observer_ = observer; }
    // One borrower of the frame list besides the calls (the Device Control dialog); null detaches it.
    void setFrameListUser(FrameListUser* user) { frameListUser_ = user; }
    FrameListUser* frameListUser() const { return frameListUser_; }

    // Loads the options, analyses path, reports the outcome in the status text and the title, and
    // saves the options (LastFileName). 0 when analysed, -1 when not (FileKind is then -1).
    int OpenFile(const std::string& path);
    // Builds a new frame list and view frame for the file path with the current options. false, and
    // nothing happens, when there is no file path; false with no frame list when the file cannot be
    // analysed (the old view frame stays).
    bool AnalyseFile();
    // After the player options changed (File Option, a remote option message): "File Analyzing", then
    // AnalyseFile, then "Analyze Complete", or "Analyze Incomplete" when a file path exists and the
    // analysis failed, or an empty status text when there is no file. The result of AnalyseFile.
    bool ReanalyseWithNewOptions();
    // How the last AnalyseFile failed (None after a success).
    const Analysis& lastAnalysis() const { return lastAnalysis_; }

    // Moves to frame index and converts it. false, changing nothing, when there is no frame list or
    // the index is outside 0 .. total - 1.
    bool GoToFrame(int index);
    bool NextFrame() { return GoToFrame(currentFrame_ + 1); }
    bool PrevFrame() { return GoToFrame(currentFrame_ - 1); }
    bool FirstFrame() { return GoToFrame(0); }
    bool LastFrame();

    // false, keeping the zoom, when factor lies outside 0.25 .. 4.
    bool SetZoom(double factor);
    bool ZoomUp() { return SetZoom(zoom_ * 2.0); }
    bool ZoomDown() { return SetZoom(zoom_ * 0.5); }

    // Neither refreshes the status bar: ShowStatusText does, and so does every redraw of the view.
    void SetStatusText(int stringId);
    void SetStatusText(std::string text);
    void ShowStatusText();

    // The timing file whose active size a test pattern ("pattern:TEXT") is made at; empty: the suite's
    // timing file. Read at every analysis, so a re-analysis follows an edited timing.
    void SetTimingFile(std::filesystem::path timingFile) { timingFile_ = std::move(timingFile); }
    const std::filesystem::path& GetTimingFile() const { return timingFile_; }

    // Releases the board control object and makes a new one (before boards are enumerated anew).
    // Callers must not hold the old object.
    void ResetControl();

    CTQXControlMin* GetControl() const { return control_.get(); }
    CTQXSettingHelper* GetSettingHelper() const { return settingHelper_.get(); }
    CGenOption* GetOptions() const { return options_.get(); }
    CTQXBulkDataList* GetFrameList() const { return frameList_.get(); }
    CTQXGeneratorViewBulkData* GetViewFrame() const { return viewFrame_.get(); }
    int GetCurrentFrame() const { return currentFrame_; }
    double GetZoom() const { return zoom_; }
    const std::string& GetFilePath() const { return filePath_; }
    const std::string& GetStatusText() const { return statusText_; }
    // Total frames of the frame list, 0 without one.
    int GetTotalFrames() const;

    // kViewStatePicture when a view frame exists, else kViewStateNoFile.
    int GetViewState() const { return viewFrame_ ? kViewStatePicture : kViewStateNoFile; }

    // The file the title names: the path of the last successful open, empty after a failed one.
    const std::string& titleFile() const { return titleFile_; }

    // The selected board (-1 none). 0 at start, before the window settings are read.
    int32_t GetDeviceId() const { return deviceId_; }
    void SetDeviceId(int32_t deviceId);

    // The command enable flags and what changes them.
    const EnableFlags& enableFlags() const { return flags_; }
    // Device Select ended with OK, or a remote client selected a board: Control when a file is
    // analysed, the update commands always.
    void onDeviceSelected();
    // The Device Control dialog was made (Select and Control off) or torn down (both on).
    void onDeviceControlOpened();
    void onDeviceControlClosed();

    // The play range a remote client gives the Device Control dialog.
    uint32_t playRangeStart = 0;
    uint32_t playRangeEnd = 0;

private:
    bool analyseIntoNewList();
    void setFlags(const EnableFlags& flags);
    void redraw();
    void busy(bool on);

    generator::MessageSink& sink_;
    DocumentObserver* observer_ = nullptr;
    FrameListUser* frameListUser_ = nullptr;

    int currentFrame_ = 0;
    double zoom_ = 1.0;
    std::string filePath_;
    std::filesystem::path timingFile_;
    std::string statusText_;
    std::unique_ptr<CTQXBulkDataList> frameList_;
    std::unique_ptr<CTQXSettingHelper, ReleaseSettingHelper> settingHelper_;
    std::unique_ptr<CGenOption> options_;
    std::unique_ptr<CTQXGeneratorViewBulkData> viewFrame_;
    std::unique_ptr<CTQXControlMin, ReleaseControl> control_;

    Analysis lastAnalysis_;
    std::string titleFile_;
    int32_t deviceId_ = 0;
    EnableFlags flags_;
};

} // namespace tqx::shell
