// SettingAdvDlg: the "Advance" page of the parallel editor.
#include "setting_adv_dlg.h"

#include "parallel_generator_dlg.h"
#include "parallel_groups.h"
#include "parallel_timing.h"

#include "tqx/editors/clock_list.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/int_math.h"
#include "tqx/editors/page_form.h"
#include "tqx/editors/standard_timing_dlg.h"
#include "tqx/editors/standard_timing_values.h"
#include "tqx/editors/text_form.h"

#include <QLineEdit>
#include <QPushButton>

namespace tqx::editors::parallel {

SettingAdvDlg::SettingAdvDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent)
    : TimingValuesPage(context, FillRate::Library, parent), variant_(variant) {
    using S = sTQXSettingInfo2;
    // The polarity, clock, bit-size and sync-code groups are shared with the other pages through
    // parallel_groups.
    FormGroup polarity = addSyncPolarityGroup(this, bindings_, IDC_VSYNC, IDC_HSYNC);

    FormGroup vblankGroup(this, QStringLiteral("V-Blank Setting"));
    bindings_.hex(vblankGroup.Edit(IDC_BLANK_CODE, QStringLiteral("Blanking Code"), QStringLiteral("Hex")),
                  &S::BlankCode);

    FormGroup clock(this, QStringLiteral("Video Clock Setting"));
    // Starts empty; RefillLists fills it from the variant's clock table.
    clockList_ = addVideoClockRows(clock, bindings_, IDC_DCK_MODE, IDC_CLOCK);

    FormGroup pixel(this, QStringLiteral("Pixel Setting"));
    const BitSizeLists bits = addBitSizeRows(pixel, bindings_, IDC_CLOCK_BITS, IDC_PIXEL_BITS, QString());
    clockBits_ = bits.clockBits;
    pixelBits_ = bits.pixelBits;
    bindings_.index(pixel.List(IDC_8BIT_MODE, QStringLiteral("8bit Output Mode"),
                               {QStringLiteral("D0-D7"), QStringLiteral("D8-D15")}),
                    &S::EightBitOutMode, NoSelection::MinusOne);

    // The timing block must exist before layOutColumns, which places its output, timing and active
    // groups.
    TimingBlock& timing = AddTimingBlock();
    FormGroup byteSwap = addByteSwapGroup(this, bindings_, variant.rwp01);
    FormGroup syncCode = addSyncCodeGroup(
        this, bindings_,
        {IDC_SAV_EAV, {IDC_EAV1, IDC_EAV2, IDC_EAV3, IDC_EAV4}, {IDC_SAV1, IDC_SAV2, IDC_SAV3, IDC_SAV4}});
    FormGroup extSync = addExtSyncGroup(this, bindings_);
    FormGroup tools(this, QString());
    QPushButton* generator = tools.Button(IDC_GENERATOR, QStringLiteral("Easy Timing Generator..."));

    // The page is laid out in three columns: settings, timing values, and extras.
    layOutColumns(this, {{&polarity, &vblankGroup, &clock, &pixel, &timing.OutputGroup()},
                         {&timing.TimingGroup(), &timing.ActiveGroup()},
                         {&byteSwap, &syncCode, &extSync, &tools}});

    // A clock change recalculates in both programs; only the bit-size lists differ below.
    RecalcOnChange({clockList_});
    for (TqxComboBox* list : {clockBits_, pixelBits_}) {
        if (variant.rwp01) {
            RecalcOnChange({list});
        } else {
            // ParaTimer recalculates when the drop-down closes, not on every selection change.
            connect(list, &TqxComboBox::closedUp, this, [this] { Recalculate(); });
        }
    }
    connect(generator, &QPushButton::clicked, this, &SettingAdvDlg::OnEasyTimingGenerator);
}

// Uses the same source and "%lf" text as DerivedTimingPage, so the texts match selectItemByText in
// ApplyGenerator.
void SettingAdvDlg::RefillLists() {
    refillList(clockList_, clockTexts(readPclkTable(Context().timingFile, variant_.clockTable()), "%lf"));
}

// Pixel bits of 24 mean RGB888; anything else means YUV. The clamp to 8 keeps the width division
// nonzero. For example, DEPP 3840 on an 8-bit clock with 16-bit pixels gives a width of 3840 × 8 /
// 16 = 1920. A clock size of 16 gives m_bitWidth 1, and no selection gives -1.
void SettingAdvDlg::PrefillGenerator(ParallelTimingGeneratorDlg& dialog) const {
    int32_t pixelBits = pixelBits_->currentIndex() >= 0 ? parseDecimal(pixelBits_->currentText()) : 0;
    dialog.m_pixelFormat =
        pixelBits == 24 ? ParallelTimingGeneratorDlg::kRgb888 : ParallelTimingGeneratorDlg::kYuv422;
    if (pixelBits < 8) {
        pixelBits = 8;
    }
    const int32_t clockBits = clockBits_->currentIndex() >= 0 ? parseDecimal(clockBits_->currentText()) : 0;
    dialog.m_bitWidth = clockBits / 8 - 1;
    // m_clocks is appended to; the dialog is new for each command, so the list starts empty.
    for (int i = 0; i < clockList_->count(); ++i) {
        dialog.m_clocks.push_back(parseReal(clockList_->itemText(i)));
    }
    dialog.m_clock = clockList_->currentIndex();
    dialog.m_width = div32(mul32(parseDecimal(Timing().DeppEdit()->text()), clockBits), pixelBits);
    dialog.m_height = parseDecimal(Timing().DeprEdit()->text());
    dialog.m_frameRate = Timing().FpsText();
    // The V-blank is read from the VSSP edit as displayed, not from the record.
    dialog.m_vBlank = parseDecimal(ControlAs<QLineEdit>(TimingBlock::IDC_VSSP)->text());
}

// The bus must carry one pixel per clock. Index 1 (16 bit) with YUV passes; index 2 (24 bit) with
// YUV is refused. m_bitWidth -1 gives clockBits 0 and is refused as well.
bool SettingAdvDlg::ApplyStandardTiming(const ParallelTimingGeneratorDlg& dialog) {
    const int32_t clockBits = 8 * (dialog.m_bitWidth + 1);
    const int32_t pixelBits = dialog.m_pixelFormat == ParallelTimingGeneratorDlg::kRgb888 ? 24 : 16;
    if (dialog.m_bitWidth < 0 || clockBits != pixelBits) {
        Context().ui->message(
            this, QMessageBox::Warning, Context().messageCaption,
            QStringLiteral("A standard timing counts one pixel per clock: choose the output bit "
                           "width of the pixel format (16 bit for YUV4:2:2 8bit, 24 bit for "
                           "RGB888)."));
        return false;
    }
    // The bus widths are set in the record before the mode's values are written.
    m_pInfo->ClockSize = clockBits;
    m_pInfo->ColorSize = pixelBits;
    writeStandardTimingValues(*dialog.m_standard, 1, *m_pInfo);
    const double clockMHz = m_pInfo->SysClock; // the store below reads 0 when the list lacks it
    // Every control from the record (polarities, bus widths, the clock), then one recalculation.
    ShowGenerated([this] { bindings_.showAll(*m_pInfo); });
    // Names the table that the variant lists, so the message matches the list shown.
    warnIfClockUnlisted(this, *Context().ui, Context().messageCaption, *clockList_, clockMHz,
                        variant_.clockTable() == ePCLKRegisterType_VCLK ? QStringLiteral("VCLK")
                                                                        : QStringLiteral("VCLKM"),
                        QStringLiteral("Video Clock (SDR rate)"));
    return true;
}

// A mode chosen with "Standard timing..." takes the exact path; otherwise the generator computes
// from the entered values.
bool SettingAdvDlg::ApplyGenerator(const ParallelTimingGeneratorDlg& dialog) {
    if (dialog.m_standard) {
        return ApplyStandardTiming(dialog);
    }
    GeneratorInput input;
    input.width = dialog.m_width;
    input.height = dialog.m_height;
    input.frameRate = dialog.m_frameRate;
    input.vBlank = dialog.m_vBlank;
    input.bitWidthIndex = dialog.m_bitWidth;
    input.rgb888 = dialog.m_pixelFormat == ParallelTimingGeneratorDlg::kRgb888;
    // Without a clock list (or without a chosen clock) the generator works with 148.5 MHz.
    const bool haveClock =
        dialog.m_clock >= 0 && static_cast<size_t>(dialog.m_clock) < dialog.m_clocks.size();
    input.clockMHz = haveClock ? dialog.m_clocks[static_cast<size_t>(dialog.m_clock)] : 148.5;

    const GeneratorResult result = computeGenerator(input);
    // The lists are updated before the ok check, so the page keeps the chosen bus widths and clock
    // even when the timing is refused.
    selectItemByText(clockBits_, formatDecimal(result.clockBits));
    selectItemByText(pixelBits_, formatDecimal(result.pixelBits));
    selectItemByIndex(clockList_, dialog.m_clock);
    if (!result.ok) {
        Context().ui->message(this, QMessageBox::Critical, QStringLiteral("Error"),
                              QStringLiteral("Error: Setting FPS is too fast."));
        return false;
    }

    // Selected by text in the same "%lf" form as the list items. The 148.5 fallback is selected
    // only if the list holds it.
    selectItemByText(clockList_, formatReal("%lf", input.clockMHz));
    // Only RwpTimer recalculates here, before applyGenerator overwrites the timing values.
    if (variant_.rwp01) {
        Recalculate();
    }
    applyGenerator(input, result, *m_pInfo);
    // After the record is written, only the DEPP and DEPR edits are set explicitly, to the
    // generated depp and height.
    ShowGenerated([this, &result, &input] {
        Timing().DeppEdit()->setText(formatDecimal(result.depp));
        Timing().DeprEdit()->setText(formatDecimal(input.height));
    });
    return true;
}

void SettingAdvDlg::OnEasyTimingGenerator() {
    ParallelTimingGeneratorDlg dialog(*Context().ui, Context().messageCaption, this);
    PrefillGenerator(dialog);
    // After an impossible timing the dialog comes back with the values just entered.
    for (;;) {
        // Reloads the dialog's stored fields each round, including the clock list rebuilt from
        // m_clocks.
        dialog.LoadControls();
        // Cancelling leaves the page as it was before this round.
        if (Context().ui->exec(dialog) != QDialog::Accepted) {
            return;
        }
        // True ends the loop; false has already shown its message and reopens the dialog.
        if (ApplyGenerator(dialog)) {
            return;
        }
    }
}

} // namespace tqx::editors::parallel
