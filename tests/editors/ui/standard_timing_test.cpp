// Standard timings in the editors: "Standard timing..." in the Easy Timing Generators, the exact timing
// on the Advance and MIPI pages, files made by `tqx timing new` in the pages, and the board clock under
// the output boxes.
#include "editor_test_support.h"

#include "mipi_generator_dlg.h"
#include "parallel_generator_dlg.h"
#include "setting_adv_dlg.h"
#include "setting_mipi_adv_dlg.h"
#include "setting_std_dlg.h"

#include "tqx/editors/standard_timing_dlg.h"
#include "tqx/editors/timing_block.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace tqx::editors;
using namespace tqx::editors::test;
using tqx::timing::TimingStandard;

namespace {

class StandardTimings : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }

    // The next dialog shown is the standard timing chooser: picks mode of standard and accepts. It goes
    // first in the queue, so a generator handler can call it before it clicks "Standard timing...".
    void chooseNext(TimingStandard standard, const char* mode) {
        ui.dialogHandlers.push_front([standard, mode](QDialog& d) {
            auto& chooser = dynamic_cast<StandardTimingDlg&>(d);
            ASSERT_TRUE(chooser.Select(standard, QString::fromLatin1(mode))) << mode;
            chooser.accept();
        });
    }

    template <class Page, class... Args> std::unique_ptr<Page> show(LoadedContext& loaded, Args... args) {
        auto page = std::make_unique<Page>(loaded.context, args...);
        page->SetSettingInfo(loaded.info());
        page->ShowPage();
        return page;
    }

    static QLabel* clockWarning(QWidget& page) {
        return page.findChild<QLabel*>(QStringLiteral("clockWarning"));
    }

    TimingFileFixture files;
    ScriptedUi ui;
};

// The ten timing values of 1080p60 (DMT 0x52, CTA VIC 16) with one pixel per clock: each line starts
// with the 44-clock HSYNC, each frame with the 5-line VSYNC.
void expect1080p60(const sTQXSettingInfo2& info, int pixelsPerClock) {
    const int line = 2200 / pixelsPerClock;
    EXPECT_EQ(info.VSSP, 5 * line);
    EXPECT_EQ(info.VSPP, 1120 * line);
    EXPECT_EQ(info.HSSP, 44 / pixelsPerClock);
    EXPECT_EQ(info.HSIP, 44 / pixelsPerClock);
    EXPECT_EQ(info.HSPP, line - 44 / pixelsPerClock);
    EXPECT_EQ(info.HSPR, 1125);
    EXPECT_EQ(info.DESP, (44 + 148) / pixelsPerClock + 41 * line);
    EXPECT_EQ(info.DEPP, 1920 / pixelsPerClock);
    EXPECT_EQ(info.DEIP, 280 / pixelsPerClock);
    EXPECT_EQ(info.DEPR, 1080);
    EXPECT_EQ(info.SyncMode, 1);
    EXPECT_EQ(info.SyncMode2, 1);
    EXPECT_EQ(info.SysClock, 148.5 / pixelsPerClock);
}

} // namespace

TEST_F(StandardTimings, GeneratorFillsItsValuesAndForgetsTheModeWhenOneIsEdited) {
    parallel::ParallelTimingGeneratorDlg dialog(ui, QStringLiteral("ParaTimer"));
    dialog.m_clocks = {74.25, 148.5};
    dialog.m_pixelFormat = parallel::ParallelTimingGeneratorDlg::kRgb888;
    dialog.LoadControls();
    chooseNext(TimingStandard::Dmt, "1920x1080@60");
    dialog.StandardTimingButton()->click();
    ASSERT_TRUE(dialog.m_standard);
    EXPECT_EQ(dialog.m_standard->code, 0x52);
    EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("1920"));
    EXPECT_EQ(dialog.HeightEdit()->text(), QStringLiteral("1080"));
    EXPECT_EQ(dialog.FrameRateEdit()->text(), QStringLiteral("60"));
    EXPECT_EQ(dialog.VBlankEdit()->text(), QStringLiteral("11000")); // 5 lines of 2200 clocks
    EXPECT_EQ(dialog.ClockList()->currentText(), QStringLiteral("148.500000 MHz"));
    EXPECT_EQ(dialog.BitWidthList()->currentText(), QStringLiteral("24 bit")); // one RGB888 pixel per clock
    EXPECT_TRUE(dialog.StandardTimingLabel()->text().contains(QStringLiteral("DMT 1920x1080@60")));

    // The chooser opens on the mode chosen last; cancelling it keeps that mode.
    ui.dialogHandlers.push_back([](QDialog& d) {
        EXPECT_EQ(dynamic_cast<StandardTimingDlg&>(d).ModeList()->currentText(),
                  QStringLiteral("1920x1080@60"));
        d.reject();
    });
    dialog.StandardTimingButton()->click();
    EXPECT_TRUE(dialog.m_standard);

    // A typed value is the user's own timing again.
    dialog.HeightEdit()->setFocus();
    dialog.HeightEdit()->selectAll();
    QTest::keyClicks(dialog.HeightEdit(), QStringLiteral("1000"));
    EXPECT_FALSE(dialog.m_standard);
    EXPECT_TRUE(dialog.StandardTimingLabel()->text().contains(QStringLiteral("none")));
}

TEST_F(StandardTimings, AdvancePageTakesTheModesOwnTimingExactly) {
    QStringList lines = clockTableLines();
    lines << QStringLiteral("VCLK2_VAL=36,1,33,40,4"); // 148.5 MHz exactly
    LoadedContext loaded(files.write(QStringLiteral("timing.tqx"), lines), -1, ui);
    auto page = show<parallel::SettingAdvDlg>(loaded, parallel::ParallelVariant{false});
    const auto pick = [this](int bitWidth) {
        ui.dialogHandlers.push_back([this, bitWidth](QDialog& d) {
            auto& dialog = dynamic_cast<parallel::ParallelTimingGeneratorDlg&>(d);
            dialog.PixelFormatList()->setCurrentIndex(parallel::ParallelTimingGeneratorDlg::kYuv422);
            chooseNext(TimingStandard::Cta, "1920x1080@60");
            dialog.StandardTimingButton()->click();
            if (bitWidth >= 0)
                dialog.BitWidthList()->setCurrentIndex(bitWidth);
            dialog.accept();
        });
    };
    // 8-bit output would carry a 16-bit pixel in two clocks: refused, and the dialog comes back.
    pick(0);
    pick(-1);
    page->OnEasyTimingGenerator();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(
        ui.messages[0].text.startsWith(QStringLiteral("A standard timing counts one pixel per clock")));
    EXPECT_EQ(ui.dialogsShown, 4); // generator, chooser, generator again, chooser
    expect1080p60(*loaded.info(), 1);
    EXPECT_EQ(loaded.info()->ClockSize, 16);
    EXPECT_EQ(loaded.info()->ColorSize, 16);
    EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->text(), QStringLiteral("60.000"));
    EXPECT_FALSE(clockWarning(*page)->isVisibleTo(page.get()));
}

TEST_F(StandardTimings, MipiPageHalvesTheLineForTwoPixelsPerClock) {
    LoadedContext loaded(files.write(QStringLiteral("mipi.tqx"), clockTableLines()), 2, ui);
    auto page = show<mipi::SettingMIPIAdvDlg>(loaded, mipi::MipiVariant{});
    const struct {
        int item;
        int pixelsPerClock;
        int32_t format;
    } cases[] = {{0, 2, 0}, {1, 1, 1}}; // "YUV4:2:2 8bit" (74.25 MHz), "RGB888" (148.5 MHz)
    for (const auto& c : cases) {
        ui.dialogHandlers.push_back([this, c](QDialog& d) {
            auto& dialog = dynamic_cast<mipi::MIPITimingGeneratorDlg&>(d);
            dialog.PixelFormatList()->setCurrentIndex(c.item);
            chooseNext(TimingStandard::Dmt, "1920x1080@60");
            dialog.StandardTimingButton()->click();
            dialog.accept();
        });
        page->OnEasyTimingGenerator();
        expect1080p60(*loaded.info(), c.pixelsPerClock);
        EXPECT_EQ(loaded.info()->MIPIPixelFormat, c.format);
        EXPECT_EQ(loaded.info()->FrmWidth, 2200 / c.pixelsPerClock);
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();

    // 1366 x 768 has odd horizontal counts: two pixels per clock cannot carry it.
    ui.dialogHandlers.push_back([this](QDialog& d) {
        auto& dialog = dynamic_cast<mipi::MIPITimingGeneratorDlg&>(d);
        dialog.PixelFormatList()->setCurrentIndex(0);
        chooseNext(TimingStandard::Dmt, "1366x768@60");
        dialog.StandardTimingButton()->click();
        dialog.accept();
    });
    page->OnEasyTimingGenerator();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("odd number of pixels")));
    expect1080p60(*loaded.info(), 1); // unchanged
}

TEST_F(StandardTimings, UnlistedClockLeavesTheListEmptyWithAWarning) {
    // 1280 x 1024 at 60 Hz needs 108 MHz, which the test file's tables do not list.
    LoadedContext loaded(files.write(QStringLiteral("timing.tqx"), clockTableLines()), -1, ui);
    auto page = show<parallel::SettingAdvDlg>(loaded, parallel::ParallelVariant{false});
    ui.dialogHandlers.push_back([this](QDialog& d) {
        auto& dialog = dynamic_cast<parallel::ParallelTimingGeneratorDlg&>(d);
        dialog.PixelFormatList()->setCurrentIndex(parallel::ParallelTimingGeneratorDlg::kRgb888);
        chooseNext(TimingStandard::Dmt, "1280x1024@60");
        dialog.StandardTimingButton()->click();
        dialog.accept();
    });
    page->OnEasyTimingGenerator();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0].text,
        QStringLiteral("The standard timing needs a pixel clock of 108 MHz, which the clock table (VCLK) of "
                       "the timing file does not list.\n\"Video Clock (SDR rate)\" is left empty and would "
                       "be stored as 0: add the clock to the table, or choose another one before applying."));
    EXPECT_EQ(loaded.info()->DEPP, 1280);
    EXPECT_EQ(loaded.info()->SysClock, 0.0);
}

TEST_F(StandardTimings, OutputBoxesShowTheClockTheBoardMakes) {
    // "VCLK" lists 148.5 (exact) and 74.25 with values that make 74.0 MHz (-0.34 %); 173 is not listed,
    // so the TQX-03 gets the fallback values and makes 5.52 MHz.
    const QStringList lines = {QStringLiteral("VCLK0=148.5"), QStringLiteral("VCLK0_VAL=36,1,33,40,4"),
                               QStringLiteral("VCLK1=74.25")};
    const struct {
        const char* clock;
        const char* values; // a "VCLK1_VAL" override, or null
        const char* warning;
        const char* tooltip;
    } cases[] = {
        {"148.5", nullptr, "", "Board clock 148.5 MHz (VCLK entry 36,1,33,40,4): 60.000 fps"},
        {"74.25", "37,1,1,1,10", "Board: 74 MHz, 29.899 fps (-0.34 %)",
         "Board clock 74 MHz (VCLK entry 37,1,1,1,10): 29.899 fps"},
        {"173", nullptr, "Board: 5.52083 MHz, 2.231 fps (-96.81 %)",
         "Board clock 5.520833333 MHz (not in the VCLK table, fallback 53,24,1,0,8): 2.231 fps"},
    };
    for (const auto& c : cases) {
        QStringList file = lines;
        file << QStringLiteral("SysClock=%1").arg(QLatin1String(c.clock)) << QStringLiteral("VSSP=11000")
             << QStringLiteral("VSPP=2464000") << QStringLiteral("HSPP=2156") << QStringLiteral("HSIP=44");
        if (c.values != nullptr)
            file << QStringLiteral("VCLK1_VAL=%1").arg(QLatin1String(c.values));
        LoadedContext loaded(files.write(QStringLiteral("timing.tqx"), file), -1, ui);
        auto page = show<parallel::SettingAdvDlg>(loaded, parallel::ParallelVariant{false});
        QLabel* warning = clockWarning(*page);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->text().toStdString(), c.warning) << c.clock;
        EXPECT_EQ(warning->isVisibleTo(page.get()), *c.warning != '\0') << c.clock;
        EXPECT_EQ(edit(*page, TimingBlock::IDC_FPS)->toolTip().toStdString(), c.tooltip) << c.clock;
    }
}

#ifdef TQX_TOOL_EXE
TEST_F(StandardTimings, FilesMadeByTheToolOpenInTheEditorsUnchanged) {
    // `tqx timing new` writes the Standard page's fields and the ten values that page derives from them:
    // showing the page and recalculating gives back the same values, and MipiTimer shows them as they are.
    const QString file = files.path(QStringLiteral("rb.tqx"));
    const std::string command = std::string("'") + TQX_TOOL_EXE + "' timing new '" + file.toStdString() +
                                "' --mode 1920x1080@60 --standard cvt-rb >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    LoadedContext loaded(file, 3, ui);
    const sTQXSettingInfo2 made = *loaded.info();
    EXPECT_EQ(made.SysClock, 138.5);
    EXPECT_EQ(made.TAB, 1);
    auto standardPage = show<parallel::SettingStdDlg>(loaded, parallel::ParallelVariant{false});
    EXPECT_EQ(edit(*standardPage, parallel::SettingStdDlg::IDC_HFP)->text(), QStringLiteral("48"));
    EXPECT_EQ(edit(*standardPage, parallel::SettingStdDlg::IDC_HSYNC_WIDTH)->text(), QStringLiteral("32"));
    EXPECT_EQ(list(*standardPage, parallel::SettingStdDlg::IDC_CLOCK)->currentText(),
              QStringLiteral("138.500000"));
    standardPage->EnableRecalc(true);
    ASSERT_EQ(standardPage->Recalculate(), 1);
    const sTQXSettingInfo2& derived = *loaded.info();
    for (const auto field :
         {&sTQXSettingInfo2::VSSP, &sTQXSettingInfo2::VSPP, &sTQXSettingInfo2::HSSP, &sTQXSettingInfo2::HSPP,
          &sTQXSettingInfo2::HSPR, &sTQXSettingInfo2::HSIP, &sTQXSettingInfo2::DESP, &sTQXSettingInfo2::DEIP,
          &sTQXSettingInfo2::DEPP, &sTQXSettingInfo2::DEPR, &sTQXSettingInfo2::FrmWidth,
          &sTQXSettingInfo2::FrmHeight})
        EXPECT_EQ(derived.*field, made.*field);
    EXPECT_EQ(edit(*standardPage, parallel::SettingStdDlg::IDC_FPS)->text(), QStringLiteral("59.934"));
    EXPECT_FALSE(clockWarning(*standardPage)->isVisibleTo(standardPage.get()));

    LoadedContext mipiLoaded(file, 2, ui);
    auto mipiPage = show<mipi::SettingMIPIAdvDlg>(mipiLoaded, mipi::MipiVariant{});
    EXPECT_EQ(edit(*mipiPage, TimingBlock::IDC_VSSP)->text(), QString::number(made.VSSP));
    EXPECT_EQ(edit(*mipiPage, TimingBlock::IDC_DESP)->text(), QString::number(made.DESP));
    EXPECT_EQ(list(*mipiPage, mipi::SettingMIPIAdvDlg::IDC_CLOCK)->currentText(),
              QStringLiteral("138.500000"));
}
#endif
