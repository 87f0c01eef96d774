// The MIPI page (MipiTimer, and Tqx06Timer with "VC:") driven through its controls.
#include "editor_test_support.h"

#include "mipi_generator_dlg.h"
#include "mipi_profile.h"
#include "setting_mipi_adv_dlg.h"

#include "tqx/editors/timer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace tqx::editors;
using namespace tqx::editors::mipi;
using namespace tqx::editors::test;

namespace {

class MipiPage : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }

    // Adds the extra lines to the given tables and writes them to the same "mipi.tqx". It then
    // loads the file with board kind 2 and shows a fresh page. loaded is replaced on each call, so
    // info() reads the settings of the latest call.
    std::unique_ptr<SettingMIPIAdvDlg> show(const QStringList& extra, bool virtualChannel = false,
                                            QStringList lines = clockTableLines()) {
        lines << extra;
        loaded = std::make_unique<LoadedContext>(files.write(QStringLiteral("mipi.tqx"), lines), 2, ui);
        // virtualChannel selects the Tqx06 variant, which has the "VC:" list.
        auto page = std::make_unique<SettingMIPIAdvDlg>(loaded->context, MipiVariant{virtualChannel});
        page->SetSettingInfo(loaded->info());
        page->ShowPage();
        return page;
    }

    TimingFileFixture files;
    ScriptedUi ui;
    std::unique_ptr<LoadedContext> loaded;
};

} // namespace

TEST_F(MipiPage, PixelFormatShowsThroughTheItemTableAndStoresBusWidths) {
    const struct {
        int32_t value;
        const char* item;
        int32_t stored, clockSize, colorSize;
    } cases[] = {
        {0, "YUV4:2:2 8bit", 0, 32, 16},  {1, "RGB888", 1, 24, 24}, {4, "Raw20", 4, 24, 24},
        {5, "Raw8(8bpp)", 8, 32, 8},      {6, "Raw16", 6, 32, 16},  {7, "Raw8(16bpp)", 7, 32, 16},
        {10, "YUV4:2:2 8bit", 0, 32, 16},
    };
    // Cases 5 and 10 show that the stored number comes from the item shown, not from the file. 5
    // shows "Raw8(8bpp)" and stores 8. 10 shows the first item and stores 0.
    for (const auto& c : cases) {
        auto page = show({QStringLiteral("MIPIPixelFormat=%1").arg(c.value)});
        EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->currentText(),
                  QString::fromLatin1(c.item))
            << c.value;
        // Storing also writes the bus widths that go with the item, which are checked as ClockSize
        // and ColorSize.
        page->StorePage();
        EXPECT_EQ(loaded->info()->MIPIPixelFormat, c.stored) << c.value;
        EXPECT_EQ(loaded->info()->ClockSize, c.clockSize) << c.value;
        EXPECT_EQ(loaded->info()->ColorSize, c.colorSize) << c.value;
    }
    // A value that no item shows leaves the list unselected and the field as it is.
    auto page = show({QStringLiteral("MIPIPixelFormat=291")});
    // 291 matches no item, so the list has no selection and the store keeps the file's number.
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->currentIndex(), -1);
    page->StorePage();
    EXPECT_EQ(loaded->info()->MIPIPixelFormat, 291);
}

TEST_F(MipiPage, ClockListsComeFromTheEditedFileAndUnknownRatesStore800) {
    // The rate list holds the "TXCLK" table (three items, shown with three decimals). The clock
    // list holds the "VCLKM" table (two items, shown with six decimals).
    auto page = show({"SysClock=148.5", "MIPIDataRate=1000", "MIPILaneCount=3"});
    QComboBox* rate = list(*page, SettingMIPIAdvDlg::IDC_DATA_RATE);
    ASSERT_EQ(rate->count(), 3);
    EXPECT_EQ(rate->itemText(0), QStringLiteral("400.000"));
    EXPECT_EQ(rate->currentText(), QStringLiteral("1000.000"));
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_CLOCK)->count(), 2); // the "VCLKM" table
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_CLOCK)->currentText(), QStringLiteral("148.500000"));
    // A lane count of 3 in the file is shown as "4".
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_LANE_COUNT)->currentText(), QStringLiteral("4"));

    page = show({"SysClock=148.5", "MIPIDataRate=750"});
    // 750 is not in the "TXCLK" table, so nothing is selected. The store then writes 800 rather
    // than keeping 750.
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_DATA_RATE)->currentIndex(), -1);
    page->StorePage();
    EXPECT_EQ(loaded->info()->MIPIDataRate, 800.0);
}

TEST_F(MipiPage, OnlyTimingEditsAndTheClockRecalculate) {
    auto page = show({"SysClock=148.5", "VSSP=0", "VSPP=2475000", "HSIP=280", "HSPP=1920", "DEPP=960",
                      "DEPR=1080", "MIPILaneCount=1"});
    // 60.000 is 148.5 MHz over VSSP + VSPP = 2475000 clocks.
    EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->text(), QStringLiteral("60.000"));
    // Changing the lane list writes nothing at once; its index reaches MIPILaneCount only when a
    // store runs.
    list(*page, SettingMIPIAdvDlg::IDC_LANE_COUNT)->setCurrentIndex(3);
    EXPECT_EQ(loaded->info()->MIPILaneCount, 1); // read by the next store only
    // The clock change stores the page, picking up both the new clock and the pending lane index
    // 3. It then recalculates: 74.25 MHz over 2475000 clocks gives 30.000.
    list(*page, SettingMIPIAdvDlg::IDC_CLOCK)->setCurrentIndex(0);
    EXPECT_EQ(loaded->info()->SysClock, 74.25);
    EXPECT_EQ(loaded->info()->MIPILaneCount, 3);
    EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->text(), QStringLiteral("30.000"));
    // Editing DEPR recalculates and carries the value into the height box and PicHeight.
    edit(*page, TimingBlock::IDC_DEPR)->setText(QStringLiteral("720"));
    EXPECT_EQ(edit(*page, TimingBlock::IDC_HEIGHT)->text(), QStringLiteral("720"));
    EXPECT_EQ(loaded->info()->PicHeight, 720);
}

TEST_F(MipiPage, ContinuousClockStoresItsCheckState) {
    const struct {
        int32_t value;
        bool ticked;
    } cases[] = {{0, false}, {1, true}, {256, false}, {257, true}};
    // In every listed case the expected tick follows whether the value is odd. The store writes 0
    // or 1, never the file's larger value, and leaves MIPIDSIVideoMode as loaded.
    for (const auto& c : cases) {
        auto page = show({QStringLiteral("MIPIContinuousClock=%1").arg(c.value), "MIPIDSIVideoMode=1"});
        auto* box = page->ControlAs<QCheckBox>(SettingMIPIAdvDlg::IDC_CONTINUOUS_CLOCK);
        EXPECT_EQ(box->isChecked(), c.ticked) << c.value;
        page->StorePage();
        EXPECT_EQ(loaded->info()->MIPIContinuousClock, c.ticked ? 1 : 0) << c.value;
        // Ticking the box by hand must store 1, whatever the file held.
        box->setChecked(true);
        page->StorePage();
        EXPECT_EQ(loaded->info()->MIPIContinuousClock, 1) << c.value;
        EXPECT_EQ(loaded->info()->MIPIDSIVideoMode, 1);
    }
}

TEST_F(MipiPage, GeneratorWithAndWithoutSeparateHsDe) {
    const struct {
        bool separate;
        int32_t hsip, hspp, hssp, deip;
    } cases[] = {{false, 1321, 960, 1964, 1321}, {true, 64, 2225, 1900, 1329}};
    for (const auto& c : cases) {
        auto page = show({"SysClock=74.25", "DEPP=960", "DEPR=1080", "HSPP=960", "VSSP=0", "VSPP=1237500",
                          "MIPIPixelFormat=0"});
        // The handler runs inside OnEasyTimingGenerator within this iteration, so capturing c by
        // reference stays valid.
        ui.dialogHandlers.push_back([&c](QDialog& d) {
            auto& dialog = dynamic_cast<MIPITimingGeneratorDlg&>(d);
            EXPECT_EQ(dialog.WidthEdit()->text(),
                      QStringLiteral("1920")); // DEPP doubled for two pixels per clock
            // The frame rate is prefilled from the page: 74.25 MHz over VSSP + VSPP = 1237500
            // clocks is 60.
            EXPECT_EQ(dialog.FrameRateEdit()->text(), QStringLiteral("60"));
            EXPECT_FALSE(dialog.SeparateCheck()->isChecked()); // HSPP equals DEPP
            dialog.SeparateCheck()->setChecked(c.separate);
            dialog.accept();
        });
        // The page shows the generator through ui.exec, so the queued handler fills and accepts
        // it.
        page->OnEasyTimingGenerator();
        const sTQXSettingInfo2& info = *loaded->info();
        // Expected after generating: the frame doubles to 2475000 clocks at 148.5 MHz, which keeps
        // 60 fps.
        EXPECT_EQ(info.VSPP, 2475000);
        EXPECT_EQ(info.HSIP, c.hsip);
        EXPECT_EQ(info.HSPP, c.hspp);
        EXPECT_EQ(info.HSSP, c.hssp);
        EXPECT_EQ(info.DEIP, c.deip);
        EXPECT_EQ(info.DESP, 1964);
        EXPECT_EQ(info.DEPP, 960);
        EXPECT_EQ(info.HSPR, 1080);
        EXPECT_EQ(info.SysClock, 148.5); // selected in the list and read by the store
        // The frame width shown is HSIP + HSPP: 1321 + 960 = 2281 without separate HS/DE, and 64 +
        // 2225 = 2289 with it.
        EXPECT_EQ(edit(*page, TimingBlock::IDC_FRAME_WIDTH)->text(), QString::number(c.hsip + c.hspp));
        EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->text(), QStringLiteral("60.000"));
        EXPECT_EQ(edit(*page, TimingBlock::IDC_HSSP)->text(), QString::number(c.hssp));
    }
}

TEST_F(MipiPage, GeneratorErrorKeepsTheTimingAndDoesNotComeBack) {
    auto page = show({"SysClock=148.5", "DEPP=960", "DEPR=1080", "HSPP=960", "VSSP=0", "VSPP=2475000",
                      "MIPIPixelFormat=0"});
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<MIPITimingGeneratorDlg&>(d);
        dialog.PixelFormatList()->setCurrentIndex(1);
        dialog.FrameRateEdit()->setText(QStringLiteral("1000"));
        dialog.accept();
    });
    page->OnEasyTimingGenerator();
    // After this error the dialog is shown only once, with one message, and the loaded timing
    // stays unchanged.
    EXPECT_EQ(ui.dialogsShown, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Error: Input FPS too fast."));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(loaded->info()->VSPP, 2475000);
    // The pixel format chosen in the dialog stays selected on the page.
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->currentText(), QStringLiteral("RGB888"));
}

TEST_F(MipiPage, VirtualChannelOnlyOnTheTqx06Page) {
    // The plain MIPI page registers no control under the virtual channel id.
    auto mipi = show({"VirtualChannel=2"});
    EXPECT_EQ(mipi->Control(SettingMIPIAdvDlg::IDC_VIRTUAL_CHANNEL), nullptr);
    auto tqx06 = show({"VirtualChannel=2"}, true);
    QComboBox* vc = list(*tqx06, SettingMIPIAdvDlg::IDC_VIRTUAL_CHANNEL);
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->currentText(), QStringLiteral("2"));
    // Index 3 stores 3, just as the file's 2 was shown as "2".
    vc->setCurrentIndex(3);
    tqx06->StorePage();
    EXPECT_EQ(loaded->info()->VirtualChannel, 3);
}

TEST_F(MipiPage, GeneratorWithout148Point5InTheClockTableWarnsThatTheClockIsLeftEmpty) {
    // The third argument replaces the clock tables. "VCLKM" then lists only 74.25 and 100, so the
    // page has no 148.5 MHz entry to select after generating.
    auto page = show({"SysClock=74.25", "DEPP=960", "DEPR=1080", "HSPP=960", "VSSP=0", "VSPP=1237500"}, false,
                     {"VCLKM0=74.25", "VCLKM1=100", "TXCLK0=800"});
    // Accepting without touching the dialog generates from its prefilled values.
    ui.dialogHandlers.push_back([](QDialog& d) { dynamic_cast<MIPITimingGeneratorDlg&>(d).accept(); });
    page->OnEasyTimingGenerator();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("TestCaption"));
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("148.5 MHz")))
        << ui.messages[0].text.toStdString();
    // The timing is applied as computed; the empty clock list stores 0 until a clock is chosen.
    EXPECT_EQ(loaded->info()->VSPP, 2475000);
    // With no selection, the clock list stores 0 into SysClock.
    EXPECT_EQ(list(*page, SettingMIPIAdvDlg::IDC_CLOCK)->currentIndex(), -1);
    EXPECT_EQ(loaded->info()->SysClock, 0.0);
}

TEST_F(MipiPage, RestoreSetKeepsARawPixelFormatOverride) {
    auto page = show({"MIPIPixelFormat=1"});
    // Drops the page made by show(), so the only page bound to the settings is the one CTimerDlg
    // builds. loaded stays alive for the dialog.
    page.reset();
    CTimerDlg dialog(makeMipiProfile(QStringLiteral("1.1.0.5")), loaded->context);
    // The restore button's file chooser takes this queued path.
    ui.fileAnswers.push_back(files.write(QStringLiteral("set.tqx"), {"MIPIPixelFormat=292"})); // 0x124
    dialog.Button(CTimerDlg::IDC_RESTORE_SET)->click();
    // No item shows the override, and the recalculation after the restore keeps it.
    EXPECT_EQ(list(*dialog.Page(0), SettingMIPIAdvDlg::IDC_PIXEL_FORMAT)->currentIndex(), -1);
    EXPECT_EQ(loaded->info()->MIPIPixelFormat, 292);
    // Apply must accept the dialog and store without replacing the override.
    dialog.Button(CTimerDlg::IDC_APPLY)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(loaded->info()->MIPIPixelFormat, 292);
}
