// Device > Setting from the main window: the editor started on the timing file, its exit code, a missing
// editor, the picture-size messages, and a window that keeps running its event loop meanwhile.
#include "command_ids.h"
#include "shell_ui_support.h"
#include "stand_in.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace tqx::shell::test {
namespace {

class DeviceSetting : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(programs());
        // No board: the parallel editor, whose width is DEPP * ClockSize / ColorSize.
        w.doc->SetDeviceId(kNoDeviceSelected);
        writeTimingFile(w.dir.path() / "TQXGenerator.tqx", 4, 2);
    }
    std::filesystem::path programs() const { return w.dir.path() / "programs"; }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& m : w.sink.messages)
            texts.push_back(m.text);
        return texts;
    }

    WindowFixture w;
};

TEST_F(DeviceSetting, ExitCodeAndPictureSizeDecideTheMessage) {
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0); // 4 x 2
    const struct {
        int exitCode;
        int depp;
        int height;
        std::vector<std::string> messages;
    } cases[] = {
        {0, 4, 2, {}},
        {1, 9, 9, {}}, // not written: nothing is compared
        {0, 9, 2, {"The width of the video file(4) and setting(9) does not match."}},
        {0,
         9,
         7,
         {"The width of the video file(4) and setting(9) does not match.\n"
          "The height of the video file (2) and the setting(7) does not match."}},
    };
    for (const auto& c : cases) {
        w.sink.messages.clear();
        writeStandInEditor(programs(), "ParaTimer", c.exitCode);
        writeTimingFile(w.dir.path() / "TQXGenerator.tqx", c.depp, c.height);
        w.frame->runCommand(command::kDeviceSetting);
        EXPECT_EQ(messages(), c.messages) << c.exitCode << " " << c.depp << "x" << c.height;
        EXPECT_EQ(
            recordedArguments(programs(), "ParaTimer"),
            (std::vector<std::string>{"1", "\"" + (w.dir.path() / "TQXGenerator.tqx").string() + "\""}));
    }
}

// A test pattern made at the timing's size follows a written timing instead of being warned about.
TEST_F(DeviceSetting, ATestPatternIsMadeAgainAtTheEditedSize) {
    ASSERT_EQ(w.doc->OpenFile("pattern:colorbars75"), 0);
    ASSERT_EQ(w.doc->GetViewFrame()->GetPictureWidth(), 4);
    writeStandInEditor(programs(), "ParaTimer", 0);
    writeTimingFile(w.dir.path() / "TQXGenerator.tqx", 16, 8);
    w.frame->runCommand(command::kDeviceSetting);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(w.doc->GetViewFrame()->GetPictureWidth(), 16);
    EXPECT_EQ(w.doc->GetViewFrame()->GetPictureHeight(), 8);

    // A pattern of its own size is compared like a file.
    ASSERT_EQ(w.doc->OpenFile("pattern:colorbars75,size=4x2"), 0);
    w.frame->runCommand(command::kDeviceSetting);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "The width of the video file(4) and setting(16) does not match.\n"
                              "The height of the video file (2) and the setting(8) does not match."}));
}

TEST_F(DeviceSetting, MissingEditorIsReportedAndNothingElseHappens) {
    w.frame->runCommand(command::kDeviceSetting);
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].text, "Execution module [ParaTimer] does not exist.");
    EXPECT_EQ(w.sink.messages[0].icon, generator::MessageIcon::Stop);
}

TEST_F(DeviceSetting, WindowKeepsItsEventLoopButTakesNoInputWhileTheEditorRuns) {
    writeText(programs() / "ParaTimer", "#!/bin/sh\nsleep 0.5\nexit 0\n");
    std::filesystem::permissions(programs() / "ParaTimer", std::filesystem::perms::owner_all);
    w.frame->show();
    bool timerRan = false;
    bool closed = true;
    QTimer::singleShot(50, [&] {
        timerRan = true;
        closed = w.frame->close();
    });
    w.frame->runCommand(command::kDeviceSetting);
    EXPECT_TRUE(timerRan) << "the event loop ran while the editor did";
    EXPECT_FALSE(closed) << "the window cannot be closed under the editor";
    EXPECT_TRUE(w.frame->isVisible());
    EXPECT_TRUE(w.sink.messages.empty());
}

} // namespace
} // namespace tqx::shell::test
