// tqx timing edit: start the timing editor that fits the selected board, as Device > Setting does.
#include "commands.h"
#include "json_output.h"

#include "board/protocol/board_identity.h"
#include "editor_launch.h"
#include "message_sink.h"

#include <TQX09USB30/TQXControlMin.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tqx::tool {

namespace {

// Calls Release on the control object instead of delete, so the object is released on every exit
// from runEdit, including the throws.
struct ReleaseControl {
    void operator()(CTQXControlMin* control) const { control->Release(); }
};
using ControlPtr = std::unique_ptr<CTQXControlMin, ReleaseControl>;

struct EditOptions {
    std::string file;
    std::optional<std::string> device;
    std::optional<std::string> picture;
    std::string editorDir;
    bool json = false;
};

// An optional 0x/0X prefix is stripped only when something follows it; "0x" alone keeps its 'x'
// and fails the digit check. One to eight hex digits always fit in 32 bits, so stoul cannot
// overflow or throw here. Example: "0x1A2B" gives 0x00001A2B.
uint32_t parseDeviceId(const std::string& text) {
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw CommandError{"not a hexadecimal device id: " + text};
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

// sscanf returns exactly 2 only when nothing follows the height. "1920x1080p" fills `tail` and
// returns 3, and "1920x" returns 1, so both are rejected. Negative sizes are refused, but 0 is
// accepted.
shell::PictureSize parsePicture(const std::string& text) {
    shell::PictureSize size;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &size.width, &size.height, &tail) != 2 || size.width < 0 ||
        size.height < 0)
        throw CommandError{"not a picture size WIDTHxHEIGHT: " + text};
    return size;
}

// The first board the library finds (simulated boards of TQX_BOARD_SIM, then USB boards), or none.
uint32_t firstBoard(CTQXControlMin& control) {
    int32_t count = 0;
    if (control.EnumDevices(&count) != kTQXSuccess || count <= 0)
        return shell::kNoDevice;
    return control.GetDeviceID(0);
}

// Formats as 0x plus eight uppercase digits, for example 0x00001A2B; that is 10 characters plus
// the terminator, which fits the 16-byte buffer.
std::string hexId(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

void runEdit(const EditOptions& options) {
    // The picture size is parsed before the control object is created, so a malformed --picture
    // fails before the library is touched.
    const std::optional<shell::PictureSize> picture =
        options.picture ? std::optional(parsePicture(*options.picture)) : std::nullopt;
    ControlPtr control(CreateTQXControlMin());
    if (!control)
        throw CommandError{"out of memory"};
    // A device id given on the command line is not checked against the enumeration here.
    const uint32_t deviceId = options.device ? parseDeviceId(*options.device) : firstBoard(*control);

    // The editor runs with the working directory of tqx; an absolute path names the same file for it.
    std::error_code ec;
    // If the path cannot be made absolute, the text as given is passed on instead.
    std::filesystem::path timingFile = std::filesystem::absolute(options.file, ec);
    if (ec)
        timingFile = options.file;

    generator::StderrMessageSink sink;
    std::filesystem::path editorDir = options.editorDir;
    // An empty editor folder stays empty and leaves the choice to the launcher. A folder that
    // cannot be made absolute is kept as given.
    if (!editorDir.empty()) {
        if (std::filesystem::path absoluteDir = std::filesystem::absolute(editorDir, ec); !ec)
            editorDir = absoluteDir;
    }
    shell::ProgramLauncher launcher(sink, editorDir);
    // The launcher runs the chosen editor on the timing file and returns the editor's index, the
    // board kind, the exit code and any size message.
    const shell::EditorRun run = launcher.OnDeviceSetting(*control, deviceId, timingFile, picture);
    const std::string editor(shell::editorProgramName(run.editorIndex));
    // A negative board kind means no board was identified.
    const std::string board = run.boardKind < 0 ? "none" : board::boardKindName(run.boardKind);

    if (options.json) {
        Json doc;
        // With no board, deviceId is null in the JSON rather than the sentinel value.
        doc["deviceId"] = deviceId == shell::kNoDevice ? Json(nullptr) : Json(hexId(deviceId));
        doc["boardKind"] = run.boardKind;
        doc["board"] = board;
        doc["editor"] = editor;
        doc["program"] = launcher.programPath(editor, false).string();
        doc["exitCode"] = run.exitCode;
        doc["sizeMessage"] = run.sizeText.empty() ? Json(nullptr) : Json(run.sizeText);
        printJson(doc);
    } else {
        if (deviceId == shell::kNoDevice)
            std::printf("board: none\n");
        else
            std::printf("board: %s (kind %d, device %s)\n", board.c_str(), run.boardKind,
                        hexId(deviceId).c_str());
        std::printf("editor: %s\nexit code: %d\n", editor.c_str(), run.exitCode);
    }
    // The report is flushed before the failure checks, so it is already out when the command ends
    // with an error.
    std::fflush(stdout);

    // On failure the most specific reason is chosen first: a missing program, then any other
    // launch error, then only the non-zero exit code.
    if (run.exitCode == 0)
        return;
    if (launcher.lastError() == std::errc::no_such_file_or_directory)
        throw CommandError{"editor program not found: " + launcher.programPath(editor, false).string()};
    if (launcher.lastError())
        throw CommandError{editor + " did not run to its end: " + launcher.lastError().message()};
    throw CommandError{editor + " ended with exit code " + std::to_string(run.exitCode) +
                       " (timing file not written)"};
}

} // namespace

void addTimingEditCommand(CLI::App& app) {
    // get_subcommand needs the timing command to exist already, so this must be called after that
    // command is added.
    CLI::App* timingCommand = app.get_subcommand("timing");
    auto options = std::make_shared<EditOptions>();
    CLI::App* edit = timingCommand->add_subcommand(
        "edit", "Edit a timing file with the timing editor for the selected board and wait for it");
    edit->add_option("FILE", options->file, "Timing file (.tqx), passed to the editor in double quotes")
        ->required();
    edit->add_option("--device", options->device,
                     "device id (hexadecimal, as `tqx board list` shows it); default: the first board "
                     "found; without a board the parallel editor (ParaTimer) runs");
    edit->add_option("--picture", options->picture,
                     "WIDTHxHEIGHT of the picture shown; after a successful edit a size that the timing "
                     "does not match is reported");
    edit->add_option("--editor-dir", options->editorDir,
                     "folder of the editor programs; default: the folder of tqx");
    edit->add_flag("--json", options->json, "Machine-readable output");
    edit->callback([options] { runEdit(*options); });
}

} // namespace tqx::tool
