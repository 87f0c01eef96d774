// tqx timing edit, run as a user would, against an in-process simulated board and stand-in editors.
#include "stand_in.h"

#include <boardsim/test_boards.h>

#include <gtest/gtest.h>

#include "../support/command_run.h"
#include "../support/json_document.h"

#include <sys/wait.h>

#include <cstdio>

using namespace tqx::shell::test;
using tqx::boardsim::kindConfig;
using tqx::boardsim::TestBoards;

namespace {

tqx::test::CommandRun runTool(const std::string& arguments) {
    return tqx::test::runCommand(std::string(TQX_TOOL_PATH) + " " + arguments + " 2>&1");
}

class EditTool : public ::testing::Test {
protected:
    // The test stops if the temporary folder could not be made, since every later path would then
    // be a bare relative name. The timing file has DEPP 1920 with ClockSize and ColorSize both 24,
    // so its parallel width is 1920*24/24 = 1920 and its height is 1080.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        timing = folder.file("TQXGenerator.tqx").string();
        writeTimingFile(timing, 1920, 1080);
    }
    // Single quotes keep a space in either path from splitting the argument when the shell parses
    // the command, while options stay unquoted so a caller can pass several flags in one string.
    std::string edit(const std::string& options) {
        return "timing edit '" + timing + "' --editor-dir '" + folder.path().string() + "' " + options;
    }

    TempFolder folder;
    std::string timing;
};

TEST_F(EditTool, RunsTheEditorOfTheFirstBoardWithTheQuotedFile) {
    TestBoards boards({kindConfig("TQX-06 DSI")});
    ASSERT_TRUE(boards.ok()) << boards.error().message();
    writeStandInEditor(folder.path(), "DsiTimer", 0);

    const tqx::test::CommandRun run = runTool(edit("--picture 640x480"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("board: TQX-06 DSI (kind 5, device 0x00000000)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("editor: DsiTimer\nexit code: 0"), std::string::npos) << run.output;
    // 640x480 differs from the 1920x1080 timing in both width and height, so any size message here
    // would show that the check ran for a DSI board.
    EXPECT_EQ(run.output.find("does not match"), std::string::npos) << "DSI boards are not checked";
    EXPECT_EQ(recordedArguments(folder.path(), "DsiTimer"),
              (std::vector<std::string>{"1", "\"" + timing + "\""}));
}

TEST_F(EditTool, PictureSizeMismatchIsReportedAfterASuccessfulEdit) {
    TestBoards boards({kindConfig("TQX-03")});
    ASSERT_TRUE(boards.ok());
    writeStandInEditor(folder.path(), "ParaTimer", 0);

    // 1920x720 keeps the width at 1920 and changes only the height, so only the height text is
    // expected; --json also makes the output hold the document parsed below.
    const tqx::test::CommandRun run = runTool(edit("--picture 1920x720 --json"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(
                  "TQXGenerator: The height of the video file (720) and the setting(1080) does not match."),
              std::string::npos)
        << run.output;
    const nlohmann::json doc = tqx::test::jsonDocument(run.output);
    EXPECT_EQ(doc["boardKind"], 3) << run.output;
    EXPECT_EQ(doc["board"], "TQX-03");
    EXPECT_EQ(doc["editor"], "ParaTimer");
}

TEST_F(EditTool, FailedOrMissingEditorEndsNonZero) {
    TestBoards boards({kindConfig("TQX-03"), kindConfig("RWP-01", 1)});
    ASSERT_TRUE(boards.ok());
    writeStandInEditor(folder.path(), "RwpTimer", 255);

    // --device picks the second board.
    tqx::test::CommandRun run = runTool(edit("--device 00010001"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("editor: RwpTimer\nexit code: 255"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("tqx: RwpTimer ended with exit code 255"), std::string::npos) << run.output;

    // Without --device the first board, a TQX-03, selects ParaTimer, which was never written into
    // the folder, so both the launcher's missing-module message and the tool's not-found line
    // appear.
    run = runTool(edit(""));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("Execution module [ParaTimer] does not exist."), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("tqx: editor program not found: " + folder.file("ParaTimer").string()),
              std::string::npos)
        << run.output;
}

TEST_F(EditTool, WithoutBoardTheParallelEditorRuns) {
    TestBoards none({});
    ASSERT_TRUE(none.ok());
    writeStandInEditor(folder.path(), "ParaTimer", 0);
    // With no simulated board the tool prints "board: none" and still runs ParaTimer, the editor
    // that kind -1 maps to.
    const tqx::test::CommandRun run = runTool(edit(""));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("board: none\neditor: ParaTimer"), std::string::npos) << run.output;
}

TEST_F(EditTool, BadArgumentsAreRejected) {
    // Each command holds at least one malformed value: a picture size with no height, or a device
    // id that is not hexadecimal.
    EXPECT_NE(runTool(edit("--picture 640") + " --device ffffffff").exitCode, 0);
    EXPECT_NE(runTool(edit("--device zz")).exitCode, 0);
}

} // namespace
