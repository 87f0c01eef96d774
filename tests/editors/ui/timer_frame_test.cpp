// The editor frame: start-up, the main dialog's buttons and keys, the exit code and the written file.
#include "editor_test_support.h"

#include "dsi_profile.h"
#include "mipi_profile.h"
#include "para_profile.h"
#include "setting_easy_dlg.h"

#include "tqx/editors/readable_text.h"
#include "tqx/editors/tab_dialog.h"
#include "tqx/editors/timer_app.h"
#include "tqx/editors/timer_dialog.h"
#include "tqx/editors/timing_block.h"
#include "tqx/qt/about_dialog.h"

#include <tqx/platform/file_locations.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tqx::editors;
using namespace tqx::editors::test;

namespace {

// The ten timing keys, in the order that every expected list in this file follows, so
// `expected[i]` always belongs to `kTimingKeys[i]`.
const QStringList kTimingKeys = {"VSSP", "VSPP", "HSSP", "HSPP", "HSPR",
                                 "HSIP", "DESP", "DEPP", "DEIP", "DEPR"};

// Each test gets its own temporary folder of timing files and a ScriptedUi. The ScriptedUi takes
// dialogs, file choosers and message boxes off queues and records what was shown, so the editor
// frame runs with no user present.
class TimerFrame : public ::testing::Test {
protected:
    // The Qt application has to exist before any widget in the fixture or in a test is built.
    void SetUp() override { ensureQtApp(); }

    // A 1080p timing whose ten timing values are not what the Easy or Standard page would derive.
    QString writeTiming(const QString& name, const QStringList& extra = {}) {
        // The clock tables come first, so the file has VCLK entries such as VCLK0=27 and
        // VCLK2=148.5, which later tests expect to find still there after a write.
        QStringList lines = clockTableLines();
        // The width, the blanks and the clock make a 1920 + 280 by 1080 + 45 frame. The ten timing
        // values 11 to 111 match no derivation, so any test can tell whether Apply wrote them as
        // loaded or derived new ones.
        lines << QStringList{"PicWidth=1920", "PicHeight=1080", "HBlank=280", "VBlank=45", "SysClock=148.5",
                             "ClockSize=16",  "ColorSize=16",   "VSSP=11",    "VSPP=22",   "HSSP=33",
                             "HSPP=44",       "HSPR=55",        "HSIP=66",    "DESP=77",   "DEPP=88",
                             "DEIP=99",       "DEPR=111",       "SyncCode=1"}
              << extra;
        // Returns the full path of the written file, which the tests then hand to the frame as its
        // command-line argument.
        return files.write(name, lines);
    }

    // Runs ParaTimer's frame on file; handler acts on the main dialog (nothing: the dialog is cancelled).
    int runParaTimer(const QString& file, std::function<void(CTimerDlg&)> handler = {}) {
        // With no handler, nothing is queued for the main dialog; the tests that do this expect
        // the run to end with -1.
        if (handler) {
            ui.dialogHandlers.push_back([handler](QDialog& d) { handler(dynamic_cast<CTimerDlg&>(d)); });
        }
        // `false` selects ParaTimer; `true` gives RwpTimer, as
        // EachEditorHasItsCaptionsTabsAndBoardKind shows. The version string only feeds the
        // profile.
        CTimerApp app(parallel::makeParallelProfile(false, QStringLiteral("1.0.1.3")), ui);
        // The list stands in for the command line: the program name, then the timing file.
        // `files.dir()` is passed as the program's own folder.
        return app.Run({QStringLiteral("ParaTimer"), file}, files.dir());
    }

    // Clicking Apply writes the file. When the write succeeds the dialog is accepted and Run ends
    // with 0; FailedApplyIsReportedAndNeverEndsWithZero covers the failing case.
    static void apply(CTimerDlg& dialog) { dialog.Button(CTimerDlg::IDC_APPLY)->click(); }

    TimingFileFixture files;
    ScriptedUi ui;
};

} // namespace

// A file that cannot be found ends the run before any dialog opens. A single warning uses the
// profile's message caption and puts the path in brackets after the text.
TEST_F(TimerFrame, MissingTimingFileEndsWithMinusOneAndNoDialog) {
    const QString missing = files.path(QStringLiteral("missing.tqx"));
    EXPECT_EQ(runParaTimer(missing), -1);
    EXPECT_EQ(ui.dialogsShown, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("ParaTimer"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("File does not exist.\n[%1]").arg(missing));
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Warning);
}

// With only the program name given, the frame edits kDefaultTimingFile in the program folder
// passed to Run.
TEST_F(TimerFrame, WithoutArgumentTheDefaultFileBesideTheProgramIsEdited) {
    const QString file = writeTiming(QString::fromLatin1(kDefaultTimingFile));
    ui.dialogHandlers.push_back([](QDialog& d) { apply(dynamic_cast<CTimerDlg&>(d)); });
    CTimerApp app(mipi::makeMipiProfile(QStringLiteral("1.1.0.5")), ui);
    EXPECT_EQ(app.Run({QStringLiteral("MipiTimer")}, files.dir()), 0);
    EXPECT_EQ(app.TimingFile(), file);
    // The file has no TAB key and Apply stores the tab on show, so 0 here means the dialog opened
    // on its first tab.
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("TAB")), QStringLiteral("0"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("VCLK2")),
              QStringLiteral("148.5")); // tables kept
}

// Simulates an installed copy. The program folder cannot be written, and the shipped default sits
// in the shared-data folder. Apply must go to a per-user copy under XDG_CONFIG_HOME and leave both
// folders as they were.
TEST_F(TimerFrame, AnInstalledEditorAppliesToTheUsersOwnCopyOfTheShippedFile) {
    // An installed prefix: the program folder read-only, the shipped default under share/.
    const QString bin = files.path(QStringLiteral("prefix/bin"));
    // The shared folder is derived from the bin folder through the platform helper, the same way
    // an installed editor finds its shipped data.
    const QString shared = QDir::cleanPath(
        QDir(bin).filePath(QString::fromStdString(tqx::platform::sharedDataFromProgramFolder().string())));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(shared));
    const QString shipped = writeTiming(QStringLiteral("shipped.tqx"));
    ASSERT_TRUE(QFile::copy(shipped, QDir(shared).filePath(QString::fromLatin1(kDefaultTimingFile))));
    const QByteArray shippedBytes = TimingFileFixture::readAll(shipped);
    // Removes owner write on bin, so a write that fell back to the program folder would fail
    // instead of passing silently.
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The old value is kept so it can be put back after Run; the redirected value sends the user
    // copy into the test folder.
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", files.path(QStringLiteral("config")).toLocal8Bit());

    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<CTimerDlg&>(d);
        // The shipped file has no TAB, so a stored TAB of 1 proves that this Apply reached the
        // user copy.
        dialog.Tabs()->setCurrentIndex(1);
        apply(dialog);
    });
    CTimerApp app(parallel::makeParallelProfile(false, QStringLiteral("1.0.1.3")), ui);
    // The environment variable and write permission are put back at once after Run, before the
    // checks, so later tests and the folder fixture see them as before.
    const int exitCode = app.Run({QStringLiteral("ParaTimer")}, bin);
    qputenv("XDG_CONFIG_HOME", oldConfigHome);
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The per-user copy lives at this path under the redirected config home.
    const QString userCopy = files.path(QStringLiteral("config/TQXGenerator/TQXGenerator.tqx"));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(app.TimingFile(), userCopy);
    EXPECT_EQ(TimingFileFixture::value(userCopy, QStringLiteral("TAB")), QStringLiteral("1"));
    EXPECT_EQ(TimingFileFixture::value(userCopy, QStringLiteral("VCLK2")), QStringLiteral("148.5"));
    // The shipped default must stay byte for byte as it was copied: the editor reads it but never
    // writes it.
    EXPECT_EQ(TimingFileFixture::readAll(QDir(shared).filePath(QString::fromLatin1(kDefaultTimingFile))),
              shippedBytes);
    // Nothing may be created beside the program, because the folder is read-only.
    EXPECT_FALSE(QFileInfo::exists(QDir(bin).filePath(QString::fromLatin1(kDefaultTimingFile))));
}

// A path with a space, as another program might pass it in double quotes. The quotes are stripped
// before the file is opened.
TEST_F(TimerFrame, APathHandedOverInQuotesNamesTheFile) {
    const QString file = writeTiming(QStringLiteral("with space.tqx"));
    // timingFileArgument takes the argument list and a program folder, empty here, and returns the
    // file the frame will edit.
    EXPECT_EQ(timingFileArgument({QStringLiteral("DsiTimer"), QLatin1Char('"') + file + QLatin1Char('"')},
                                 QString()),
              file);
    // Only the first argument after the program name counts; anything after it is ignored.
    EXPECT_EQ(timingFileArgument({QStringLiteral("DsiTimer"), file, QStringLiteral("ignored")}, QString()),
              file);
    // The same quoted path, run end to end through Apply, must write the unquoted file.
    EXPECT_EQ(
        runParaTimer(QLatin1Char('"') + file + QLatin1Char('"'), [](CTimerDlg& dialog) { apply(dialog); }),
        0);
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("TAB")), QStringLiteral("0"));
}

// On the Advance tab, Apply writes back the ten timing values exactly as loaded, with no
// re-derivation.
TEST_F(TimerFrame, ApplyOnTheAdvanceTabWritesTheLoadedTimingUnchanged) {
    // TAB=2 in the file makes the dialog open on its third tab, Advance.
    const QString file = writeTiming(QStringLiteral("t.tqx"), {"TAB=2"});
    EXPECT_EQ(runParaTimer(file,
                           [](CTimerDlg& dialog) {
                               EXPECT_EQ(dialog.Tabs()->currentIndex(), 2);
                               apply(dialog);
                           }),
              0);
    // These are the loaded values from writeTiming, unchanged.
    const QStringList expected = {"11", "22", "33", "44", "55", "66", "77", "88", "99", "111"};
    for (int i = 0; i < kTimingKeys.size(); ++i) {
        EXPECT_EQ(TimingFileFixture::value(file, kTimingKeys[i]), expected[i])
            << kTimingKeys[i].toStdString();
    }
    // The stored TAB is the tab on show when Apply was pressed.
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("TAB")), QStringLiteral("2"));
    // "Width" shows DEPP on the Advance page, so the store makes PicWidth follow it.
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("PicWidth")), QStringLiteral("88"));
}

// Worked numbers for the Easy tab: a line is 1920 + 280 = 2200 clocks, VSSP = 45 × 2200 = 99000,
// and DESP = 99000 + 280. For the Standard tab the porches lengthen the line to 1920 + 280 + 88 +
// 148 = 2436 clocks, so VSSP = 45 × 2436 = 109620, and DESP = (45 + 36) × 2436 + 280 + 148 =
// 197744.
TEST_F(TimerFrame, ApplyAtOnceOnTheEasyOrStandardTabDerivesAllTenTimingValues) {
    // Filling a page derives nothing; Apply derives from the plain fields of the tab on show. The porches
    // count on the Standard tab only.
    const struct {
        // `tab` is the TAB line written into the file, and `shownTab` is the tab the dialog must
        // open on.
        const char* tab;
        int shownTab;
        QStringList expected;
    } cases[] = {
        {"TAB=7", 0, {"99000", "2376000", "280", "1920", "1125", "280", "99280", "1920", "280", "1080"}},
        {"TAB=1", 1, {"109620", "2728320", "280", "2156", "1165", "280", "197744", "1920", "516", "1080"}},
    };
    // TAB=7 lies past the three ParaTimer tabs, and the dialog shows the Easy tab, index 0, for
    // it.
    for (const auto& c : cases) {
        // Each case rewrites the same file name from scratch, so no case sees values left by the
        // one before.
        const QString file =
            writeTiming(QStringLiteral("t.tqx"), {c.tab, "HFP=88", "HBP=148", "VFP=4", "VBP=36"});
        EXPECT_EQ(runParaTimer(file,
                               [&c](CTimerDlg& dialog) {
                                   EXPECT_EQ(dialog.Tabs()->currentIndex(), c.shownTab);
                                   apply(dialog);
                               }),
                  0);
        for (int i = 0; i < kTimingKeys.size(); ++i) {
            EXPECT_EQ(TimingFileFixture::value(file, kTimingKeys[i]), c.expected[i])
                << c.tab << " " << kTimingKeys[i].toStdString();
        }
        // The TAB written back is the shown tab, so the out-of-range 7 becomes 0.
        EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("TAB")), QString::number(c.shownTab));
    }
}

// An edit on the Easy page and a switch of tab may change the loaded data in memory. Both Cancel
// and Escape must leave the file exactly as it was, and end the run with -1.
TEST_F(TimerFrame, CancelAndEscapeLeaveTheFileByteForByteUnchanged) {
    // The same steps run twice, once closing by reject() and once by the Escape key.
    for (const bool escape : {false, true}) {
        const QString file = writeTiming(QStringLiteral("t.tqx"), {"TAB=0"});
        const QByteArray before = TimingFileFixture::readAll(file);
        EXPECT_EQ(runParaTimer(file,
                               [escape](CTimerDlg& dialog) {
                                   auto* width = dialog.Page(0)->ControlAs<QLineEdit>(
                                       parallel::SettingEasyDlg::IDC_WIDTH);
                                   width->setText(QStringLiteral("640"));
                                   dialog.Tabs()->setCurrentIndex(1);
                                   if (escape) {
                                       // The dialog has to be shown for the Escape key on a child
                                       // edit to reach it.
                                       dialog.show();
                                       QTest::keyClick(width, Qt::Key_Escape);
                                   } else {
                                       dialog.reject();
                                   }
                                   EXPECT_EQ(dialog.result(), QDialog::Rejected);
                               }),
                  -1);
        // The whole file is compared, not just its keys, so a rewrite with equal values would also
        // fail here.
        EXPECT_EQ(TimingFileFixture::readAll(file), before);
    }
}

// Return typed in an edit of the Standard page accepts the dialog through the default Apply
// button. Run then ends with 0 and stores TAB 1.
TEST_F(TimerFrame, EnterInsideAPageApplies) {
    const QString file = writeTiming(QStringLiteral("t.tqx"), {"TAB=1"});
    EXPECT_EQ(runParaTimer(file,
                           [](CTimerDlg& dialog) {
                               dialog.show();
                               // Control 1154 is a line edit on page 1, taken by its control
                               // number.
                               auto* hfp = dialog.Page(1)->ControlAs<QLineEdit>(1154);
                               hfp->setFocus();
                               QTest::keyClick(hfp, Qt::Key_Return);
                               EXPECT_EQ(dialog.result(), QDialog::Accepted);
                           }),
              0);
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("TAB")), QStringLiteral("1"));
}

// For each of three editors, Return and Enter on a focused push button press that button only.
// Neither key accepts the dialog or writes the file, and while a button other than Apply has
// focus, Apply is not the default.
TEST_F(TimerFrame, EnterOnAFocusedPushButtonPressesThatButtonAndNeverApplies) {
    const QString file = writeTiming(QStringLiteral("t.tqx"));
    const QByteArray before = TimingFileFixture::readAll(file);
    // `pageWithGenerator` is the tab that holds control 1072, the page's generator button.
    const struct {
        EditorProfile profile;
        int pageWithGenerator;
    } editors[] = {
        {parallel::makeParallelProfile(false, "1.0.1.3"), 2},
        {mipi::makeMipiProfile("1.1.0.5"), 0},
        {dsi::makeDsiProfile("1.2.0.2"), 0},
    };
    for (const auto& editor : editors) {
        // The dialog is built directly on a loaded context with the editor's board kind, without
        // CTimerApp, so it stays open across all the key presses.
        LoadedContext loaded(file, editor.profile.boardKind, ui, files.dir());
        CTimerDlg dialog(editor.profile, loaded.context);
        dialog.Tabs()->setCurrentIndex(editor.pageWithGenerator);
        dialog.show();
        dialog.activateWindow(); // focus changes move the default mark only in the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Control 1072 must exist as a push button on the chosen page, or the rest of the loop has
        // nothing to press.
        auto* generator = dialog.Page(editor.pageWithGenerator)->ControlAs<QPushButton>(1072);
        ASSERT_NE(generator, nullptr);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            // The recording UI is emptied before each key, so the titles and counts checked below
            // come from this key alone.
            ui = ScriptedUi{};
            // "&SAVE SET" and "&RESTORE SET" open their choosers (cancelled here).
            dialog.Button(CTimerDlg::IDC_SAVE_SET)->setFocus();
            QTest::keyClick(dialog.Button(CTimerDlg::IDC_SAVE_SET), key);
            dialog.Button(CTimerDlg::IDC_RESTORE_SET)->setFocus();
            QTest::keyClick(dialog.Button(CTimerDlg::IDC_RESTORE_SET), key);
            EXPECT_EQ(ui.fileTitles, (std::vector<QString>{QStringLiteral("Device Setteing File Save"),
                                                           QStringLiteral("Device Setteing File Restore")}))
                << editor.profile.caption.toStdString();
            // The page's generator button runs the generator (DsiTimer: EasyDsiTimer, missing here).
            generator->setFocus();
            QTest::keyClick(generator, key);
            // The generator either opens one dialog or, where its program cannot be found, reports
            // one message; exactly one of the two must happen.
            EXPECT_EQ(ui.dialogsShown + static_cast<int>(ui.messages.size()), 1)
                << editor.profile.caption.toStdString();
            EXPECT_TRUE(dialog.isVisible()) << editor.profile.caption.toStdString();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.Button(CTimerDlg::IDC_APPLY)->isDefault()); // the focused button is
        }
        EXPECT_EQ(TimingFileFixture::readAll(file), before) << editor.profile.caption.toStdString();

        // Back in an edit, Enter applies again; so does Enter on a focused "&Apply".
        auto* vssp = dialog.Page(editor.pageWithGenerator)->ControlAs<QLineEdit>(TimingBlock::IDC_VSSP);
        vssp->setFocus();
        // Focus back in an edit makes Apply the default button again, so Return there applies.
        EXPECT_TRUE(dialog.Button(CTimerDlg::IDC_APPLY)->isDefault());
        QTest::keyClick(vssp, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << editor.profile.caption.toStdString();
        // Accepting hid the dialog. Its result is reset and it is shown again, so the next check
        // sees a fresh accept from Enter on Apply.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        dialog.Button(CTimerDlg::IDC_APPLY)->setFocus();
        QTest::keyClick(dialog.Button(CTimerDlg::IDC_APPLY), Qt::Key_Enter);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << editor.profile.caption.toStdString();
        // The accepts above wrote the file. Putting the saved bytes back gives every editor in the
        // loop the same starting file.
        QFile restore(file); // Apply wrote it; the next editor starts from the same file
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
        restore.write(before);
    }
}

// The Easy edit reaches the loaded data at once, so HBlank is stored as 300. The Advance tab's
// Apply then writes its ten timing values as loaded, and VSSP stays 11.
TEST_F(TimerFrame, SwitchingTabsThenApplyingStoresTheShownTab) {
    const QString file = writeTiming(QStringLiteral("t.tqx"));
    EXPECT_EQ(runParaTimer(file,
                           [](CTimerDlg& dialog) {
                               // The edit on the Easy tab is stored live, then Apply stores the Advance tab
                               // over it.
                               dialog.Page(0)
                                   ->ControlAs<QLineEdit>(parallel::SettingEasyDlg::IDC_HBLANK)
                                   ->setText(QStringLiteral("300"));
                               dialog.Tabs()->setCurrentIndex(2);
                               apply(dialog);
                           }),
              0);
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("TAB")), QStringLiteral("2"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("HBlank")), QStringLiteral("300"));
    // VSSP keeps its loaded value: Apply from the Advance tab derives nothing from the changed
    // HBlank.
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("VSSP")), QStringLiteral("11"));
}

// A set file holding only four keys is restored into the dialog, then Apply writes them into the
// file named on the command line. The clock table and the set file itself stay untouched.
TEST_F(TimerFrame, RestoreSetThenApplyWritesTheRestoredValuesIntoTheCommandLineFile) {
    const QString file = writeTiming(QStringLiteral("t.tqx"), {"TAB=2"});
    // Only these keys are in the set file; every other key must come from the file being edited.
    const QString restore =
        files.write(QStringLiteral("saved.tqx"), {"DEPP=1280", "DEPR=720", "VSSP=5", "SysClock=74.25"});
    const QByteArray restoreBefore = TimingFileFixture::readAll(restore);
    // The queued answer is what the restore chooser returns.
    ui.fileAnswers.push_back(restore);
    EXPECT_EQ(runParaTimer(file,
                           [](CTimerDlg& dialog) {
                               dialog.Button(CTimerDlg::IDC_RESTORE_SET)->click();
                               EXPECT_EQ(dialog.Page(2)->ControlAs<QLineEdit>(TimingBlock::IDC_WIDTH)->text(),
                                         QStringLiteral("1280"));
                               apply(dialog);
                           }),
              0);
    EXPECT_EQ(ui.fileTitles.at(0), QStringLiteral("Device Setteing File Restore"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("DEPP")), QStringLiteral("1280"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("VSSP")), QStringLiteral("5"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("SysClock")), QStringLiteral("74.25"));
    // VCLK0 is not in the set file, so the table entry of the edited file survives the restore.
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("VCLK0")), QStringLiteral("27"));
    // Restoring only reads the set file and never writes it.
    EXPECT_EQ(TimingFileFixture::readAll(restore), restoreBefore);
}

// A chosen set file that does not exist is reported once. The loaded data keeps DEPP 88, and
// without Apply the run ends with -1 and the file is unchanged.
TEST_F(TimerFrame, RestoreOfAMissingFileReportsAndChangesNothing) {
    const QString file = writeTiming(QStringLiteral("t.tqx"), {"TAB=2"});
    const QByteArray before = TimingFileFixture::readAll(file);
    ui.fileAnswers.push_back(files.path(QStringLiteral("gone.tqx")));
    EXPECT_EQ(runParaTimer(file,
                           [](CTimerDlg& dialog) {
                               dialog.Button(CTimerDlg::IDC_RESTORE_SET)->click();
                               // The page's data still holds the value written by writeTiming.
                               EXPECT_EQ(dialog.Page(2)->SettingInfo()->DEPP, 88);
                           }),
              -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Error: Setting File Open Failed"));
    EXPECT_EQ(TimingFileFixture::readAll(file), before);
}

// SAVE SET writes the current page data, including the unapplied VSSP 12 and the tab on show, to
// the chosen file only. The dialog stays open, and the command-line file is untouched.
TEST_F(TimerFrame, SaveSetWritesTheChosenFileOnlyAndTheDialogStaysOpen) {
    const QString file = writeTiming(QStringLiteral("t.tqx"), {"TAB=2"});
    const QByteArray before = TimingFileFixture::readAll(file);
    const QString copy = files.path(QStringLiteral("copy.tqx"));
    ui.fileAnswers.push_back(copy);
    EXPECT_EQ(
        runParaTimer(
            file,
            [](CTimerDlg& dialog) {
                dialog.Page(2)->ControlAs<QLineEdit>(TimingBlock::IDC_VSSP)->setText(QStringLiteral("12"));
                dialog.Button(CTimerDlg::IDC_SAVE_SET)->click();
                // Saving a set is not an Apply, so it must not accept the dialog.
                EXPECT_NE(dialog.result(), QDialog::Accepted);
                dialog.reject();
            }),
        -1);
    EXPECT_EQ(ui.fileTitles.at(0), QStringLiteral("Device Setteing File Save"));
    EXPECT_EQ(TimingFileFixture::value(copy, QStringLiteral("VSSP")), QStringLiteral("12"));
    EXPECT_EQ(TimingFileFixture::value(copy, QStringLiteral("TAB")), QStringLiteral("2"));
    EXPECT_EQ(TimingFileFixture::readAll(file), before);
}

TEST_F(TimerFrame, FailedSaveSetIsReportedAndTheDialogStaysOpen) {
    const QString file = writeTiming(QStringLiteral("t.tqx"), {"TAB=2"});
    const QByteArray before = TimingFileFixture::readAll(file);
    // The folder does not exist, so the save has to fail.
    const QString target = files.path(QStringLiteral("no-such-folder/copy.tqx"));
    ui.fileAnswers.push_back(target);
    EXPECT_EQ(runParaTimer(file,
                           [](CTimerDlg& dialog) {
                               dialog.Button(CTimerDlg::IDC_SAVE_SET)->click();
                               EXPECT_NE(dialog.result(), QDialog::Accepted);
                           }),
              -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The failure text puts the target path in brackets, like the missing-file message.
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Error: Setting File Save Failed\n[%1]").arg(target));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("ParaTimer"));
    EXPECT_EQ(TimingFileFixture::readAll(file), before);
}

// Uses the real Qt file dialog through QtEditorUi rather than the scripted one, to check how a
// typed name becomes the chosen path.
TEST_F(TimerFrame, SaveChooserAddsTheSetFileSuffixToATypedName) {
    // The real chooser, typed into: a name without a suffix gets ".tqx", one with a suffix keeps it.
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {{"copy", "copy.tqx"}, {"copy.ini", "copy.ini"}};
    for (const auto& c : cases) {
        QString chosen;
        // A zero-delay timer fires once the modal chooser's event loop is running, so the chooser
        // can be found and filled from inside it.
        QTimer::singleShot(0, [&] {
            // The chooser is the active modal widget while saveFileName waits on it.
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->setDirectory(files.dir());
            chooser->selectFile(QString::fromLatin1(c.typed));
            // accept is invoked by name, the same way a click on the dialog's own button would end
            // it.
            QMetaObject::invokeMethod(chooser, "accept");
        });
        QtEditorUi qtUi;
        chosen = qtUi.saveFileName(nullptr, QStringLiteral("Device Setteing File Save"),
                                   QStringLiteral("TQX Setting File (*.tqx)"));
        // "copy" has no suffix and gets ".tqx" from the filter; "copy.ini" keeps its own suffix.
        EXPECT_EQ(chosen, files.path(QString::fromLatin1(c.chosen)));
    }
}

// A failed write on Apply is reported once and leaves the dialog not accepted, so Run ends with
// -1, never 0.
TEST_F(TimerFrame, FailedApplyIsReportedAndNeverEndsWithZero) {
    const QString file = writeTiming(QStringLiteral("t.tqx"));
    EXPECT_EQ(runParaTimer(file,
                           [&file](CTimerDlg& dialog) {
                               // The file's place is taken by a folder: the write must fail.
                               ASSERT_TRUE(QFile::remove(file));
                               // A folder now has the file's path, so opening it for writing
                               // fails.
                               ASSERT_TRUE(QDir().mkdir(file));
                               apply(dialog);
                               // A failed save keeps the dialog open; only a successful write
                               // accepts it.
                               EXPECT_NE(dialog.result(), QDialog::Accepted);
                           }),
              -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("Error: Setting File Save Failed")));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("ParaTimer"));
}

// Five profiles are built from three kinds of editor. RwpTimer reports under ParaTimer's caption,
// and DsiTimer under MipiTimer's. Each page must be filled as soon as the dialog is built.
TEST_F(TimerFrame, EachEditorHasItsCaptionsTabsAndBoardKind) {
    const struct {
        EditorProfile profile;
        const char* caption;
        const char* messageCaption;
        QStringList tabs;
        int boardKind;
        const char* aboutText;
    } cases[] = {
        {parallel::makeParallelProfile(false, "1.0.1.3"),
         "ParaTimer",
         "ParaTimer",
         {"Easy", "Standard", "Advance"},
         -1,
         "ParaTimer, Version 1.0"},
        {parallel::makeParallelProfile(true, "1.0.1.2"),
         "RwpTimer",
         "ParaTimer",
         {"Easy", "Standard", "Advance"},
         -1,
         "ParaTimer, Version 1.0"},
        {mipi::makeMipiProfile("1.1.0.5"),
         "MipiTimer",
         "MipiTimer",
         {"TQX-MIPI"},
         2,
         "MipiTimer, Version 1.0"},
        {dsi::makeDsiProfile("1.2.0.2"),
         "DsiTimer",
         "MipiTimer",
         {"TQX-06 DSI"},
         4,
         "MipiTimer, Version 1.0"},
        {mipi::makeTqx06Profile("1.0.0.1"),
         "Tqx06Timer",
         "Tqx06Timer",
         {"TQX-06"},
         4,
         "Tqx06Timer, Version 1.0"},
    };
    // One file serves every profile, since only the dialog's setup is checked here.
    const QString file = writeTiming(QStringLiteral("t.tqx"));
    for (const auto& c : cases) {
        EXPECT_EQ(c.profile.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(c.profile.messageCaption, QString::fromLatin1(c.messageCaption));
        EXPECT_EQ(c.profile.boardKind, c.boardKind) << c.caption;
        EXPECT_EQ(c.profile.aboutText, QString::fromLatin1(c.aboutText));
        // The context is loaded with the board kind of the profile under test.
        LoadedContext loaded(file, c.profile.boardKind, ui);
        CTimerDlg dialog(c.profile, loaded.context);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
        ASSERT_EQ(dialog.Tabs()->count(), c.tabs.size()) << c.caption;
        for (int i = 0; i < c.tabs.size(); ++i) {
            EXPECT_EQ(dialog.Tabs()->tabText(i), c.tabs[i]);
            // Pages are filled when the dialog is built, before any tab is shown.
            EXPECT_TRUE(dialog.Page(i)->IsFilled());
        }
        EXPECT_EQ(dialog.Button(CTimerDlg::IDC_SAVE_SET)->text(), QStringLiteral("&SAVE SET"));
        EXPECT_EQ(dialog.Button(CTimerDlg::IDC_RESTORE_SET)->text(), QStringLiteral("&RESTORE SET"));
        EXPECT_EQ(dialog.Button(CTimerDlg::IDC_APPLY)->text(), QStringLiteral("&Apply"));
        EXPECT_TRUE(dialog.Button(CTimerDlg::IDC_APPLY)->isDefault());
        EXPECT_EQ(dialog.actions().size(), 2); // separator and the About entry
        // readableText chooses the Japanese menu text or its English form depending on whether a
        // Japanese font is installed, so the expected text depends on the machine.
        EXPECT_EQ(dialog.actions().at(1)->text(),
                  readableText(c.profile.aboutMenuText, japaneseFontInstalled()));
    }
}

// The About action, second in the dialog's action list, opens a dialog. Its window title goes
// through readableText, and its label named "aboutText" shows the profile's about text.
TEST_F(TimerFrame, AboutBoxShowsTheAboutText) {
    const QString file = writeTiming(QStringLiteral("t.tqx"));
    const EditorProfile profile = mipi::makeMipiProfile(QStringLiteral("1.1.0.5"));
    LoadedContext loaded(file, profile.boardKind, ui);
    CTimerDlg dialog(profile, loaded.context);
    QString caption;
    QString text;
    // The handler only records the title and label text; the scripted UI runs it in place of
    // showing the About dialog.
    ui.dialogHandlers.push_back([&](QDialog& about) {
        caption = about.windowTitle();
        text = about.findChild<QLabel*>(QStringLiteral("aboutText"))->text();
    });
    dialog.actions().at(1)->trigger();
    EXPECT_EQ(caption, readableText(QStringLiteral("バージョン情報 MipiTimer"), japaneseFontInstalled()));
    EXPECT_EQ(text, QStringLiteral("MipiTimer, Version 1.0"));
}

// Text that starts with the Japanese word is kept when the font is installed and is given an
// English "About" otherwise. English text stays as it is, and a run of question marks is not taken
// for Japanese.
TEST(ReadableText, JapaneseAboutTextsFallBackToEnglishOnlyWithoutAJapaneseFont) {
    const struct {
        const char* text;
        bool japaneseFont;
        const char* shown;
    } cases[] = {
        {"バージョン情報 ParaTimer(&A)...", true, "バージョン情報 ParaTimer(&A)..."},
        {"バージョン情報 ParaTimer(&A)...", false, "About ParaTimer(&A)..."},
        {"バージョン情報 MipiTimer", false, "About MipiTimer"},
        {"About Tqx06Timer(&A)...", false, "About Tqx06Timer(&A)..."},
        {"??????? ParaTimer", false, "??????? ParaTimer"},
    };
    // Each case passes the font flag explicitly, so the result does not depend on the fonts of the
    // test machine.
    for (const auto& c : cases) {
        EXPECT_EQ(readableText(QString::fromUtf8(c.text), c.japaneseFont), QString::fromUtf8(c.shown))
            << c.text;
    }
}

// For every tab, the Tab order after the tab bar runs through that page's controls and then
// through the three dialog buttons in order, and it skips the read-only output boxes.
TEST_F(TimerFrame, TabRunsThroughThePageOnShowThenTheButtons) {
    const QString file = writeTiming(QStringLiteral("t.tqx"));
    const EditorProfile profile = parallel::makeParallelProfile(false, QStringLiteral("1.0.1.3"));
    LoadedContext loaded(file, profile.boardKind, ui);
    CTimerDlg dialog(profile, loaded.context);
    dialog.show(); // lays out the tab bar (its scroll buttons are hidden when all tabs fit)
    for (int tab = 0; tab < dialog.PageCount(); ++tab) {
        dialog.Tabs()->setCurrentIndex(tab);
        // tabChain collects the focus chain from the tab bar onward.
        const std::vector<QWidget*> chain = tabChain(&dialog, dialog.Tabs()->tabBar());
        ASSERT_GE(chain.size(), 4u) << tab;
        // The page's own controls first, then "&SAVE SET", "&RESTORE SET" and "&Apply".
        const size_t pageControls = chain.size() - 3;
        for (size_t i = 0; i < pageControls; ++i) {
            EXPECT_TRUE(dialog.Page(tab)->isAncestorOf(chain[i]))
                << tab << " " << chain[i]->objectName().toStdString();
            // The read-only output boxes are not Tab stops.
            const auto* edit = qobject_cast<QLineEdit*>(chain[i]);
            EXPECT_FALSE(edit != nullptr && edit->isReadOnly()) << chain[i]->objectName().toStdString();
        }
        EXPECT_EQ(chain[pageControls], dialog.Button(CTimerDlg::IDC_SAVE_SET)) << tab;
        EXPECT_EQ(chain[pageControls + 1], dialog.Button(CTimerDlg::IDC_RESTORE_SET)) << tab;
        EXPECT_EQ(chain[pageControls + 2], dialog.Button(CTimerDlg::IDC_APPLY)) << tab;
    }
    // The Easy page's first stops, as the page reads: the polarity lists, then "HSync Pulse".
    dialog.Tabs()->setCurrentIndex(0);
    // The Easy page is shown again, and its first three stops are checked by their object names.
    const std::vector<QWidget*> chain = tabChain(&dialog, dialog.Tabs()->tabBar());
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(chain[0]->objectName().toStdString(), "ctl1139");
    EXPECT_EQ(chain[1]->objectName().toStdString(), "ctl1140");
    EXPECT_EQ(chain[2]->objectName().toStdString(), "ctl1152");
}
