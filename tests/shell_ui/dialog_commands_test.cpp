// The main window's dialog commands: File > Open and Option, Jump To, File Information, Color Bar and
// About, each bound to the document.
#include "color_bar_dialog.h"
#include "command_ids.h"
#include "file_info_dialog.h"
#include "generator_view.h"
#include "jump_to_dialog.h"
#include "shell_ui_support.h"
#include "test_pattern_dialog.h"

#include <QCheckBox>
#include <QComboBox>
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
    // The queued path answers the file prompt that File > Open raises. NextFrame then moves to
    // frame 1, so the Option checks below can see whether the file was analysed again.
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
    // Analysing again after OK returns the document to frame 0.
    EXPECT_EQ(w.doc->GetCurrentFrame(), 0);
}

// With TQX_SHELL_SHOTS naming a folder, the widget is saved there as a picture for a look by eye.
void saveShot(QWidget& widget, const char* name) {
    // When the variable is unset or empty, nothing is saved and the test is unaffected.
    if (const QByteArray folder = qgetenv("TQX_SHELL_SHOTS"); !folder.isEmpty())
        widget.grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name));
}

// File > Test Pattern opens the chosen pattern as the document's file, at the window's timing size, and
// shows the pattern on display when it opens again.
TEST(DialogCommands, TestPatternOpensThePatternAsTheFile) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    // The timing file sets a 640 x 360 picture. The pattern opened below takes that size, which
    // the width check confirms.
    framesource::test::writeText(
        w.file("TQXGenerator.tqx"),
        "[TQXGenerator]\nPicWidth=640\nPicHeight=360\nDEPP=640\nClockSize=16\nColorSize=16\n");
    std::string shown;
    // The dialog's first path follows the options' picture type (yuy2). The bits box is disabled
    // for the colour bars and enabled for ramp-h. Picture type 6 is chosen by its item data and
    // appears in the path as raw10, index 1 of the bits box as bits=10, and the checked box as
    // stamp. The path is read before accepting.
    w.prompts.handlers.push_back([&](QDialog& dialog) {
        auto& d = dynamic_cast<CTestPatternDialog&>(dialog);
        EXPECT_EQ(d.path(), "pattern:colorbars100,type=yuy2") << "the options' picture type";
        EXPECT_FALSE(d.bitsBox()->isEnabled());
        d.patternBox()->setCurrentText(QStringLiteral("ramp-h"));
        EXPECT_TRUE(d.bitsBox()->isEnabled());
        d.bitsBox()->setCurrentIndex(1);
        d.pictureTypeBox()->setCurrentIndex(d.pictureTypeBox()->findData(6));
        d.stampBox()->setChecked(true);
        shown = d.pathEdit()->text().toStdString();
        saveShot(d, "test-pattern-dialog.png");
        d.accept();
        return d.result();
    });
    frame.runCommand(command::kFileTestPattern);
    EXPECT_EQ(w.prompts.dialogTitles.back(), "Test Pattern");
    EXPECT_EQ(shown, "pattern:ramp-h,type=raw10,bits=10,stamp");
    EXPECT_EQ(w.doc->GetFilePath(), shown);
    EXPECT_EQ(w.doc->GetOptions()->GetPictureType(), 6);
    // Opening the pattern yields 60 frames.
    EXPECT_EQ(w.doc->GetTotalFrames(), 60);
    EXPECT_EQ(w.doc->GetViewFrame()->GetPictureWidth(), 640);
    EXPECT_EQ(frame.paneText(0), "Analyze Complete");
    EXPECT_TRUE(w.doc->enableFlags().select);
    frame.resize(800, 560);
    saveShot(frame, "test-pattern-window.png");

    // Again: the dialog starts from the pattern on display; Cancel changes nothing.
    w.prompts.handlers.push_back([](QDialog& dialog) {
        auto& d = dynamic_cast<CTestPatternDialog&>(dialog);
        EXPECT_EQ(d.path(), "pattern:ramp-h,type=raw10,bits=10,stamp");
        return static_cast<int>(QDialog::Rejected);
    });
    frame.runCommand(command::kFileTestPattern);
    EXPECT_EQ(w.doc->GetFilePath(), shown);
}

TEST(DialogCommands, JumpToAndFileInformationWorkOnTheOpenFile) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    frame.runCommand(command::kViewJumpTo);
    // Jump To is not run through the prompts; it is found as a child widget of the window. Typing
    // 3 moves to index 2, and the status pane shows it 1-based as "3/3 ".
    auto* jump = frame.findChild<CJumpToDialog*>();
    ASSERT_NE(jump, nullptr);
    jump->frameEdit()->selectAll();
    QTest::keyClicks(jump->frameEdit(), "3");
    EXPECT_EQ(w.doc->GetCurrentFrame(), 2);
    EXPECT_EQ(frame.paneText(2), "3/3 ");

    frame.runCommand(command::kFileInformation);
    // File Information is also a child window, shown and filled with rows for the open file.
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
    // The window keeps a single Color Bar dialog: after hiding it, the command shows the same
    // object again.
    EXPECT_EQ(frame.colorBarDialog(), colorBar) << "shown again, not made anew";
    EXPECT_TRUE(colorBar->isVisible());

    CTQXGeneratorView& view = *frame.view();
    view.resize(200, 100);
    // At zoom 1 the 4 x 2 clip is centred in the viewport. Moving to origin + (3, 1) therefore
    // points at picture pixel 3,1.
    const QPoint origin((view.viewport()->width() - 4) / 2, (view.viewport()->height() - 2) / 2);
    const QPoint at = origin + QPoint(3, 1);
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(colorBar->field(CColorBarDialog::Mouse)->text(), "3,1");
}

TEST(DialogCommands, AboutOpensModally) {
    WindowFixture w;
    // The prompts record the About dialog's title instead of running it.
    w.frame->runCommand(command::kAppAbout);
    ASSERT_EQ(w.prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(w.prompts.dialogTitles[0], "About TQXGenerator");
}

} // namespace
} // namespace tqx::shell::test
