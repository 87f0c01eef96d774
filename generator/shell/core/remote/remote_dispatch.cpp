// The common checks in their order, then each message's operation.
#include "remote_dispatch.h"

#include "generator_doc.h"
#include "remote_operations.h"

#include <TQX09USB30/TQXControlMin.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace tqx::shell::remote {

namespace {

// Which of the common checks a message needs.
enum class Dialog { Any, Absent, Present };
// failedCheck tests these in field order (document, view, dialog, idle) and the first failure
// decides the answer. For example, a message needing Dialog::Absent, sent with no view while a
// dialog is open, answers -1 rather than -2.
struct Checks {
    bool document = false;
    bool view = false;
    Dialog dialog = Dialog::Any;
    bool idle = false;
};

// The result of the first failing check, or nothing when all pass.
std::optional<int64_t> failedCheck(RemoteTarget& target, const Checks& checks) {
    if (checks.document && target.document() == nullptr)
        return kResultFailed;
    if (checks.view && !target.hasView())
        return kResultFailed;
    RemoteControlDialog* dialog = target.controlDialog();
    if (checks.dialog == Dialog::Absent && dialog != nullptr)
        return kResultInTheWay;
    if (checks.dialog == Dialog::Present && dialog == nullptr)
        return kResultFailed;
    // The idle test needs a dialog to exist; without one it passes, so Dialog::Present must also
    // be set when the dialog has to be there.
    if (checks.idle && dialog != nullptr && dialog->busyState() != 0)
        return kResultBusy;
    return std::nullopt;
}

// Play, Stop, Set Option and Close Control need a view and an idle dialog; the document is not
// tested.
constexpr Checks kDialogIdle{false, true, Dialog::Present, true};
constexpr int kCloseControlPauseMs = 100;

// No common checks: the range is stored on the document whenever one exists, and it reaches the
// board whenever a control object exists, whatever the dialog's state.
int64_t setPlayRange(RemoteTarget& target, int32_t lParam) {
    const auto packed = static_cast<uint32_t>(lParam);
    const uint32_t first = packed & 0xFFFF;
    // Low 16 bits are the first frame and high 16 bits the last: lParam 0x00050002 gives first 2
    // and last 5.
    const uint32_t last = packed >> 16;
    CTQXGeneratorDoc* doc = target.document();
    if (doc != nullptr) {
        doc->playRangeStart = first;
        doc->playRangeEnd = last;
    }
    CTQXControlMin* control = doc != nullptr ? doc->GetControl() : nullptr;
    if (RemoteControlDialog* dialog = target.controlDialog(); dialog != nullptr && target.hasView()) {
        // With no control object the board kind cannot be read, so the dialog keeps the range
        // anyway.
        if (control == nullptr || !isMemoryOnlyBoard(*control))
            dialog->keepPlayRange(first, last);
    }
    if (control != nullptr)
        control->SetPlayRange(first, last);
    return kResultDone;
}

// The zero-terminated path of a copy-data block, or nothing when the block holds no terminating zero.
std::optional<std::string> pathOf(std::span<const uint8_t> data) {
    // An empty block also has no zero, so it yields nothing; callers that accept an empty block
    // test data.empty() themselves.
    const auto zero = std::find(data.begin(), data.end(), uint8_t{0});
    if (zero == data.end())
        return std::nullopt;
    return std::string(data.begin(), zero);
}

int32_t int32At(std::span<const uint8_t> data, std::size_t index) {
    // Little-endian int32 at byte index*4. Index 6 reads bytes 24..27, so the block must hold 28
    // bytes, which the caller checks first.
    const std::size_t at = index * 4;
    return static_cast<int32_t>(static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                                static_cast<uint32_t>(data[at + 2]) << 16 |
                                static_cast<uint32_t>(data[at + 3]) << 24);
}

} // namespace

int64_t handleMessage(RemoteTarget& target, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case GENMSG_SELECT_DEVICE:
        if (auto failed = failedCheck(target, {true, true, Dialog::Absent, false}))
            return *failed;
        // document() is non-null here because the check demanded a document.
        return selectDevice(*target.document(), lParam);

    case GENMSG_OPEN_CONTROL:
        // This is tested before the common checks, so a disabled command answers -2 even when
        // there is no view.
        if (!target.deviceControlEnabled())
            return kResultInTheWay;
        if (auto failed = failedCheck(target, {false, true, Dialog::Absent, false}))
            return *failed;
        target.runDeviceControl();
        return kResultDone;

    case GENMSG_CLOSE_CONTROL:
        // The pause comes before the checks, so the busy state is read after the wait.
        target.pause(kCloseControlPauseMs);
        if (auto failed = failedCheck(target, kDialogIdle))
            return *failed;
        target.controlDialog()->destroyWindow();
        return kResultDone;

    case GENMSG_PLAY:
    case GENMSG_STOP:
        if (auto failed = failedCheck(target, kDialogIdle))
            return *failed;
        if (message == GENMSG_PLAY)
            target.controlDialog()->play();
        else
            target.controlDialog()->stop();
        return kResultDone;

    case GENMSG_SET_OPTION:
        if (auto failed = failedCheck(target, kDialogIdle))
            return *failed;
        // An option index of 7 or more changes nothing but still answers 0.
        if (wParam < kControlOptionCount)
            target.controlDialog()->setOption(static_cast<ControlOption>(wParam), lParam != 0);
        return kResultDone;

    case GENMSG_QUERY_LINK: {
        if (auto failed = failedCheck(target, {false, true, Dialog::Present, false}))
            return *failed;
        CTQXGeneratorDoc* doc = target.document();
        CTQXControlMin* control = doc != nullptr ? doc->GetControl() : nullptr;
        // Without a control object the answer is 0, the same as a link that is down.
        return control != nullptr ? queryLink(*control) : 0;
    }

    case GENMSG_SET_PLAY_RANGE:
        return setPlayRange(target, lParam);

    case GENMSG_GET_DEVICE: {
        CTQXGeneratorDoc* doc = target.document();
        if (doc == nullptr || doc->GetControl() == nullptr)
            return kResultFailed;
        const int32_t id = doc->GetDeviceId();
        // Identifiers of 16 and above answer 16; -1 (no board) passes through unchanged.
        return id < 16 ? id : 16;
    }

    case GENMSG_GET_FRAME_COUNT: {
        CTQXGeneratorDoc* doc = target.document();
        return doc != nullptr && doc->GetFrameList() != nullptr ? doc->GetTotalFrames() : 0;
    }

    case GENMSG_GET_OUTPUT_COUNT: {
        // No view or no dialog answers 0, not -1.
        if (!target.hasView() || target.controlDialog() == nullptr)
            return 0;
        return static_cast<int64_t>(target.controlDialog()->readOutputCount());
    }

    case kCloseMessage:
        // The answer 0 goes out before the window closes.
        target.closeMainWindow();
        return kResultDone;

    default:
        return 0;
    }
}

int64_t handleCopyData(RemoteTarget& target, uint32_t code, std::span<const uint8_t> data) {
    switch (code) {
    case COPYDATA_OPEN_FILE: {
        const std::optional<std::string> path = pathOf(data);
        if (!path)
            return 0;
        CTQXGeneratorDoc* doc = target.document();
        if (doc == nullptr)
            return kResultFailed;
        // OpenFile's own result: 0 when analysed, -1 when not.
        return doc->OpenFile(*path);
    }

    case COPYDATA_LOAD_TIMING: {
        const std::optional<std::string> path = pathOf(data);
        // A malformed block answers 0 before any check runs; an empty block passes the checks and
        // then answers 0 without loading anything.
        if (!data.empty() && !path)
            return 0;
        if (auto failed = failedCheck(target, {true, true, Dialog::Absent, false}))
            return *failed;
        if (data.empty())
            return kResultDone;
        CTQXGeneratorDoc& doc = *target.document();
        // The checks guarantee the document; its settings helper is dereferenced without a test.
        return loadTiming(*doc.GetSettingHelper(), doc.GetOptions(), target.timingFilePath(), *path);
    }

    case COPYDATA_DELIVERY_REPORT: {
        const std::optional<std::string> path = pathOf(data);
        if (!data.empty() && !path)
            return 0;
        // Not refused while busy: a soak's report may begin and end in any state of the output.
        if (auto failed = failedCheck(target, {false, true, Dialog::Present, false}))
            return *failed;
        RemoteControlDialog& dialog = *target.controlDialog();
        // An empty block finishes the running report; a path starts a new one.
        const bool done = data.empty() ? dialog.stopDeliveryReport() : dialog.startDeliveryReport(*path);
        return done ? kResultDone : kResultFailed;
    }

    case COPYDATA_FILE_FORMAT: {
        if (data.size() != kFileFormatBytes)
            return 0;
        CTQXGeneratorDoc* doc = target.document();
        // A missing view or document answers 0 here, not -1.
        if (!target.hasView() || doc == nullptr)
            return 0;
        // The seven values are taken in FileFormat's field order from bytes 0..27.
        const FileFormat format{int32At(data, 0), int32At(data, 1), int32At(data, 2), int32At(data, 3),
                                int32At(data, 4), int32At(data, 5), int32At(data, 6)};
        applyFileFormat(*doc, format);
        return kResultDone;
    }

    default:
        return 0;
    }
}

} // namespace tqx::shell::remote
