// The main window: command enabling, navigation and zoom in the status bar, view play, drops, window
// settings and the start-up options.
#include "command_ids.h"
#include "generator_app.h"
#include "generator_view.h"
#include "shell_ui_support.h"
#include "status_texts.h"

#include <tqx/platform/profile.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace tqx::shell::test {
namespace {

// Reads whether the QAction for a command id is enabled.
bool enabled(CMainFrame& frame, int id) {
    return frame.action(id)->isEnabled();
}

TEST(MainWindow, CommandEnablingThroughOpenFailedOpenSelectionAndControl) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    // Stand-ins for the device dialogs, which bind themselves to their commands.
    frame.setCommandHandler(command::kDeviceSelect, [&] { w.doc->onDeviceSelected(); });
    frame.setCommandHandler(command::kDeviceControl, [&] { w.doc->onDeviceControlOpened(); });
    w.doc->SetDeviceId(kNoDeviceSelected);

    const int viewCommands[] = {command::kViewPlay, command::kViewNext, command::kViewPrev,
                                command::kViewFirst, command::kViewLast};
    // The five view commands follow whether a picture is shown. Stop, memory dump and picture send
    // stay disabled at every step, while Open, Setting and Zoom Up stay enabled throughout.
    const auto expectState = [&](const char* step, bool picture, bool select, bool control, bool update) {
        SCOPED_TRACE(step);
        for (int id : viewCommands)
            EXPECT_EQ(enabled(frame, id), picture) << id;
        EXPECT_FALSE(enabled(frame, command::kViewStop));
        EXPECT_EQ(enabled(frame, command::kDeviceSelect), select);
        EXPECT_EQ(enabled(frame, command::kDeviceControl), control);
        EXPECT_EQ(enabled(frame, command::kFirmwareUpdate), update);
        EXPECT_EQ(enabled(frame, command::kFpgaUpdate), update);
        EXPECT_FALSE(enabled(frame, command::kSendMemoryDump));
        EXPECT_FALSE(enabled(frame, command::kPictureSend));
        EXPECT_TRUE(enabled(frame, command::kFileOpen));
        EXPECT_TRUE(enabled(frame, command::kDeviceSetting));
        EXPECT_TRUE(enabled(frame, command::kZoomUp));
    };
    expectState("start", false, true, false, false);
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    expectState("open without a board", true, true, false, false);
    frame.runCommand(command::kDeviceSelect);
    // Selecting a board enables Control and both updates.
    expectState("board selected", true, true, true, true);
    frame.runCommand(command::kDeviceControl);
    // With Control open, Select and Control are disabled but the updates stay enabled.
    expectState("control open", true, false, false, true);
    w.doc->onDeviceControlClosed();
    expectState("control closed", true, true, true, true);
    // A failed open keeps the old picture (view state 2): the view commands stay, but move nothing.
    ASSERT_EQ(w.doc->OpenFile(w.file("missing.frm")), -1);
    expectState("failed open", true, true, true, true);
    // Next on the kept picture stays at frame 0. The status says "Analyze Incomplete", the counter
    // reads 0/0, and the title loses its file name.
    frame.runCommand(command::kViewNext);
    EXPECT_EQ(w.doc->GetCurrentFrame(), 0);
    EXPECT_EQ(frame.paneText(0), "Analyze Incomplete");
    EXPECT_EQ(frame.paneText(2), "0/0 ");
    EXPECT_EQ(frame.windowTitle(), "TQXGenerator (For TQX-MIPI / TQX-03)");
}

TEST(MainWindow, NavigationAndZoomShowInTheStatusBar) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    // Pane 0 holds the message, pane 2 the 1-based frame counter, pane 3 the zoom and pane 4 the
    // picture size.
    EXPECT_EQ(frame.paneText(0), "Ready");
    EXPECT_EQ(frame.windowTitle(), "TQXGenerator (For TQX-MIPI / TQX-03)");
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    EXPECT_EQ(frame.windowTitle(),
              QString::fromStdString(w.file("clip.frm") + " - TQXGenerator (For TQX-MIPI / TQX-03)"));
    EXPECT_EQ(frame.paneText(0), "Analyze Complete");
    EXPECT_EQ(frame.paneText(4), "4 x 2 ");

    // Next on the last frame and Prev on the first do not move. Zoom halves down to x1/4 and
    // doubles up to x4, and a further step at either end leaves it unchanged. Fractional zooms are
    // padded with two spaces, the others with one.
    const struct {
        int command;
        const char* frameText;
        const char* zoomText;
    } steps[] = {
        {command::kViewNext, "2/3 ", "x1 "},    {command::kViewLast, "3/3 ", "x1 "},
        {command::kViewNext, "3/3 ", "x1 "},    {command::kViewFirst, "1/3 ", "x1 "},
        {command::kViewPrev, "1/3 ", "x1 "},    {command::kZoomDown, "1/3 ", "x1/2  "},
        {command::kZoomDown, "1/3 ", "x1/4  "}, {command::kZoomDown, "1/3 ", "x1/4  "},
        {command::kZoomUp, "1/3 ", "x1/2  "},   {command::kZoomUp, "1/3 ", "x1 "},
        {command::kZoomUp, "1/3 ", "x2 "},      {command::kZoomUp, "1/3 ", "x4 "},
        {command::kZoomUp, "1/3 ", "x4 "},
    };
    for (const auto& s : steps) {
        frame.runCommand(s.command);
        EXPECT_EQ(frame.paneText(2), s.frameText) << s.command;
        EXPECT_EQ(frame.paneText(3), s.zoomText) << s.command;
    }
    // The last zoom, x4, applied to the 4 x 2 clip gives a 16 x 8 destination.
    EXPECT_EQ(frame.view()->destinationSize(), QSize(16, 8));
}

TEST(MainWindow, FunctionKeysReachTheirCommands) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    int controls = 0;
    frame.setCommandHandler(command::kDeviceControl, [&] { ++controls; });
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0); // device id 0: Control is enabled
    // The window is shown and made active before the key clicks reach the window's shortcuts.
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    // F7 zooms up and F8 zooms down. F6 reaches the Control handler, and F4 runs Device Setting,
    // which reports the missing editor.
    QTest::keyClick(&frame, Qt::Key_F7);
    EXPECT_EQ(frame.paneText(3), "x2 ");
    QTest::keyClick(&frame, Qt::Key_F8);
    EXPECT_EQ(frame.paneText(3), "x1 ");
    QTest::keyClick(&frame, Qt::Key_F6);
    EXPECT_EQ(controls, 1);
    QTest::keyClick(&frame, Qt::Key_F4); // no editor in the program folder
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].text, "Execution module [ParaTimer] does not exist.");
}

TEST(MainWindow, ViewPlayShowsEachFrameThenFrameZeroAndStops) {
    WindowFixture w; // ViewPlaySpeed 100000: the test ticks by itself
    CMainFrame& frame = *w.frame;
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    // Play and Stop share one toolbar place; the helper returns the tooltip of whichever of the
    // two is visible.
    const auto toolbarPlace = [&] { return frame.findChild<QToolBar*>()->actions(); };
    const auto visiblePlaceTip = [&] {
        for (QAction* a : toolbarPlace()) {
            if (a->isVisible() && (a->toolTip() == "Play" || a->toolTip() == "Stop"))
                return a->toolTip();
        }
        return QString();
    };
    EXPECT_EQ(visiblePlaceTip(), "Play");

    // Starting play shows "Play" in pane 0, swaps the toolbar button to Stop and swaps which of
    // the two commands is enabled.
    frame.runCommand(command::kViewPlay);
    ASSERT_TRUE(frame.view()->isPlaying());
    EXPECT_EQ(frame.paneText(0), "Play");
    EXPECT_EQ(visiblePlaceTip(), "Stop");
    EXPECT_FALSE(enabled(frame, command::kViewPlay));
    EXPECT_TRUE(enabled(frame, command::kViewStop));

    // Each tick advances one frame while play continues. The tick after the last frame returns to
    // frame 0 and stops: the pane is cleared and Play comes back.
    for (int expected : {1, 2}) {
        frame.view()->playTick();
        EXPECT_EQ(w.doc->GetCurrentFrame(), expected);
        EXPECT_TRUE(frame.view()->isPlaying());
    }
    frame.view()->playTick();
    EXPECT_EQ(w.doc->GetCurrentFrame(), 0);
    EXPECT_FALSE(frame.view()->isPlaying());
    EXPECT_EQ(frame.paneText(0), "");
    EXPECT_EQ(visiblePlaceTip(), "Play");
    EXPECT_TRUE(enabled(frame, command::kViewPlay));
    EXPECT_FALSE(enabled(frame, command::kViewStop));
}

TEST(MainWindow, ViewPlayRunsOnTheViewPlaySpeedTimer) {
    // ViewPlaySpeed 5 from the ini lets the real timer run play to its end. The wait allows up to
    // 5 seconds for that.
    WindowFixture w("PictureType=0\nViewPlaySpeed=5\n");
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    w.frame->runCommand(command::kViewPlay);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.frame->view()->isPlaying(); }, 5000));
    EXPECT_EQ(w.doc->GetCurrentFrame(), 0);
}

TEST(MainWindow, DropsOpenOneFileOfASupportedExtension) {
    WindowFixture w;
    CMainFrame& frame = *w.frame;
    // The extension check ignores case, so UPPER.FRM is accepted.
    framesource::test::writeFile(w.file("UPPER.FRM"),
                                 framesource::test::frameFile({framesource::test::filled(16, 1)}, 4, 2, 16));
    framesource::test::writeText(w.file("notes.txt"), "text");

    // An unsupported extension, or more than one dropped file, only sets a status message. Nothing
    // is opened in either case.
    frame.dropFiles({QString::fromStdString(w.file("notes.txt"))});
    EXPECT_EQ(frame.paneText(0), "The specified extension is not supported.");
    frame.dropFiles(
        {QString::fromStdString(w.file("clip.frm")), QString::fromStdString(w.file("UPPER.FRM"))});
    EXPECT_EQ(frame.paneText(0), "There are many files.");
    EXPECT_EQ(w.doc->GetFilePath(), "") << "nothing opened";

    frame.dropFiles({QString::fromStdString(w.file("UPPER.FRM"))});
    EXPECT_EQ(w.doc->GetFilePath(), w.file("UPPER.FRM"));
    EXPECT_EQ(frame.paneText(0), "Analyze Complete");
}

TEST(MainWindow, WindowSettingsRoundTripAndTheMinimisedWindowKeepsThem) {
    WindowFixture w;
    w.frame->resize(700, 500);
    w.frame->move(40, 50);
    // The device id set here is written to window.ini when the window closes, along with the
    // window size.
    w.doc->SetDeviceId(0x20001);
    EXPECT_EQ(w.frame->paneText(1), "0002");
    w.closeWindow();
    const std::filesystem::path file = w.dir.path() / "window.ini";
    EXPECT_EQ(platform::getProfileInt(file, "TQXGenerator", "WindowWidth", 0), 700);
    EXPECT_EQ(platform::getProfileInt(file, "TQXGenerator", "SelectDeviceID", 0), 0x20001);

    // The id is reset before reopening, so the 0x20001 read back proves it came from window.ini.
    w.doc->SetDeviceId(0);
    CMainFrame& again = w.openWindow();
    EXPECT_EQ(again.size(), QSize(700, 500));
    EXPECT_EQ(again.pos(), QPoint(40, 50));
    EXPECT_EQ(w.doc->GetDeviceId(), 0x20001);

    // Closed while minimised: neither the placement nor the board is written.
    again.resize(900, 600);
    w.doc->SetDeviceId(-1);
    again.setWindowState(Qt::WindowMinimized);
    w.closeWindow();
    EXPECT_EQ(platform::getProfileInt(file, "TQXGenerator", "WindowWidth", 0), 700);
    EXPECT_EQ(platform::getProfileInt(file, "TQXGenerator", "SelectDeviceID", 0), 0x20001);
}

TEST(MainWindow, ScrollBarsReachTheBottomOfATallPicture) {
    // 40000 lines of 16 pixels, UYVY; at zoom 4 the picture is 160000 pixels high.
    WindowFixture w("PictureType=2\n");
    constexpr int kLines = 40000;
    framesource::test::writeFile(
        w.file("tall.frm"), framesource::test::frameFile({framesource::test::filled(16 * 2 * kLines, 0x80)},
                                                         16, kLines, 16 * 2 * kLines));
    ASSERT_EQ(w.doc->OpenFile(w.file("tall.frm")), 0);
    ASSERT_TRUE(w.doc->SetZoom(4));
    CTQXGeneratorView& view = *w.frame->view();
    view.resize(400, 300);
    // Called after the resize so the scroll range is worked out for the new viewport.
    view.documentUpdated();
    QScrollBar& bar = *view.verticalScrollBar();
    // The range plus one page covers the whole scaled height, 4 x 40000 = 160000. At the maximum,
    // the bottom of the viewport meets the bottom of the picture.
    EXPECT_EQ(bar.maximum() + bar.pageStep(), 4 * kLines);
    bar.setValue(bar.maximum());
    EXPECT_EQ(bar.value(), 4 * kLines - view.viewport()->height());
}

TEST(MainWindow, MouseOverThePictureReachesTheColorBarWhileItShows) {
    WindowFixture w;
    ASSERT_EQ(w.doc->OpenFile(w.file("clip.frm")), 0);
    ASSERT_TRUE(w.doc->SetZoom(4)); // 16 x 8 on the screen, centred in the view
    CTQXGeneratorView& view = *w.frame->view();
    view.resize(200, 100);
    QWidget colorBar;
    // The view only reports mouse positions while the given Color Bar window is visible.
    view.setColorBarWindow(&colorBar);
    QSignalSpy spy(&view, &CTQXGeneratorView::pictureMouseMoved);
    const QPoint origin((view.viewport()->width() - 16) / 2, (view.viewport()->height() - 8) / 2);
    const auto moveTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, view.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &move);
    };

    // At zoom 4 the screen offset (9, 5) divides down to picture pixel (2, 1). The signal carries
    // that pixel and the picture size 4 x 2.
    moveTo(origin + QPoint(9, 5));
    EXPECT_EQ(spy.count(), 0) << "the Color Bar is hidden";
    colorBar.show();
    moveTo(origin + QPoint(9, 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toPoint(), QPoint(2, 1));
    EXPECT_EQ(spy.at(0).at(1).toSize(), QSize(4, 2));
    // Offsets 16 and 8 are one past the last screen pixel of the 16 x 8 picture, and -1 is one
    // before it.
    for (QPoint outside : {origin + QPoint(16, 0), origin + QPoint(0, 8), origin - QPoint(1, 0)})
        moveTo(outside);
    EXPECT_EQ(spy.count(), 1) << "points outside the picture are not handed on";
}

TEST(StartUpWindow, QuietHidesTheWindowOnlyAsTheFirstArgument) {
    ensureQtApp();
    framesource::test::TempDir dir;
    const struct {
        QStringList arguments;
        bool visible;
    } cases[] = {
        {{}, true},
        {{"-QUIET"}, false},
        {{"-quietly"}, false},
        {{"-other", "-quiet"}, true},
    };
    // Each case builds a new application on the same ini. "-QUIET" and "-quietly" both hide the
    // window when they come first. "-quiet" in second place is ignored.
    for (const auto& c : cases) {
        CTQXGeneratorApp app(dir.path() / "window.ini");
        ASSERT_TRUE(app.InitInstance(c.arguments));
        EXPECT_EQ(app.mainFrame()->isVisible(), c.visible) << c.arguments.join(' ').toStdString();
    }
}

TEST(StartUpWindow, AFileNamedAfterTheOptionsIsOpenedByItsFullPath) {
    ensureQtApp();
    framesource::test::TempDir dir;
    framesource::test::CurrentDirGuard cwd;
    // The current directory is the temporary folder, so the relative "clip.frm" resolves there and
    // the document records its full path.
    std::filesystem::current_path(dir.path());
    framesource::test::writeFile(dir.file("clip.frm"),
                                 framesource::test::frameFile({framesource::test::filled(16, 1)}, 4, 2, 16));
    CTQXGeneratorApp app(dir.path() / "window.ini");
    ASSERT_TRUE(app.InitInstance({"-quiet", "clip.frm"}));
    EXPECT_FALSE(app.mainFrame()->isVisible());
    EXPECT_EQ(app.document()->GetFilePath(), dir.file("clip.frm"));
    EXPECT_EQ(app.document()->GetViewState(), kViewStatePicture);
    EXPECT_EQ(app.mainFrame()->paneText(0), "Analyze Complete");
}

} // namespace
} // namespace tqx::shell::test
