// The parallel editor's pages driven through their controls: live derivation, what each control reads
// and shows, and the Parallel Easy Timing Generator.
#include "easy_1080p_timing.h"
#include "editor_test_support.h"

#include "parallel_generator_dlg.h"
#include "setting_adv_dlg.h"
#include "setting_easy_dlg.h"
#include "setting_std_dlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tqx::editors;
using namespace tqx::editors::parallel;
using namespace tqx::editors::test;

namespace {

class ParallelPages : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }

    // Every file starts with the clock tables so the clock lists have items. The name is fixed, so
    // each call overwrites the previous file.
    QString writeFile(const QStringList& extra) {
        QStringList lines = clockTableLines();
        lines << extra;
        return files.write(QStringLiteral("timing.tqx"), lines);
    }

    // rwp01 true picks the RwpTimer variant and false picks ParaTimer, the two cases the later
    // tests compare.
    template <class Page> std::unique_ptr<Page> show(LoadedContext& loaded, bool rwp01 = false) {
        auto page = std::make_unique<Page>(loaded.context, ParallelVariant{rwp01});
        page->SetSettingInfo(loaded.info());
        page->ShowPage();
        return page;
    }

    static void select(TabDialog& page, int id, const char* text) {
        QComboBox* box = list(page, id);
        // findText gives -1 for text not in the list, which clears the selection. ASSERT_GE leaves
        // only this helper, so the calling test goes on after a miss.
        box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
        ASSERT_GE(box->currentIndex(), 0) << text;
    }

    TimingFileFixture files;
    ScriptedUi ui;
};

} // namespace

TEST_F(ParallelPages, EasyPageDerivesTheTimingAsTheUserTypes) {
    // Both sync codes are run; the loaded code selects the HSYNC pulse item with the same index.
    for (const int syncCode : {1, 0}) {
        LoadedContext loaded(
            writeFile({QStringLiteral("SyncCode=%1").arg(syncCode), QStringLiteral("ByteSwap=3")}), -1, ui);
        auto page = show<SettingEasyDlg>(loaded);
        EXPECT_EQ(list(*page, SettingEasyDlg::IDC_HSYNC_PULSE)->currentIndex(), syncCode);
        select(*page, SettingEasyDlg::IDC_CLOCK_BITS, "16");
        select(*page, SettingEasyDlg::IDC_PIXEL_BITS, "16");
        select(*page, SettingEasyDlg::IDC_CLOCK, "148.500000");
        // Each setText recalculates, so the last edit leaves the timing for 1920 × 1080 with 280
        // and 45 of blanking.
        edit(*page, SettingEasyDlg::IDC_WIDTH)->setText(QStringLiteral("1920"));
        edit(*page, SettingEasyDlg::IDC_HBLANK)->setText(QStringLiteral("280"));
        edit(*page, SettingEasyDlg::IDC_HEIGHT)->setText(QStringLiteral("1080"));
        edit(*page, SettingEasyDlg::IDC_VBLANK)->setText(QStringLiteral("45"));

        expectEasy1080pTiming(*loaded.info(), syncCode);
        // The ParaTimer derivation resets ByteSwap from 3 to 0.
        EXPECT_EQ(loaded.info()->ByteSwap, 0);
        // 2200 = 1920 + 280 and 1125 = 1080 + 45, and 148.5 MHz over 2200 × 1125 = 2475000 clocks
        // gives 60.000.
        EXPECT_EQ(edit(*page, SettingEasyDlg::IDC_FRAME_WIDTH)->text(), QStringLiteral("2200"));
        EXPECT_EQ(edit(*page, SettingEasyDlg::IDC_FRAME_HEIGHT)->text(), QStringLiteral("1125"));
        EXPECT_EQ(edit(*page, SettingEasyDlg::IDC_FPS)->text(), QStringLiteral("60.000"));
    }
}

TEST_F(ParallelPages, EasyPageFillsWithoutDerivingAndShowsTheFrameOfThePlainFields) {
    LoadedContext loaded(
        writeFile({"PicWidth=1920", "PicHeight=1080", "HBlank=280", "VBlank=45", "ClockSize=8",
                   "ColorSize=24", "SysClock=148.5", "VSSP=7", "FrmWidth=1", "BlankCode=-1", "SavEavFlag=2"}),
        -1, ui);
    auto page = show<SettingEasyDlg>(loaded);
    // Filling must not derive: VSSP keeps the 7 from the file.
    EXPECT_EQ(loaded.info()->VSSP, 7);
    // 2200 × 3 = 6600, and 148.5 MHz over 6600 × 1125 = 7425000 clocks gives 20.000.
    EXPECT_EQ(edit(*page, SettingEasyDlg::IDC_FRAME_WIDTH)->text(), QStringLiteral("6600")); // k = 3
    EXPECT_EQ(edit(*page, SettingEasyDlg::IDC_FRAME_HEIGHT)->text(), QStringLiteral("1125"));
    EXPECT_EQ(edit(*page, SettingEasyDlg::IDC_FPS)->text(), QStringLiteral("20.000"));
    // BlankCode -1 is shown as its 32-bit hex pattern.
    EXPECT_EQ(edit(*page, SettingEasyDlg::IDC_BLANK_CODE)->text(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(list(*page, SettingEasyDlg::IDC_CLOCK)->count(), 3); // the "VCLK" table
    EXPECT_TRUE(page->IsFilled());
    EXPECT_TRUE(page->IsRecalcEnabled());

    // Typing derives with e = 3: every horizontal clock count triples.
    edit(*page, SettingEasyDlg::IDC_WIDTH)->setText(QStringLiteral("1921"));
    edit(*page, SettingEasyDlg::IDC_WIDTH)->setText(QStringLiteral("1920"));
    // 1920 × 3 = 5760 and HBlank 280 × 3 = 840.
    EXPECT_EQ(loaded.info()->HSPP, 5760);
    EXPECT_EQ(loaded.info()->HSIP, 840);
    EXPECT_EQ(loaded.info()->SavEavFlag, 0); // a flag other than 0 or 1 leaves the box unticked
    EXPECT_EQ(loaded.info()->BlankCode, -1);
}

TEST_F(ParallelPages, EasyAndStandardDerivationsResetByteSwapInParaTimerOnly) {
    const struct {
        bool rwp01;
        bool standard;
        int32_t byteSwap;
    } cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 3}, {true, true, 3}};
    for (const auto& c : cases) {
        LoadedContext loaded(writeFile({"ByteSwap=3", "PicWidth=1920", "PicHeight=1080", "SysClock=148.5"}),
                             -1, ui);
        std::unique_ptr<TabDialog> page;
        if (c.standard) {
            page = show<SettingStdDlg>(loaded, c.rwp01);
        } else {
            page = show<SettingEasyDlg>(loaded, c.rwp01);
        }
        EXPECT_EQ(loaded.info()->ByteSwap, 3); // filling derives nothing
        // The two pages register their width edits under different ids.
        const int widthId = c.standard ? int{SettingStdDlg::IDC_WIDTH} : int{SettingEasyDlg::IDC_WIDTH};
        // A width edit derives the timing. ByteSwap is reset only when rwp01 is false (ParaTimer),
        // on both the easy and the standard page.
        edit(*page, widthId)->setText(QStringLiteral("1280"));
        EXPECT_EQ(loaded.info()->DEPP, 1280) << c.rwp01 << c.standard;
        EXPECT_EQ(loaded.info()->ByteSwap, c.byteSwap) << c.rwp01 << c.standard;
    }
}

TEST_F(ParallelPages, TextThatIsNotANumberReadsAsZero) {
    LoadedContext loaded(writeFile({"PicWidth=1920", "PicHeight=1080", "SysClock=148.5", "BlankCode=16"}), -1,
                         ui);
    auto page = show<SettingEasyDlg>(loaded);
    edit(*page, SettingEasyDlg::IDC_BLANK_CODE)->setText(QStringLiteral("xyz"));
    // "19k0" is not a whole number, so the width reads as 0, as does "xyz" for the blank code. The
    // clock list is untouched and still stores 148.5.
    edit(*page, SettingEasyDlg::IDC_WIDTH)->setText(QStringLiteral("19k0"));
    EXPECT_EQ(loaded.info()->PicWidth, 0);
    EXPECT_EQ(loaded.info()->BlankCode, 0);
    EXPECT_EQ(loaded.info()->SysClock, 148.5);
}

TEST_F(ParallelPages, ClockNotInTheListStoresZero) {
    // 100 is not in the "VCLK" table (27, 74.25, 148.5), so the list has no selection and the
    // store writes 0.
    LoadedContext loaded(writeFile({"SysClock=100", "PicWidth=8"}), -1, ui);
    auto page = show<SettingEasyDlg>(loaded);
    EXPECT_EQ(list(*page, SettingEasyDlg::IDC_CLOCK)->currentIndex(), -1);
    page->StorePage();
    EXPECT_EQ(loaded.info()->SysClock, 0.0);
}

TEST_F(ParallelPages, StandardPageDerivesWithWidePixelsAndIgnoresVbpUntilTheNextStore) {
    LoadedContext loaded(
        writeFile({"ClockSize=16", "ColorSize=24", "PicWidth=1920", "PicHeight=1080", "HFP=88", "HBlank=44",
                   "HBP=148", "VFP=4", "VBlank=5", "VBP=36", "SysClock=148.5"}),
        -1, ui);
    auto page = show<SettingStdDlg>(loaded);
    // Shown on filling: d = 2200 clocks, h = d x 1125 clocks per frame.
    EXPECT_EQ(edit(*page, SettingStdDlg::IDC_FRAME_WIDTH)->text(), QStringLiteral("2200"));
    EXPECT_EQ(edit(*page, SettingStdDlg::IDC_FRAME_HEIGHT)->text(), QStringLiteral("2475000"));
    EXPECT_EQ(edit(*page, SettingStdDlg::IDC_FPS)->text(), QStringLiteral("60.000"));

    edit(*page, SettingStdDlg::IDC_VBP)->setText(QStringLiteral("30"));
    EXPECT_EQ(loaded.info()->VBP, 36); // no recalculation on "VBP"
    // HFP is changed and restored so that a recalculation runs with the same HFP and picks up VBP
    // 30.
    edit(*page, SettingStdDlg::IDC_HFP)->setText(QStringLiteral("89"));
    edit(*page, SettingStdDlg::IDC_HFP)->setText(QStringLiteral("88"));
    const sTQXSettingInfo2& info = *loaded.info();
    EXPECT_EQ(info.VBP, 30);
    EXPECT_EQ(info.DEPP, 2880); // e = 1.5
    // The expected HSPP adds HBP and HFP to DEPP 2880 but not HBlank.
    EXPECT_EQ(info.HSPP, 148 + 2880 + 88);
    EXPECT_EQ(info.FrmWidth, 2200); // k = 1
    // The new vertical total is 1080 + 4 + 5 + 30 = 1119 lines.
    EXPECT_EQ(info.FrmHeight, 2200 * 1119);
    EXPECT_EQ(info.HSPR, 1119);
}

TEST_F(ParallelPages, AdvancePageShowsDeppAsWidthAndStoresWidthFromIt) {
    LoadedContext loaded(
        writeFile({"PicWidth=640", "PicHeight=480", "DEPP=1920", "DEPR=1080", "HSIP=280", "HSPP=1920",
                   "VSSP=99000", "VSPP=2376000", "SysClock=148.5", "ByteSwap=5", "ExtSyncMode=786"}),
        -1, ui);
    auto page = show<SettingAdvDlg>(loaded);
    // The width box shows DEPP 1920, not PicWidth 640.
    EXPECT_EQ(edit(*page, TimingBlock::IDC_WIDTH)->text(), QStringLiteral("1920"));
    EXPECT_EQ(edit(*page, TimingBlock::IDC_HEIGHT)->text(), QStringLiteral("1080"));
    // 2200 = HSIP 280 + HSPP 1920. 60.000 fits 148.5 MHz over VSSP + VSPP = 99000 + 2376000 =
    // 2475000 clocks.
    EXPECT_EQ(edit(*page, TimingBlock::IDC_FRAME_WIDTH)->text(), QStringLiteral("2200"));
    EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->text(), QStringLiteral("60.000"));
    EXPECT_EQ(list(*page, TimingBlock::IDC_BYTE_SWAP)->currentIndex(), 0); // 4 or more selects item 0
    // 0x312: mode "Frame", polarity "L Level", stretch "Line+Frame"
    EXPECT_EQ(list(*page, TimingBlock::IDC_EXT_MODE)->currentText(), QStringLiteral("Frame"));
    EXPECT_EQ(list(*page, TimingBlock::IDC_EXT_POLARITY)->currentText(), QStringLiteral("L Level"));
    EXPECT_EQ(list(*page, TimingBlock::IDC_EXT_STRETCH)->currentText(), QStringLiteral("Line+Frame"));

    // Editing DEPP recalculates: the width box and PicWidth follow it, PicHeight takes DEPR,
    // ExtSyncMode is stored back unchanged and ByteSwap takes item 0.
    edit(*page, TimingBlock::IDC_DEPP)->setText(QStringLiteral("1280"));
    EXPECT_EQ(edit(*page, TimingBlock::IDC_WIDTH)->text(), QStringLiteral("1280"));
    EXPECT_EQ(loaded.info()->PicWidth, 1280);
    EXPECT_EQ(loaded.info()->DEPP, 1280);
    EXPECT_EQ(loaded.info()->PicHeight, 1080);
    EXPECT_EQ(loaded.info()->ExtSyncMode, 0x312);
    EXPECT_EQ(loaded.info()->ByteSwap, 0);
    // 2220 = HSIP 300 + HSPP 1920.
    edit(*page, TimingBlock::IDC_HSIP)->setText(QStringLiteral("300"));
    EXPECT_EQ(loaded.info()->FrmWidth, 2220);
}

TEST_F(ParallelPages, AdvanceBitSizeListsRecalculateOnCloseUpInParaTimerAndOnChangeInRwpTimer) {
    for (const bool rwp01 : {false, true}) {
        LoadedContext loaded(writeFile({"ClockSize=16", "ColorSize=16", "SysClock=148.5"}), -1, ui);
        auto page = show<SettingAdvDlg>(loaded, rwp01);
        // The page must be visible for its drop-down to open.
        page->show();
        // A selection change alone (the keyboard on the closed list) recalculates only in RwpTimer.
        select(*page, SettingAdvDlg::IDC_CLOCK_BITS, "24");
        // Only RwpTimer recalculates on this change; ParaTimer keeps 16 until the list closes up.
        EXPECT_EQ(loaded.info()->ClockSize, rwp01 ? 24 : 16) << rwp01;

        // A pick in the drop-down: Qt closes it first and commits the pick after; the close-up
        // recalculation must read the picked size.
        auto* bits = page->ControlAs<TqxComboBox>(SettingAdvDlg::IDC_CLOCK_BITS);
        bits->showPopup();
        ASSERT_TRUE(bits->view()->isVisible());
        QTest::keyClick(bits->view(), Qt::Key_Up); // from "24" to "16"
        QTest::keyClick(bits->view(), Qt::Key_Up); // to "8"
        QTest::keyClick(bits->view(), Qt::Key_Return);
        EXPECT_FALSE(bits->view()->isVisible());
        EXPECT_EQ(bits->currentText(), QStringLiteral("8"));
        // Runs pending events so any queued work from the close-up has finished before ClockSize
        // is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(loaded.info()->ClockSize, 8) << rwp01;

        // The two variants order the second byte-swap item differently.
        EXPECT_EQ(list(*page, TimingBlock::IDC_BYTE_SWAP)->itemText(1),
                  rwp01 ? QStringLiteral("D2,D3,D1,D0") : QStringLiteral("D2,D3,D0,D1"));
        // RwpTimer lists the "VCLKM" table, ParaTimer the "VCLK" table.
        EXPECT_EQ(list(*page, SettingAdvDlg::IDC_CLOCK)->count(), rwp01 ? 2 : 3);
    }
}

TEST_F(ParallelPages, GeneratorComputesThe1080pTimingIntoThePage) {
    for (const bool rwp01 : {false, true}) {
        LoadedContext loaded(
            writeFile({"ClockSize=24", "ColorSize=24", "DEPP=1280", "DEPR=720", "SysClock=74.25", "VSSP=10",
                       "VSPP=1237490", "HSIP=370", "HSPP=1280"}),
            -1, ui);
        auto page = show<SettingAdvDlg>(loaded, rwp01);
        // The handler checks the prefill from the file (1280 × 720, 74.25 MHz, VSSP 10 as
        // V-Blank). It then asks for 1920 × 1080 at 148.5 MHz with no V-Blank.
        ui.dialogHandlers.push_back([](QDialog& d) {
            auto& dialog = dynamic_cast<ParallelTimingGeneratorDlg&>(d);
            // Prefilled from the page: RGB888 for 24-bit pixels, 24-bit output, the page's clock.
            EXPECT_EQ(dialog.PixelFormatList()->currentText(), QStringLiteral("RGB888"));
            EXPECT_EQ(dialog.BitWidthList()->currentText(), QStringLiteral("24 bit"));
            EXPECT_EQ(dialog.ClockList()->currentText(), QStringLiteral("74.250000 MHz"));
            EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("1280"));
            EXPECT_EQ(dialog.HeightEdit()->text(), QStringLiteral("720"));
            // 60 fits 74.25 MHz over VSSP + VSPP = 10 + 1237490 = 1237500 clocks.
            EXPECT_EQ(dialog.FrameRateEdit()->text(), QStringLiteral("60"));
            EXPECT_EQ(dialog.VBlankEdit()->text(), QStringLiteral("10"));
            dialog.WidthEdit()->setText(QStringLiteral("1920"));
            dialog.HeightEdit()->setText(QStringLiteral("1080"));
            dialog.VBlankEdit()->setText(QStringLiteral("0"));
            dialog.PixelFormatList()->setCurrentIndex(0);
            dialog.BitWidthList()->setCurrentIndex(1);
            dialog.ClockList()->setCurrentIndex(
                dialog.ClockList()->findText(QStringLiteral("148.500000 MHz")));
            dialog.accept();
        });
        page->OnEasyTimingGenerator();
        const sTQXSettingInfo2& info = *loaded.info();
        // VSSP 0 comes from V-Blank 0, and VSPP 2475000 gives 60 fps at 148.5 MHz. FrmWidth 2087 =
        // HSIP 167 + 1920.
        EXPECT_EQ(info.VSSP, 0);
        EXPECT_EQ(info.VSPP, 2475000);
        EXPECT_EQ(info.HSSP, 30764);
        EXPECT_EQ(info.DESP, 30764);
        EXPECT_EQ(info.HSPP, 1920);
        EXPECT_EQ(info.DEPP, 1920);
        EXPECT_EQ(info.HSIP, 167);
        EXPECT_EQ(info.DEIP, 167);
        EXPECT_EQ(info.HSPR, 1080);
        EXPECT_EQ(info.DEPR, 1080);
        // Pixel format item 0 with bit width item 1 is expected to give 16 for both sizes.
        EXPECT_EQ(info.ClockSize, 16);
        EXPECT_EQ(info.ColorSize, 16);
        EXPECT_EQ(info.SysClock, 148.5);
        EXPECT_EQ(info.PicWidth, 1920);
        EXPECT_EQ(info.FrmWidth, 2087);
        EXPECT_EQ(edit(*page, TimingBlock::IDC_HSIP)->text(), QStringLiteral("167"));
        EXPECT_EQ(edit(*page, TimingBlock::IDC_WIDTH)->text(), QStringLiteral("1920"));
        EXPECT_EQ(list(*page, SettingAdvDlg::IDC_CLOCK)->currentText(), QStringLiteral("148.500000"));
        // After generating, recalculation is enabled again and no message was shown.
        EXPECT_TRUE(page->IsRecalcEnabled());
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(ParallelPages, GeneratorShowsTheErrorAndComesBackWithTheValuesJustEntered) {
    LoadedContext loaded(writeFile({"ClockSize=16", "ColorSize=16", "DEPP=1920", "DEPR=1080",
                                    "SysClock=148.5", "VSSP=45", "VSPP=99"}),
                         -1, ui);
    auto page = show<SettingAdvDlg>(loaded);
    // The first showing is accepted with an impossible frame rate. The second handler checks that
    // the dialog came back holding that input, then cancels it.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<ParallelTimingGeneratorDlg&>(d);
        dialog.FrameRateEdit()->setText(QStringLiteral("100000"));
        dialog.accept();
    });
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<ParallelTimingGeneratorDlg&>(d);
        EXPECT_EQ(dialog.FrameRateEdit()->text(), QStringLiteral("100000"));
        EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("1920"));
        dialog.reject();
    });
    page->OnEasyTimingGenerator();
    // Two showings and one Critical message, and the timing from the file stays as it was.
    EXPECT_EQ(ui.dialogsShown, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Error: Setting FPS is too fast."));
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(loaded.info()->VSSP, 45);
    EXPECT_EQ(loaded.info()->VSPP, 99);
}

TEST_F(ParallelPages, GeneratorRefusesTextThatIsNotANumber) {
    LoadedContext loaded(writeFile({"DEPP=1920", "DEPR=1080", "VSSP=45"}), -1, ui);
    auto page = show<SettingAdvDlg>(loaded);
    bool accepted = true;
    ui.dialogHandlers.push_back([&accepted](QDialog& d) {
        auto& dialog = dynamic_cast<ParallelTimingGeneratorDlg&>(d);
        // "10x0" is not an integer.
        dialog.HeightEdit()->setText(QStringLiteral("10x0"));
        dialog.accept();
        // After accept() on invalid text the result stays Rejected, as ScriptedUi::exec set it.
        // exec therefore returns Rejected, and the page keeps VSSP 45.
        accepted = dialog.result() == QDialog::Accepted;
    });
    page->OnEasyTimingGenerator();
    EXPECT_FALSE(accepted);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Please enter an integer."));
    EXPECT_EQ(loaded.info()->VSSP, 45);
}
