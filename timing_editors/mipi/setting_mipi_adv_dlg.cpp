// SettingMIPIAdvDlg: the MIPI CSI-2 page of MipiTimer and Tqx06Timer.
#include "setting_mipi_adv_dlg.h"

#include "mipi_generator_dlg.h"
#include "mipi_timing.h"

#include "tqx/editors/clock_list.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/int_math.h"
#include "tqx/editors/standard_timing_dlg.h"
#include "tqx/editors/standard_timing_values.h"
#include "tqx/editors/text_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace tqx::editors::mipi {

SettingMIPIAdvDlg::SettingMIPIAdvDlg(const EditorContext& context, MipiVariant variant, QWidget* parent)
    : TimingValuesPage(context, FillRate::PixelClock, parent) {
    using S = sTQXSettingInfo2;
    TimingBlock& timing = AddTimingBlock();
    clockList_ =
        timing.TimingGroup().List(IDC_CLOCK, QStringLiteral("Parallel PCLK"), {}, QStringLiteral("MHz"));
    bindings_.realText(clockList_, &S::SysClock, "%lf", 0.0);

    FormGroup link(this, QStringLiteral("MIPI CSI-2 Setting"));
    pixelFormat_ = link.List(IDC_PIXEL_FORMAT, QStringLiteral("Pixel Format:"), pixelFormatItems());
    // A value that no item shows (a raw data-type override, bit 8 set) leaves the list without a
    // selection, so that a store keeps the value instead of writing the item still shown from before.
    bindings_.mapped(pixelFormat_, &S::MIPIPixelFormat, {0, 1, 2, 3, 6, 4, 7, 8}, [](int32_t value) {
        const int item = itemOfPixelFormat(value);
        return item == -2 ? -1 : item;
    });
    // The pixel-format item also sets the parallel bus widths.
    bindings_.custom(
        {[](const sTQXSettingInfo2&) {},
         [list = pixelFormat_](sTQXSettingInfo2& info) { busWidthsOfItem(list->currentIndex(), info); }});
    dataRate_ = link.List(IDC_DATA_RATE, QStringLiteral("Data Rate:"), {}, QStringLiteral("Mbps"));
    bindings_.realText(dataRate_, &S::MIPIDataRate, "%.3f", 800.0);
    bindings_.index(
        link.List(IDC_LANE_COUNT, QStringLiteral("Lane Count:"),
                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                  QStringLiteral("Lane")),
        &S::MIPILaneCount, NoSelection::MinusOne);
    if (variant.virtualChannel) {
        bindings_.index(
            link.List(IDC_VIRTUAL_CHANNEL, QStringLiteral("VC:"),
                      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
            &S::VirtualChannel, NoSelection::Keep);
    }
    // The check state is what the page stores: 1 ticked, 0 unticked.
    bindings_.check(link.Check(IDC_CONTINUOUS_CLOCK, QStringLiteral("Continuous Clock")),
                    &S::MIPIContinuousClock, false);

    FormGroup extSync = addExtSyncGroup(this, bindings_);
    FormGroup byteSwap = addByteSwapGroup(this, bindings_, false);
    FormGroup tools(this, QString());
    QPushButton* generator = tools.Button(IDC_GENERATOR, QStringLiteral("Easy Timing Generator..."));

    // The output boxes sit below the link settings, which keeps the two columns about equally tall.
    layOutColumns(this, {{&timing.ActiveGroup(), &timing.TimingGroup()},
                         {&link, &timing.OutputGroup(), &extSync, &byteSwap, &tools}});

    // The link settings, external sync and byte swap do not recalculate; the next store reads them.
    RecalcOnChange({clockList_});
    connect(generator, &QPushButton::clicked, this, &SettingMIPIAdvDlg::OnEasyTimingGenerator);
}

void SettingMIPIAdvDlg::RefillLists() {
    refillList(clockList_, clockTexts(readPclkTable(Context().timingFile, ePCLKRegisterType_VCLKM), "%lf"));
    refillList(dataRate_, clockTexts(readTxTable(Context().timingFile), "%.3f"));
}

void SettingMIPIAdvDlg::OnEasyTimingGenerator() {
    MIPITimingGeneratorDlg dialog(*Context().ui, Context().messageCaption, this);
    const int item = pixelFormat_->currentIndex();
    const int32_t depp = parseDecimal(Timing().DeppEdit()->text());
    dialog.m_pixelFormat = item;
    dialog.m_width = isOnePixelPerClock(item) ? depp : mul32(depp, 2);
    dialog.m_height = parseDecimal(Timing().DeprEdit()->text());
    dialog.m_frameRate = Timing().FpsText();
    dialog.m_vBlank = parseDecimal(ControlAs<QLineEdit>(TimingBlock::IDC_VSSP)->text());
    dialog.m_separate = parseDecimal(ControlAs<QLineEdit>(TimingBlock::IDC_HSPP)->text()) != depp;
    dialog.LoadControls();
    if (Context().ui->exec(dialog) != QDialog::Accepted) {
        return;
    }

    if (dialog.m_standard) {
        ApplyStandardTiming(dialog);
        return;
    }
    GeneratorInput input;
    input.width = dialog.m_width;
    input.height = dialog.m_height;
    input.frameRate = dialog.m_frameRate;
    input.vBlank = dialog.m_vBlank;
    input.item = dialog.m_pixelFormat;
    input.separateHsDe = dialog.m_separate;
    selectItemByIndex(pixelFormat_, input.item);
    const GeneratorResult result = computeGenerator(input);
    if (!result.ok) {
        Context().ui->message(this, QMessageBox::Critical, QStringLiteral("Error"),
                              QStringLiteral("Error: Input FPS too fast."));
        return;
    }
    // The generator plans for 148.5 MHz; it selects that clock and the store reads it from the list.
    selectItemByText(clockList_, formatReal("%lf", kGeneratorClockMHz));
    applyGenerator(input, result, *m_pInfo);
    ShowGenerated();
    // Without that clock in the table the list is left empty, which stores a pixel clock of 0 beside a
    // timing made for 148.5 MHz: the user is told instead of finding out on the board.
    if (clockList_->currentIndex() < 0) {
        Context().ui->message(
            this, QMessageBox::Warning, Context().messageCaption,
            QStringLiteral("The timing was computed for a pixel clock of 148.5 MHz, which the clock table "
                           "(VCLKM) of the timing file does not list.\n"
                           "\"Parallel PCLK\" is left empty and would be stored as 0: choose the pixel "
                           "clock before applying."));
    }
}

void SettingMIPIAdvDlg::ApplyStandardTiming(const MIPITimingGeneratorDlg& dialog) {
    const int item = dialog.m_pixelFormat;
    if (item < 0) {
        Context().ui->message(this, QMessageBox::Warning, Context().messageCaption,
                              QStringLiteral("Choose the pixel format the standard timing is sent in."));
        return;
    }
    // Formats that pack two pixels into a clock run the line and the clock at half the pixel counts.
    const int pixelsPerClock = isOnePixelPerClock(item) ? 1 : 2;
    if (!writeStandardTimingValues(*dialog.m_standard, pixelsPerClock, *m_pInfo)) {
        Context().ui->message(
            this, QMessageBox::Warning, Context().messageCaption,
            QStringLiteral("The line of this standard timing has an odd number of pixels, which "
                           "a format with two pixels per clock cannot carry: choose RGB888, "
                           "Raw20 or Raw8(8bpp)."));
        return;
    }
    m_pInfo->MIPIPixelFormat = pixelFormatOfItem(item);
    const double clockMHz = m_pInfo->SysClock; // the store below reads 0 when the list lacks it
    ShowGenerated([this] { bindings_.showAll(*m_pInfo); });
    warnIfClockUnlisted(this, *Context().ui, Context().messageCaption, *clockList_, clockMHz,
                        QStringLiteral("VCLKM"), QStringLiteral("Parallel PCLK"));
}

} // namespace tqx::editors::mipi
