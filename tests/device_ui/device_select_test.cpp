// Device Select from the main window: the lists for 0, 1 and 3 simulated boards, Select and Cancel, the
// status pane, the enable flags and the persisted selection.
#include "command_ids.h"
#include "device_commands.h"
#include "device_select_dialog.h"
#include "shell_ui_support.h"

#include "boardsim/test_boards.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tqx::shell::test {
namespace {

using boardsim::kindConfig;
using boardsim::TestBoards;

// Holds both combo boxes' texts, captured inside the handler because the dialog no longer exists
// when runCommand returns.
struct Listed {
    QStringList visible;
    QStringList ids;
};

// Runs Device > Select; the dialog is answered by `answer` after its lists were read.
Listed runSelect(WindowFixture& w, std::function<void(CDeviceSelectDlg&)> answer) {
    Listed listed;
    // The handler is called with the shown dialog while runCommand is still running, so capturing
    // listed by reference is valid; its return value is the dialog's result code, set by answer.
    w.prompts.handlers.push_back([&](QDialog& d) {
        auto& dialog = dynamic_cast<CDeviceSelectDlg&>(d);
        for (int i = 0; i < dialog.hardwareList()->count(); ++i)
            listed.visible << dialog.hardwareList()->itemText(i);
        for (int i = 0; i < dialog.idList()->count(); ++i)
            listed.ids << dialog.idList()->itemText(i);
        answer(dialog);
        return dialog.result();
    });
    w.frame->runCommand(command::kDeviceSelect);
    return listed;
}

TEST(DeviceSelect, ListsEveryBoardAndSelectsTheChosenOne) {
    TestBoards boards({kindConfig("TQX-03", 2), kindConfig("TQX-06", 5), kindConfig("TQX-09", 12)});
    ASSERT_TRUE(boards.ok());
    WindowFixture w;
    installDeviceCommands(*w.frame);
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    w.doc->SetDeviceId(kNoDeviceSelected);

    const Listed listed = runSelect(w, [](CDeviceSelectDlg& d) {
        d.hardwareList()->setCurrentIndex(2);
        d.selectButton()->click();
    });
    // Board numbers show as four decimal digits, while ids are hex: board 12 at list index 2
    // becomes 000c0002.
    EXPECT_EQ(listed.visible, (QStringList{"0002", "0005", "0012"}));
    EXPECT_EQ(listed.ids, (QStringList{"00020000", "00050001", "000c0002"}));
    EXPECT_EQ(w.doc->GetDeviceId(), 0x000c0002);
    // The pane keeps the list's digits.
    EXPECT_EQ(w.frame->paneText(1), "0012");
    EXPECT_TRUE(w.doc->enableFlags().control);
    EXPECT_TRUE(w.doc->enableFlags().update);
    // Kept in the window settings at once.
    std::ifstream settings(w.file("window.ini"));
    const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    // 0x000c0002 is 12 × 65536 + 2 = 786434, the decimal form saved in the window settings.
    EXPECT_NE(text.find("SelectDeviceID=786434"), std::string::npos) << text;
}

TEST(DeviceSelect, CancelKeepsTheFormerBoard) {
    TestBoards boards({kindConfig("TQX-03", 1)});
    ASSERT_TRUE(boards.ok());
    WindowFixture w;
    installDeviceCommands(*w.frame);
    // 0x00070003 matches no listed board, yet Cancel must keep it and leave the update flag off.
    w.doc->SetDeviceId(0x00070003);
    const Listed listed = runSelect(w, [](CDeviceSelectDlg& d) { d.reject(); });
    EXPECT_EQ(listed.visible, (QStringList{"0001"}));
    EXPECT_EQ(w.doc->GetDeviceId(), 0x00070003);
    EXPECT_FALSE(w.doc->enableFlags().update);
}

TEST(DeviceSelect, NoBoardShowsTheResultTextAndNoDialog) {
    TestBoards boards({});
    ASSERT_TRUE(boards.ok());
    WindowFixture w;
    installDeviceCommands(*w.frame);
    // With no board the command shows no dialog at all, so no handler is queued; the only output
    // is one message.
    w.frame->runCommand(command::kDeviceSelect);
    EXPECT_TRUE(w.prompts.dialogTitles.empty());
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_NE(w.sink.messages[0].text.find("Connect No Device or Power Off"), std::string::npos);
}

} // namespace
} // namespace tqx::shell::test
