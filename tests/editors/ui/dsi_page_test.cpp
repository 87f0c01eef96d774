// The DSI page driven through its controls, and its run of EasyDsiTimer.
#include "editor_test_support.h"

#include "dsi_profile.h"
#include "setting_dsi_dlg.h"

#include "tqx/editors/timer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace tqx::editors;
using namespace tqx::editors::dsi;
using namespace tqx::editors::test;

namespace {

// Each show() writes the clock table lines plus the test's extra lines, loads them into a new
// LoadedContext, and builds the page on that context. It then hands the page the loaded record and
// shows it. The page's stores land in that record, which tests read through loaded->info().
class DsiPage : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }

    std::unique_ptr<SettingMIPIAdvDlg> show(const QStringList& extra) {
        QStringList lines = clockTableLines();
        lines << extra;
        file = files.write(QStringLiteral("dsi.tqx"), lines);
        loaded = std::make_unique<LoadedContext>(file, 4, ui, files.dir());
        auto page = std::make_unique<SettingMIPIAdvDlg>(loaded->context);
        page->SetSettingInfo(loaded->info());
        page->ShowPage();
        return page;
    }

    // An EasyDsiTimer beside the editor that runs the shell commands of body.
    void writeStandIn(const QByteArray& body) {
        // The script goes into the same directory that was given to LoadedContext. The owner
        // execute bit is added so that it can be run as a program.
        QFile script(files.dir() + QStringLiteral("/EasyDsiTimer"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body);
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    // files owns the temporary directory, and ui records messages and supplies scripted answers to
    // file prompts and dialogs.
    TimingFileFixture files;
    ScriptedUi ui;
    QString file;
    std::unique_ptr<LoadedContext> loaded;
};

} // namespace

// The two rates shown, 594 and 1188, are eight times the listed clocks 74.25 and 148.5. Picking
// 1188 stores SysClock = 1188 / 8 = 148.5 and recalculates. With VSPP = 2475000 clocks that gives
// 148.5e6 / 2475000 = 60 fps.
TEST_F(DsiPage, RatesAreEightTimesThePixelClocksAndThePixelClockFollowsTheRate) {
    auto page =
        show({"MIPIDataRate=594", "SysClock=74.25", "VSSP=0", "VSPP=2475000", "HSIP=280", "HSPP=1920"});
    QComboBox* rate = list(*page, SettingMIPIAdvDlg::IDC_RATE);
    ASSERT_EQ(rate->count(), 2);
    EXPECT_EQ(rate->itemText(0), QStringLiteral("594.000"));
    EXPECT_EQ(rate->itemText(1), QStringLiteral("1188.000"));
    EXPECT_EQ(page->RateTexts(), QStringList({QStringLiteral("594.000"), QStringLiteral("1188.000")}));
    EXPECT_EQ(rate->currentText(), QStringLiteral("594.000"));
    EXPECT_EQ(edit(*page, SettingMIPIAdvDlg::IDC_PARALLEL_PCLK)->text(), QStringLiteral("74.250"));

    rate->setCurrentIndex(1); // recalculates
    EXPECT_EQ(loaded->info()->MIPIDataRate, 1188.0);
    EXPECT_EQ(loaded->info()->SysClock, 148.5);
    EXPECT_EQ(edit(*page, SettingMIPIAdvDlg::IDC_PARALLEL_PCLK)->text(), QStringLiteral("148.500"));
    EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->text(), QStringLiteral("60.000"));
}

// 1000 is not eight times any listed clock, so no rate is selected (index -1). Storing the page
// then writes 800 and a clock of 800 / 8 = 100.
TEST_F(DsiPage, RateNotInTheListStores800AndAClockOf100) {
    auto page = show({"MIPIDataRate=1000", "SysClock=125"});
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_RATE)->currentIndex(), -1);
    page->StorePage();
    EXPECT_EQ(loaded->info()->MIPIDataRate, 800.0);
    EXPECT_EQ(loaded->info()->SysClock, 100.0);
}

// The disabled controls keep the values the file gave: EmbLineCount2 2 and ExternalPinMpx 5, with
// 5 shown as "GPIO5". Pixel format index 0 stores 0 together with ClockSize 32 and ColorSize 16,
// and an empty virtual channel selection stores -1. MIPIContinuousClock 256 starts the box
// unchecked, and checking it stores 1, not 257.
TEST_F(DsiPage, LinkListsStoreTheirIndexesAndTheDisabledControlsStoreNothing) {
    auto page = show({"EmbLineCount2=2", "ExternalPinMpx=5", "MIPIPixelFormat=1", "MIPIDSIVideoMode=1",
                      "VirtualChannel=3", "MIPILaneCount=2", "MIPIContinuousClock=256"});
    EXPECT_TRUE(page->ControlAs<QCheckBox>(SettingMIPIAdvDlg::IDC_BLANKING_PACKET)->isChecked());
    EXPECT_FALSE(page->ControlAs<QCheckBox>(SettingMIPIAdvDlg::IDC_BLANKING_PACKET)->isEnabled());
    EXPECT_FALSE(page->ControlAs<QCheckBox>(SettingMIPIAdvDlg::IDC_EOTP)->isEnabled());
    EXPECT_FALSE(page->ControlAs<QPushButton>(SettingMIPIAdvDlg::IDC_SET_BY_TIME)->isEnabled());
    EXPECT_FALSE(list(*page, SettingMIPIAdvDlg::IDC_PIN_MUX)->isEnabled());
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_PIN_MUX)->currentText(), QStringLiteral("GPIO5"));
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->currentText(), QStringLiteral("RGB888"));
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_VIDEO_MODE)->currentText(),
              QStringLiteral("Non-burst mode with Sync Pulses"));

    list(*page, SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->setCurrentIndex(0);
    list(*page, SettingMIPIAdvDlg::IDC_VIRTUAL_CHANNEL)->setCurrentIndex(-1);
    auto* continuous = page->ControlAs<QCheckBox>(SettingMIPIAdvDlg::IDC_CONTINUOUS_CLOCK);
    EXPECT_FALSE(continuous->isChecked()); // bit 0 is clear
    continuous->setChecked(true);
    page->StorePage();
    const sTQXSettingInfo2& info = *loaded->info();
    EXPECT_EQ(info.EmbLineCount2, 2);
    EXPECT_EQ(info.ExternalPinMpx, 5);
    EXPECT_EQ(info.MIPIPixelFormat, 0);
    EXPECT_EQ(info.ClockSize, 32);
    EXPECT_EQ(info.ColorSize, 16);
    EXPECT_EQ(info.VirtualChannel, -1);
    EXPECT_EQ(info.MIPILaneCount, 2);
    EXPECT_EQ(info.MIPIDSIVideoMode, 1);
    EXPECT_EQ(info.MIPIContinuousClock, 1); // the check state
}

TEST_F(DsiPage, RestoreSetShowsPixelFormatsThroughTheMipiTableAndApplyWritesThem) {
    // Restored onto a page showing "RGB888": 5 shows (and is stored) as "YCbCr422"; 2 selects nothing,
    // so the restored value is kept.
    const struct {
        int32_t restored;
        const char* shown;
        const char* written;
    } cases[] = {{5, "YCbCr422", "0"}, {2, "", "2"}};
    for (const auto& c : cases) {
        // The page from show() is dropped and a full CTimerDlg is built on the same context, so
        // its page 0 is the DSI page reading the same record.
        auto page = show({"MIPIPixelFormat=1"});
        page.reset();
        CTimerDlg dialog(makeDsiProfile(QStringLiteral("1.2.0.2")), loaded->context);
        EXPECT_EQ(list(*dialog.Page(0), SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->currentText(),
                  QStringLiteral("RGB888"));
        // The queued answer makes Restore read set.tqx, which holds only MIPIPixelFormat. Apply
        // must then accept the dialog and write the value that is read back from the timing file.
        ui.fileAnswers.push_back(
            files.write(QStringLiteral("set.tqx"), {QStringLiteral("MIPIPixelFormat=%1").arg(c.restored)}));
        dialog.Button(CTimerDlg::IDC_RESTORE_SET)->click();
        EXPECT_EQ(list(*dialog.Page(0), SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->currentText(),
                  QString::fromLatin1(c.shown))
            << c.restored;
        dialog.Button(CTimerDlg::IDC_APPLY)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("MIPIPixelFormat")),
                  QString::fromLatin1(c.written))
            << c.restored;
    }
}

// With no EasyDsiTimer in the directory, one critical message is shown with the context's caption.
// The page then reloads the file, so the 77 typed earlier, which had already reached the record,
// gives way to the file's 45. Recalculation stays enabled afterwards.
TEST_F(DsiPage, MissingEasyDsiTimerIsReportedAndThePageShowsTheFileAgain) {
    auto page = show({"VSSP=45", "DEPP=1440", "DEPR=1080"});
    edit(*page, TimingBlock::IDC_VSSP)->setText(QStringLiteral("77"));
    EXPECT_EQ(loaded->info()->VSSP, 77);
    page->ControlAs<QPushButton>(SettingMIPIAdvDlg::IDC_GENERATOR)->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Execution module [EasyDsiTimer] does not exist."));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("TestCaption"));
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(loaded->info()->VSSP, 45);
    EXPECT_EQ(edit(*page, TimingBlock::IDC_VSSP)->text(), QStringLiteral("45"));
    EXPECT_TRUE(page->IsRecalcEnabled());
}

// The script writes its new timing to the path given as its first argument. After the run the page
// reloads that file: width 1440, a rate list rebuilt from the three VCLKM entries, and 1188
// selected. No message is expected.
TEST_F(DsiPage, EasyDsiTimerEditsTheFileAndThePageShowsWhatItLeft) {
    auto page = show({"VSSP=45", "DEPP=960", "DEPR=720", "MIPIDataRate=594"});
    // A stand-in for EasyDsiTimer that writes a new timing with a larger clock table.
    writeStandIn(
        "printf '[TQXGenerator]\\nVCLKM0=74.25\\nVCLKM1=148.5\\nVCLKM2=150\\nDEPP=1440\\nDEPR=1080\\n"
        "VSSP=24200\\nVSPP=2450800\\nHSIP=190\\nHSPP=2010\\nMIPIDataRate=1188\\nSysClock=148.5\\n' > "
        "\"$1\"\n");
    page->OnEasyTimingGenerator();
    EXPECT_TRUE(ui.messages.empty());
    const sTQXSettingInfo2& info = *loaded->info();
    EXPECT_EQ(info.DEPP, 1440);
    EXPECT_EQ(info.MIPIDataRate, 1188.0);
    EXPECT_EQ(info.SysClock, 148.5);
    EXPECT_EQ(edit(*page, TimingBlock::IDC_WIDTH)->text(), QStringLiteral("1440"));
    EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->text(), QStringLiteral("60.000"));
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_RATE)->count(), 3); // the rate list is filled again
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_RATE)->currentText(), QStringLiteral("1188.000"));
}

// The script replaces the file with a directory of the same name, so reading it back fails. After
// the error message the record and the page keep the edited values (77, 960) instead of being
// reloaded.
TEST_F(DsiPage, UnreadableFileAfterEasyDsiTimerIsReportedAndThePageShowsTheRecord) {
    auto page = show({"VSSP=45", "DEPP=960", "DEPR=720"});
    edit(*page, TimingBlock::IDC_VSSP)->setText(QStringLiteral("77")); // stored live into the record
    writeStandIn("rm \"$1\" && mkdir \"$1\"\n");
    page->OnEasyTimingGenerator();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Error: Setting File Open Failed"));
    EXPECT_EQ(loaded->info()->VSSP, 77);
    EXPECT_EQ(loaded->info()->DEPP, 960);
    EXPECT_EQ(edit(*page, TimingBlock::IDC_VSSP)->text(), QStringLiteral("77"));
    EXPECT_EQ(edit(*page, TimingBlock::IDC_WIDTH)->text(), QStringLiteral("960"));
    EXPECT_TRUE(page->IsRecalcEnabled());
}
