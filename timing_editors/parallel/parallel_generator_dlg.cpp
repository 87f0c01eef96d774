// ParallelTimingGeneratorDlg: "Parallel Easy Timing Generator".
#include "parallel_generator_dlg.h"

#include "tqx/editors/field_binding.h"
#include "tqx/editors/page_form.h"
#include "tqx/editors/text_form.h"

#include <QComboBox>

namespace tqx::editors::parallel {

// The pixel format items are in the order of PixelFormat: 0 is YUV4:2:2, 1 is RGB888.
ParallelTimingGeneratorDlg::ParallelTimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent)
    : TimingGeneratorDlg(ui, caption, QStringLiteral("Parallel Easy Timing Generator"),
                         {QStringLiteral("YUV4:2:2 8bit"), QStringLiteral("RGB888")}, parent),
      bitWidth_(new TqxComboBox(this)), clock_(new TqxComboBox(this)) {
    // Item i stands for 8 × (i + 1) bits; computeGenerator turns m_bitWidth back into bits the
    // same way.
    bitWidth_->addItems({QStringLiteral("8 bit"), QStringLiteral("16 bit"), QStringLiteral("24 bit"),
                         QStringLiteral("32 bit")});
    SetControlId(bitWidth_, IDC_BIT_WIDTH);
    SetControlId(clock_, IDC_CLOCK);

    // The rows are laid out in the order they are added here.
    AddResolutionRows();
    AddListRow(QStringLiteral("Output Bit Width:"), bitWidth_);
    AddListRow(QStringLiteral("Pixel Clock(PCK):"), clock_);
    AddRateRows(QStringLiteral("xPCK"));
    AddStandardTimingRow();
    AddButtonRow();
    // Another clock than the mode's is not that mode any more.
    connect(clock_, &QComboBox::activated, this, [this] { ForgetStandardTiming(); });
}

// The base class applies the mode first; then the pixel clock is matched. Equality is exact on
// doubles, and a later match wins. For example, clocks {74.25, 148.5} and a 148.5 MHz mode give
// item 1. When nothing matches, -1 is passed.
void ParallelTimingGeneratorDlg::ApplyStandardTiming(const timing::VideoTiming& timing) {
    TimingGeneratorDlg::ApplyStandardTiming(timing);
    int clockItem = -1;
    for (size_t i = 0; i < m_clocks.size(); ++i) {
        if (m_clocks[i] == timing.pixelClockMHz()) {
            clockItem = static_cast<int>(i);
        }
    }
    selectItemByIndex(clock_, clockItem);
    // One pixel per clock: 16 bit for YUV4:2:2, 24 bit for RGB888.
    selectItemByIndex(bitWidth_, PixelFormatList()->currentIndex() == kRgb888 ? 2 : 1);
}

void ParallelTimingGeneratorDlg::LoadControls() {
    TimingGeneratorDlg::LoadControls();
    selectItemByIndex(bitWidth_, m_bitWidth);
    QStringList texts;
    for (const double clock : m_clocks) {
        texts << formatReal("%0.6f MHz", clock);
    }
    clock_->clear();
    clock_->addItems(texts);
    selectItemByIndex(clock_, m_clock);
}

// When the base class refuses, this class's fields keep their previous values. A list with nothing
// selected stores -1.
bool ParallelTimingGeneratorDlg::SaveControls() {
    if (!TimingGeneratorDlg::SaveControls()) {
        return false;
    }
    m_bitWidth = bitWidth_->currentIndex();
    m_clock = clock_->currentIndex();
    return true;
}

} // namespace tqx::editors::parallel
