// The main window's dialog commands: File > Open and Option, Jump To, File Information, Color Bar and
// About, each bound to the document.
#include "color_bar_dialog.h"
#include "command_ids.h"
#include "file_info_dialog.h"
#include "generator_view.h"
#include "jump_to_dialog.h"
#include "shell_ui_support.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tqx::shell::test {
namespace {

TEST(DialogCommands, OpenAndOptionAnalyseTheFile) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    w.prompts.files.push_back(QString::fromStdString(w.file("clip.frm")));
    frame.runCommand(command::kFileOpen);
    EXPECT_EQ(w.doc->GetFilePath(), w.file("clip.frm"));
    ASSERT_TRUE(w.doc->NextFrame());

    // Cancel: nothing is analysed again, the status text is cleared.
    frame.runCommand(command::kFileOption);
    EXPECT_EQ(w.prompts.dialogTitles.back(), "File Option");
    EXPECT_EQ(frame.paneText(0), "");
    EXPECT_EQ(w.doc->GetCurrentFrame(), 1);
    // OK: the file is analysed again with the new options.
    w.prompts.handlers.push_back([](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });
    frame.runCommand(command::kFileOption);
    EXPECT_EQ(frame.paneText(0), "Analyze Complete");
    EXPECT_EQ(w.doc->GetCurrentFrame(), 0);
}

TEST(DialogCommands, JumpToAndFileInformationWorkOnTheOpenFile) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    frame.runCommand(command::kViewJumpTo);
    auto* jump = frame.findChild<CJumpToDialog*>();
    ASSERT_NE(jump, nullptr);
    jump->frameEdit()->selectAll();
    QTest::keyClicks(jump->frameEdit(), "3");
    EXPECT_EQ(w.doc->GetCurrentFrame(), 2);
    EXPECT_EQ(frame.paneText(2), "3/3 ");

    frame.runCommand(command::kFileInformation);
    auto* info = frame.findChild<CFileInfoDialog*>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_GT(info->list()->rowCount(), 0);
}

TEST(DialogCommands, ColorBarIsMadeOnceAndFollowsTheMouse) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    frame.runCommand(command::kColorBar);
    CColorBarDialog* colorBar = frame.colorBarDialog();
    ASSERT_NE(colorBar, nullptr);
    EXPECT_TRUE(colorBar->isVisible());
    colorBar->hide();
    frame.runCommand(command::kColorBar);
    EXPECT_EQ(frame.colorBarDialog(), colorBar) << "shown again, not made anew";
    EXPECT_TRUE(colorBar->isVisible());

    CTQXGeneratorView& view = *frame.view();
    view.resize(200, 100);
    const QPoint origin((view.viewport()->width() - 4) / 2, (view.viewport()->height() - 2) / 2);
    const QPoint at = origin + QPoint(3, 1);
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(colorBar->field(CColorBarDialog::Mouse)->text(), "3,1");
}

TEST(DialogCommands, AboutOpensModally) {
    WindowFixture w;
    w.frame->runCommand(command::kAppAbout);
    ASSERT_EQ(w.prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(w.prompts.dialogTitles[0], "About TQXGenerator");
}

} // namespace
} // namespace tqx::shell::test
