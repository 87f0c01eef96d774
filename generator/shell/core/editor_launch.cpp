// Device > Setting without a window: editor choice, program start and the picture-size check.
#include "editor_launch.h"

#include <TQX09USB30/TQXResultCodes.h>
#include <TQX09USB30/TQXSettingHelper.h>
#include <tqx/platform/file_locations.h>
#include <tqx/platform/process.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace tqx::shell {

namespace {

// The helper is released through its own Release() rather than delete; unique_ptr calls this only
// for a non-null pointer.
struct ReleaseHelper {
    void operator()(CTQXSettingHelper* helper) const { helper->Release(); }
};
using HelperPtr = std::unique_ptr<CTQXSettingHelper, ReleaseHelper>;

// Formats into a 256-byte buffer, so snprintf cuts any longer text to 255 characters.
template <typename... Args> std::string format(const char* pattern, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

} // namespace

std::string_view editorProgramName(int index) {
    // Any index outside 0..4, such as -1, falls back to ParaTimer.
    if (index < 0 || index >= static_cast<int>(kEditorPrograms.size()))
        return kEditorPrograms[kParallelEditor];
    return kEditorPrograms[static_cast<std::size_t>(index)];
}

int editorIndexForBoardKind(int kind) {
    switch (kind) {
    case eBoardType_TQX06:
    case eBoardType_LZK01:
        return 4;
    case eBoardType_TQX06DSI:
    case eBoardType_LZK01DSI:
        return 2;
    case eBoardType_RWP01:
        return 3;
    case eBoardType_TQX03MIPI:
        return 1;
    // This also covers the -1 that boardKindOfSelectedBoard gives for no board, so no board still
    // gets the parallel editor.
    default:
        return kParallelEditor;
    }
}

int boardKindOfSelectedBoard(CTQXControlMin& control, uint32_t deviceId) {
    // With no board selected, neither Open nor Close is called.
    if (deviceId == kNoDevice)
        return -1;
    // A failed Open still keeps the id, so Close runs in every case and leaves no board marked open.
    int kind = -1;
    if (control.Open(deviceId) == kTQXSuccess)
        kind = control.GetBoardType();
    control.Close();
    return kind;
}

// Example: /tmp/a b.tmg becomes "/tmp/a b.tmg", passed on as one argument with the space kept.
std::string quotedArgument(const std::string& path) {
    return "\"" + path + "\"";
}

std::string pictureSizeMismatchText(const PictureSize& picture, int boardKind,
                                    const std::filesystem::path& timingFile) {
    // DSI boards return before any file is loaded, so their timing file is never read here.
    if (boardKind == eBoardType_TQX06DSI || boardKind == eBoardType_LZK01DSI)
        return {};
    HelperPtr helper(CreateTQXControlHelper());
    // An unreadable file would leave an empty record and a warning about sizes nobody set.
    if (!helper || helper->LoadFile(timingFile.string().c_str(), nullptr, -1) != 0)
        return {};
    const sTQXSettingInfo2* info = helper->GetSettingInfo();
    const int settingWidth = CTQXSettingHelper::GetImageWidth(info, static_cast<eBoardType>(boardKind));
    // The width depends on the board kind passed in, while the height is read straight from the
    // record.
    const int settingHeight = info->PicHeight;

    std::string text;
    // Example: a picture of 800x480 against a setting of 1024x480 gives only the width text;
    // 800x600 would add a line break and the height text.
    if (picture.width != settingWidth)
        text = format("The width of the video file(%d) and setting(%d) does not match.", picture.width,
                      settingWidth);
    if (picture.height != settingHeight) {
        if (!text.empty())
            text += '\n';
        text += format("The height of the video file (%d) and the setting(%d) does not match.",
                       picture.height, settingHeight);
    }
    return text;
}

std::string checkPictureSize(const PictureSize& picture, int boardKind,
                             const std::filesystem::path& timingFile, generator::MessageSink& sink) {
    std::string text = pictureSizeMismatchText(picture, boardKind, timingFile);
    if (!text.empty())
        generator::showAppMessage(sink, text);
    return text;
}

// An empty folder is replaced here, at construction, by the running executable's folder.
ProgramLauncher::ProgramLauncher(generator::MessageSink& sink, std::filesystem::path programFolder)
    : sink_(sink),
      programFolder_(programFolder.empty() ? platform::programFolder() : std::move(programFolder)) {}

// Absolute names are used unchanged, with no check that they really are absolute paths.
std::filesystem::path ProgramLauncher::programPath(const std::string& name, bool absolute) const {
    if (absolute)
        return name;
    return programFolder_ / name;
}

int ProgramLauncher::RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                                bool absolute) {
    // Cleared first, so a run that completes leaves no error from an earlier call.
    lastError_.clear();
    const std::filesystem::path program = programPath(name, absolute);
    std::error_code ec;
    // The error_code form never throws: a path that cannot be examined counts as missing and gets
    // the same message.
    if (!std::filesystem::is_regular_file(program, ec)) {
        sink_.show(generator::Message{std::string(generator::kApplicationCaption),
                                      "Execution module [" + name + "] does not exist.",
                                      generator::MessageIcon::Stop, 0});
        lastError_ = std::make_error_code(std::errc::no_such_file_or_directory);
        return -1;
    }
    // A program killed by a signal has no exit code; it counts as a failed edit, never as a written file.
    const int exitCode =
        runner_ ? runner_(program, arguments, ec) : platform::runAndWait(program, arguments, ec);
    // An empty runner_ means none was set, so the platform's blocking run was used; any error from
    // the run wins over the exit code it returned.
    if (ec) {
        lastError_ = ec;
        return -1;
    }
    return exitCode;
}

EditorRun ProgramLauncher::OnDeviceSetting(CTQXControlMin& control, uint32_t deviceId,
                                           const std::filesystem::path& timingFile,
                                           const std::optional<PictureSize>& picture) {
    // With no board selected the kind is -1 and the editor index 0, so ParaTimer starts; a nonzero
    // or -1 exit code skips the size check and leaves sizeText empty.
    EditorRun run;
    run.boardKind = boardKindOfSelectedBoard(control, deviceId);
    run.editorIndex = editorIndexForBoardKind(run.boardKind);
    run.exitCode =
        RunProgram(std::string(editorProgramName(run.editorIndex)), {quotedArgument(timingFile.string())});
    if (run.exitCode == 0 && picture)
        run.sizeText = checkPictureSize(*picture, run.boardKind, timingFile, sink_);
    return run;
}

} // namespace tqx::shell
