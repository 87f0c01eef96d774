// Device > Setting: editor choice on simulated boards, program start, picture-size check.
#include "editor_launch.h"
#include "stand_in.h"

#include <TQX09USB30/TQXControlMin.h>
#include <boardsim/test_boards.h>
#include <tqx/platform/process.h>

#include <gtest/gtest.h>

#include <memory>

using namespace tqx::shell;
using namespace tqx::shell::test;
using tqx::boardsim::kindConfig;
using tqx::boardsim::TestBoards;
using tqx::generator::MessageIcon;

namespace {

// Tests the editor launch logic directly: mapping a board kind to an editor index and program
// name, reading the kind from a simulated board through CTQXControlMin, running a program from a
// folder with ProgramLauncher, and checking the picture size against a timing file. ControlPtr
// calls Release on the control when it leaves scope, including after a failed ASSERT. Every
// launcher reports to a RecordingSink, so the tests can count and read the messages a user would
// see. OnDeviceSetting chains the steps: read the kind, choose the editor, run it, and then, per
// these tests, check the picture size only after the editor returns 0.
struct ReleaseControl {
    void operator()(CTQXControlMin* control) const { control->Release(); }
};
using ControlPtr = std::unique_ptr<CTQXControlMin, ReleaseControl>;

// The expected width text has no space before its opening parenthesis and no "the", unlike
// heightText, so both must be spelled exactly as the check produces them.
std::string widthText(int picture, int setting) {
    return "The width of the video file(" + std::to_string(picture) + ") and setting(" +
           std::to_string(setting) + ") does not match.";
}

std::string heightText(int picture, int setting) {
    return "The height of the video file (" + std::to_string(picture) + ") and the setting(" +
           std::to_string(setting) + ") does not match.";
}

// Kinds 4 and 33 share Tqx06Timer and kinds 5 and 34 share DsiTimer; the other kinds tried,
// including -1 for no board, fall back to ParaTimer.
TEST(EditorChoice, BoardKindsMapToTheirEditors) {
    struct Case {
        int kind;
        const char* editor;
    };
    for (const Case& c :
         {Case{4, "Tqx06Timer"}, Case{33, "Tqx06Timer"}, Case{5, "DsiTimer"}, Case{34, "DsiTimer"},
          Case{17, "RwpTimer"}, Case{2, "MipiTimer"}, Case{3, "ParaTimer"}, Case{9, "ParaTimer"},
          Case{-1, "ParaTimer"}, Case{0, "ParaTimer"}, Case{1, "ParaTimer"}, Case{255, "ParaTimer"}}) {
        EXPECT_EQ(editorProgramName(editorIndexForBoardKind(c.kind)), c.editor) << "kind " << c.kind;
    }
    EXPECT_EQ(editorProgramName(5), "ParaTimer"); // an index beyond the table
}

// Each board is built from its name and must enumerate as exactly one device. Its reported kind is
// then run through the editor table, so the board-to-kind and kind-to-editor steps are covered
// together.
TEST(EditorChoice, SimulatedBoardsReportTheKindThatChoosesTheEditor) {
    struct Case {
        const char* board;
        int kind;
        const char* editor;
    };
    for (const Case& c : {Case{"TQX-03", 3, "ParaTimer"}, Case{"TQX-03-MIPI", 2, "MipiTimer"},
                          Case{"TQX-06", 4, "Tqx06Timer"}, Case{"TQX-06 DSI", 5, "DsiTimer"},
                          Case{"TQX-09", 9, "ParaTimer"}, Case{"RWP-01", 17, "RwpTimer"},
                          Case{"LZK-01", 33, "Tqx06Timer"}, Case{"LZK-01 DSI", 34, "DsiTimer"}}) {
        SCOPED_TRACE(c.board);
        TestBoards boards({kindConfig(c.board, 2)});
        ASSERT_TRUE(boards.ok()) << boards.error().message();
        ControlPtr control(CreateTQXControlMin());
        int32_t count = 0;
        ASSERT_EQ(control->EnumDevices(&count), kTQXSuccess);
        ASSERT_EQ(count, 1);

        // Reading the kind opens the board, and the IsOpen check below expects it to be closed
        // again before the call returns.
        const int kind = boardKindOfSelectedBoard(*control, control->GetDeviceID(0));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(editorProgramName(editorIndexForBoardKind(kind)), c.editor);
        EXPECT_EQ(control->IsOpen(), 0) << "the board is closed again";
    }
}

TEST(EditorChoice, NoBoardOrUnreachableBoardGivesKindMinusOne) {
    TestBoards none({});
    ASSERT_TRUE(none.ok());
    ControlPtr control(CreateTQXControlMin());
    // With no board present, both kNoDevice and an id that nothing answers give -1, and -1 still
    // chooses ParaTimer.
    EXPECT_EQ(boardKindOfSelectedBoard(*control, kNoDevice), -1);
    // A device id that no board answers: Open fails, and the id it keeps is dropped again.
    EXPECT_EQ(boardKindOfSelectedBoard(*control, 0x00020000), -1);
    EXPECT_EQ(control->IsOpen(), 0);
    EXPECT_EQ(editorProgramName(editorIndexForBoardKind(-1)), "ParaTimer");
}

// A missing program returns -1 instead of an exit code. It shows exactly one Stop message naming
// the module and keeps no_such_file_or_directory in lastError for callers that need the reason.
TEST(RunProgram, MissingProgramShowsTheMessageAndGivesMinusOne) {
    TempFolder folder;
    RecordingSink sink;
    ProgramLauncher launcher(sink, folder.path());
    EXPECT_EQ(launcher.RunProgram("DsiTimer", {"\"x.tqx\""}), -1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Execution module [DsiTimer] does not exist.");
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(launcher.lastError(), std::errc::no_such_file_or_directory);
}

TEST(RunProgram, ProgramRunsFromTheFolderWithTheQuotedPathAndItsExitCodeComesBack) {
    TempFolder folder;
    const std::string timing = folder.file("my timing.tqx").string(); // a space: still one argument
    // Exit codes 0, 255 and 3 must come back unchanged; 255 is the largest value a process exit
    // status can carry.
    for (const int exitCode : {0, 255, 3}) {
        SCOPED_TRACE(exitCode);
        writeStandInEditor(folder.path(), "ParaTimer", exitCode);
        RecordingSink sink;
        ProgramLauncher launcher(sink, folder.path());
        // The record shows a count of 1 and the path with its quotes, so the space in "my
        // timing.tqx" did not split the argument.
        EXPECT_EQ(launcher.RunProgram("ParaTimer", {quotedArgument(timing)}), exitCode);
        EXPECT_FALSE(launcher.lastError());
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(recordedArguments(folder.path(), "ParaTimer"),
                  (std::vector<std::string>{"1", "\"" + timing + "\""}));
    }
}

// The script kills its own shell with SIGKILL, so there is no exit status; the launcher must
// return -1 with std::errc::interrupted rather than read the end as exit 0.
TEST(RunProgram, ProgramKilledBySignalIsAFailureNotASuccess) {
    TempFolder folder;
    writeText(folder.file("ParaTimer"), "#!/bin/sh\nkill -9 $$\n");
    // owner_all gives the owner read, write and execute, which is enough for the launcher to start
    // the script.
    std::filesystem::permissions(folder.file("ParaTimer"), std::filesystem::perms::owner_all);
    RecordingSink sink;
    ProgramLauncher launcher(sink, folder.path());
    EXPECT_EQ(launcher.RunProgram("ParaTimer", {}), -1);
    EXPECT_EQ(launcher.lastError(), std::errc::interrupted);
}

TEST(RunProgram, DefaultFolderIsTheRunningProgramsFolder) {
    RecordingSink sink;
    // Built without a folder, the launcher resolves a bare name beside the running test
    // executable; with true as the second argument, a full path is returned as given.
    ProgramLauncher launcher(sink);
    EXPECT_EQ(launcher.programPath("DsiTimer", false), tqx::platform::executableDirectory() / "DsiTimer");
    EXPECT_EQ(launcher.programPath("/opt/x/DsiTimer", true), "/opt/x/DsiTimer");
}

// The timing file sets an expected width of 1920 (DEPP 1920 * ClockSize 24 / ColorSize 24) and a
// height of 1080. When both differ, the width text comes first and the two texts are joined by a
// newline.
TEST(PictureSizeCheck, TextsForMatchAndMismatches) {
    TempFolder folder;
    const auto timing = folder.file("t.tqx");
    writeTimingFile(timing, 1920, 1080);
    struct Case {
        PictureSize picture;
        int kind;
        std::string text;
    };
    for (const Case& c : {
             Case{{1920, 1080}, 3, ""},
             Case{{1280, 1080}, 3, widthText(1280, 1920)},
             Case{{1920, 720}, 9, heightText(720, 1080)},
             Case{{1280, 720}, 3, widthText(1280, 1920) + "\n" + heightText(720, 1080)},
             Case{{1920, 720}, 4, heightText(720, 1080)}, // MIPI width: DEPP at pixel format 1
             Case{{1280, 720}, -1, widthText(1280, 1920) + "\n" + heightText(720, 1080)},
             Case{{1280, 720}, 5, ""}, // DSI boards are not checked
             Case{{1280, 720}, 34, ""},
         }) {
        SCOPED_TRACE(testing::Message() << c.picture.width << "x" << c.picture.height << " kind " << c.kind);
        // pictureSizeMismatchText only builds the text. checkPictureSize must return the same text
        // and, when the text is not empty, show it once as an Exclamation message captioned
        // TQXGenerator.
        EXPECT_EQ(pictureSizeMismatchText(c.picture, c.kind, timing), c.text);
        RecordingSink sink;
        EXPECT_EQ(checkPictureSize(c.picture, c.kind, timing, sink), c.text);
        if (c.text.empty()) {
            EXPECT_TRUE(sink.messages.empty());
        } else {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0].text, c.text);
            EXPECT_EQ(sink.messages[0].caption, "TQXGenerator");
            EXPECT_EQ(sink.messages[0].icon, MessageIcon::Exclamation);
        }
    }
    // A timing file that cannot be read yields an empty text, so no warning appears, even though
    // 1280x720 would differ from any setting.
    EXPECT_EQ(pictureSizeMismatchText({1280, 720}, 3, folder.file("missing.tqx")), "");
}

// The whole command on a simulated board, the way the main program's Device > Setting runs it.
TEST(OnDeviceSetting, RunsTheBoardsEditorAndChecksThePictureOnlyAfterSuccess) {
    // sizeWarning is true only for TQX-06, whose editor exits 0 and whose kind is checked; the DSI
    // board is exempt from the check and the RWP-01 editor fails with 255.
    struct Case {
        const char* board;
        const char* editor;
        int exitCode;
        bool sizeWarning;
    };
    for (const Case& c : {Case{"TQX-06", "Tqx06Timer", 0, true}, Case{"TQX-06 DSI", "DsiTimer", 0, false},
                          Case{"RWP-01", "RwpTimer", 255, false}}) {
        SCOPED_TRACE(c.board);
        TempFolder folder;
        const auto timing = folder.file("TQXGenerator.tqx");
        writeTimingFile(timing, 1920, 1080);
        writeStandInEditor(folder.path(), c.editor, c.exitCode);
        TestBoards boards({kindConfig(c.board)});
        ASSERT_TRUE(boards.ok()) << boards.error().message();
        ControlPtr control(CreateTQXControlMin());
        int32_t count = 0;
        ASSERT_EQ(control->EnumDevices(&count), kTQXSuccess);

        RecordingSink sink;
        ProgramLauncher launcher(sink, folder.path());
        // 640x480 differs from the 1920x1080 timing in both dimensions, so only the board kind or
        // the editor's exit code can suppress the warning.
        const EditorRun run =
            launcher.OnDeviceSetting(*control, control->GetDeviceID(0), timing, PictureSize{640, 480});
        EXPECT_EQ(editorProgramName(run.editorIndex), c.editor);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(recordedArguments(folder.path(), c.editor),
                  (std::vector<std::string>{"1", "\"" + timing.string() + "\""}));
        EXPECT_EQ(!run.sizeText.empty(), c.sizeWarning);
        // When a warning is expected, the sink must hold exactly that one message, because the
        // editor exists and the launcher shows nothing else.
        EXPECT_EQ(sink.messages.size(), c.sizeWarning ? 1u : 0u);
    }
}

// With kNoDevice the kind is -1 and editor index 0 is ParaTimer, which is absent from the folder.
// The run therefore gives -1, and the size check must not add a second message.
TEST(OnDeviceSetting, WithoutBoardTheParallelEditorIsMissingAndNothingElseHappens) {
    TempFolder folder;
    writeTimingFile(folder.file("t.tqx"), 1920, 1080);
    ControlPtr control(CreateTQXControlMin());
    RecordingSink sink;
    ProgramLauncher launcher(sink, folder.path());
    const EditorRun run =
        launcher.OnDeviceSetting(*control, kNoDevice, folder.file("t.tqx"), PictureSize{1, 1});
    EXPECT_EQ(run.boardKind, -1);
    EXPECT_EQ(run.editorIndex, 0);
    EXPECT_EQ(run.exitCode, -1);
    ASSERT_EQ(sink.messages.size(), 1u); // the missing program only, no size warning
    EXPECT_EQ(sink.messages[0].text, "Execution module [ParaTimer] does not exist.");
}

} // namespace
