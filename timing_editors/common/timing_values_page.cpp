// TimingValuesPage: the base of the pages that edit the ten timing values directly.
#include "tqx/editors/timing_values_page.h"

#include "tqx/editors/int_math.h"

#include <TQX09USB30/TQXSettingHelper.h>

namespace tqx::editors {

TimingValuesPage::TimingValuesPage(const EditorContext& context, FillRate fillRate, QWidget* parent)
    : TimingPage(context, parent), fillRate_(fillRate) {}

TimingValuesPage::~TimingValuesPage() = default;

// Replaces any earlier block and points the page's output at the block's own output display. This
// must run before the page is filled, because ShowControls uses timing_.
TimingBlock& TimingValuesPage::AddTimingBlock() {
    timing_ = std::make_unique<TimingBlock>(this, bindings_);
    output_ = timing_->Output();
    timing_->ConnectRecalc([this] { Recalculate(); });
    return *timing_;
}

int TimingValuesPage::UpdateDerived() {
    ShowRecordOutput();
    return 1;
}

void TimingValuesPage::FillControls() {
    ShowControls();
    ShowFrameValues();
}

// Frame width is HSIP plus HSPP, and height is VSPP plus VSSP. For example, an HSIP of 1920 and an
// HSPP of 280 give a width of 2200.
void TimingValuesPage::DeriveFrameSize(sTQXSettingInfo2& info) {
    info.FrmWidth = add32(info.HSIP, info.HSPP);
    info.FrmHeight = add32(info.VSPP, info.VSSP);
}

void TimingValuesPage::ShowControls() {
    // The bindings are shown first; only then are the DE values copied to the active edits and the
    // derived values refreshed.
    bindings_.showAll(*m_pInfo);
    timing_->CopyDeToActive();
    UpdateDerived();
}

void TimingValuesPage::ShowFrameValues() {
    // With Library, the setting helper gives the rate. Otherwise the rate comes from SysClock and
    // the frame height, VSSP plus VSPP.
    const double rate = fillRate_ == FillRate::Library
                            ? CTQXSettingHelper::CalculateFPS(m_pInfo)
                            : frameRate(m_pInfo->SysClock, add32(m_pInfo->VSSP, m_pInfo->VSPP));
    ShowOutput(add32(m_pInfo->HSIP, m_pInfo->HSPP), add32(m_pInfo->VSPP, m_pInfo->VSSP), rate);
}

void TimingValuesPage::ShowGenerated(const std::function<void()>& fillEdits) {
    // Recalculation is off while the edits are filled, so each setText does not recalculate. The
    // earlier state is then restored and one Recalculate follows; that call does nothing if
    // recalculation was already off.
    const bool wasEnabled = m_recalcEnabled;
    EnableRecalc(false);
    if (fillEdits) {
        fillEdits();
    }
    timing_->ShowTimingEdits(*m_pInfo);
    timing_->CopyDeToActive();
    EnableRecalc(wasEnabled);
    Recalculate();
}

} // namespace tqx::editors
