// Device > Setting without a window: which timing editor fits the selected board, starting it on the
// timing file, and the picture-size check after a successful edit.
#pragma once

#include "message_sink.h"

#include <TQX09USB30/TQXControlMin.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tqx::shell {

// The timing editor programs by index. They lie in TQXGenerator's own folder.
inline constexpr std::array<std::string_view, 5> kEditorPrograms{"ParaTimer", "MipiTimer", "DsiTimer",
                                                                 "RwpTimer", "Tqx06Timer"};
inline constexpr int kParallelEditor = 0;

// The program name of an editor index; the parallel editor's for an index out of range.
std::string_view editorProgramName(int index);

// The editor index for a board kind: 4 and 33 -> 4 (Tqx06Timer), 5 and 34 -> 2 (DsiTimer), 17 -> 3
// (RwpTimer), 2 -> 1 (MipiTimer), anything else, -1 (no board) included -> 0 (ParaTimer).
int editorIndexForBoardKind(int kind);

// Opens the board deviceId on the control object, reads its kind (GetBoardType) and closes it again.
// -1 when deviceId is -1 (no board selected) or the board cannot be opened or identified. A board that
// the object had open before is closed by the Open.
int boardKindOfSelectedBoard(CTQXControlMin& control, uint32_t deviceId);

// The device id meaning "no board selected".
inline constexpr uint32_t kNoDevice = 0xFFFFFFFFu;

// The one argument an editor takes: the timing-file path in double quotes. No shell lies between the
// two programs, so the editor receives the quotes and removes the one enclosing pair itself.
std::string quotedArgument(const std::string& path);

// The size of the picture shown (the view frame of the analysed file).
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The warning text after an edit: the width text, a line break, the height text; either one alone when
// only that size differs; empty when both sizes match, when the board kind is 5 or 34 (DSI boards are
// not checked), or when the timing file cannot be read. The width of the setting is GetImageWidth of
// the loaded record for boardKind, its height PicHeight.
std::string pictureSizeMismatchText(const PictureSize& picture, int boardKind,
                                    const std::filesystem::path& timingFile);

// pictureSizeMismatchText, shown through the sink in the application's message box (exclamation icon)
// when not empty. Returns the text shown (empty when nothing was shown).
std::string checkPictureSize(const PictureSize& picture, int boardKind,
                             const std::filesystem::path& timingFile, generator::MessageSink& sink);

// What one Device > Setting did.
struct EditorRun {
    int boardKind = -1;   // GetBoardType of the selected board, -1 for none
    int editorIndex = 0;  // into kEditorPrograms
    int exitCode = -1;    // RunProgram's result: the editor's exit code, -1 when it did not run
    std::string sizeText; // the picture-size warning shown, empty when none
};

// Starts programs that lie beside TQXGenerator and waits for them. Messages go to the sink.
// Thread contract: one thread at a time (the user-interface thread, which is blocked while a program
// runs).
class ProgramLauncher {
public:
    // Runs a program with its arguments until it ends: its exit code, or -1 with ec set. The default
    // blocks the calling thread; a window passes one that keeps repainting while the program runs.
    using Runner = std::function<int(const std::filesystem::path& program,
                                     const std::vector<std::string>& arguments, std::error_code& ec)>;

    // programFolder: where the programs lie; empty = the folder of the running executable.
    explicit ProgramLauncher(generator::MessageSink& sink, std::filesystem::path programFolder = {});

    // Replaces how programs are run (null restores the blocking default).
    void setRunner(Runner runner) { runner_ = std::move(runner); }

    // The folder the programs are taken from.
    const std::filesystem::path& programFolder() const { return programFolder_; }

    // The path RunProgram starts for name: name itself when absolute, else the program folder joined
    // with name.
    std::filesystem::path programPath(const std::string& name, bool absolute) const;

    // Starts the program with the arguments (each passed as one argument, unchanged, no shell) and
    // waits for it to end. Returns its exit code (0..255). -1 when the program file does not exist
    // (message "Execution module [name] does not exist." with a stop icon), when it cannot be started,
    // or when it ended without an exit code (killed by a signal); lastError() then says why.
    int RunProgram(const std::string& name, const std::vector<std::string>& arguments, bool absolute = false);

    // Why the last RunProgram gave -1: no_such_file_or_directory for a missing program, the start
    // error, or interrupted for a program killed by a signal; clear after a program ran to its end.
    std::error_code lastError() const { return lastError_; }

    // Device > Setting: the kind of board deviceId on the control object, the editor for it started on
    // timingFile (quoted), and, when it ended with 0 and a picture is shown, the picture-size check.
    EditorRun OnDeviceSetting(CTQXControlMin& control, uint32_t deviceId,
                              const std::filesystem::path& timingFile,
                              const std::optional<PictureSize>& picture);

private:
    generator::MessageSink& sink_;
    std::filesystem::path programFolder_;
    std::error_code lastError_;
    Runner runner_;
};

} // namespace tqx::shell
