// The main window as the messages' target: its commands, panes and the Device Control dialog's place.
#include "command_ids.h"
#include "main_frame_remote_target.h"
#include "remote_dispatch.h"
#include "remote_support.h"
#include "shell_ui_support.h"

#include "boardsim/test_boards.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tqx::shell::remote {
namespace {

std::vector<uint8_t> pathBytes(const std::string& path) {
    std::vector<uint8_t> data(path.begin(), path.end());
    data.push_back(0);
    return data;
}

// Drives a real CMainFrame through MainFrameRemoteTarget and checks the panes and command bindings
// that each message changes.
TEST(MainFrameTarget, MessagesDriveTheWindowsCommandsAndPanes) {
    ::setenv("TQX_USB_IDS", "ffff:fffe", 1);
    boardsim::TestBoards boards({boardsim::kindConfig("TQX-03", 3)});
    ASSERT_TRUE(boards.ok());
    shell::test::WindowFixture fixture;
    CMainFrame& frame = *fixture.frame;
    MainFrameRemoteTarget target(frame, fixture.file("TQXGenerator.tqx"));
    EXPECT_EQ(target.document(), fixture.doc.get());
    EXPECT_TRUE(target.hasView());

    EXPECT_EQ(handleMessage(target, GENMSG_SELECT_DEVICE, 0, 3), 0);
    // Pane 1 shows the selected board number as four digits, and pane 0 shows the analysis status.
    EXPECT_EQ(frame.paneText(1), "0003");
    EXPECT_EQ(handleCopyData(target, COPYDATA_OPEN_FILE, pathBytes(fixture.file("clip.frm"))), 0);
    EXPECT_EQ(frame.paneText(0), "Analyze Complete");
    // -2 is the answer the case table gives for a disabled control. Binding the command handler
    // below turns it into 0.
    EXPECT_EQ(handleMessage(target, GENMSG_OPEN_CONTROL, 0, 0), -2) << "Device > Control has no dialog yet";

    // The Device Control dialog binds its command and shows itself to the messages.
    test::FakeDialog dialog;
    bool open = false;
    // The handler only sets open. The provider returns the dialog only while open is set, so the
    // second OPEN_CONTROL finds a dialog in the way.
    frame.setCommandHandler(command::kDeviceControl, [&] { open = true; });
    target.setControlDialogProvider([&]() -> RemoteControlDialog* { return open ? &dialog : nullptr; });
    EXPECT_EQ(handleMessage(target, GENMSG_OPEN_CONTROL, 0, 0), 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(handleMessage(target, GENMSG_OPEN_CONTROL, 0, 0), -2) << "the dialog is in the way";
    dialog.busy = 2;
    // Busy level 2 answers 1 and leaves no call; when idle, the same message reaches the dialog as
    // "play".
    EXPECT_EQ(handleMessage(target, GENMSG_PLAY, 0, 0), 1);
    dialog.busy = 0;
    EXPECT_EQ(handleMessage(target, GENMSG_PLAY, 0, 0), 0);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"play"}));

    // 28 bytes, the exact block size the dispatch tests show is accepted for the file format.
    const std::vector<uint8_t> rawFormat = {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0,
                                            0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The dialog is withdrawn first, so the file format is applied with no dialog present and the
    // file is analysed again.
    open = false;
    EXPECT_EQ(handleCopyData(target, COPYDATA_FILE_FORMAT, rawFormat), 0);
    EXPECT_EQ(frame.paneText(0), "Analyze Complete");
    // The expected pane text includes its trailing space.
    EXPECT_EQ(frame.paneText(2), "1/3 ");
}

} // namespace
} // namespace tqx::shell::remote
