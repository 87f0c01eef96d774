// DerivedTimingPage: the base of the parallel "Easy" and "Standard" pages.
#include "derived_timing_page.h"

#include "tqx/editors/clock_list.h"

#include <TQX09USB30/TQXSettingHelper.h>

namespace tqx::editors::parallel {

// Stores the variant and the three derivation functions; FillControls, UpdateDerived and
// DeriveFrameSize call them, so the Easy and Standard pages differ only in the functions they pass
// here.
DerivedTimingPage::DerivedTimingPage(const EditorContext& context, ParallelVariant variant,
                                     PageDerivation derivation, QWidget* parent)
    : TimingPage(context, parent), variant_(variant), derivation_(derivation) {}

void DerivedTimingPage::RefillLists() {
    // Rebuilt each time the lists are refilled, from the variant's table: VCLKM for RwpTimer, VCLK
    // for ParaTimer.
    refillList(clockList_, clockTexts(readPclkTable(Context().timingFile, variant_.clockTable()), "%lf"));
}

void DerivedTimingPage::FillControls() {
    // The bound controls first, then the record's own frame values, then the frame that the plain
    // fields give.
    bindings_.showAll(*m_pInfo);
    ShowRecordOutput();
    const FrameInfo frame = derivation_.shownFrame(*m_pInfo);
    ShowOutput(frame.width, frame.height, frame.fps);
}

int DerivedTimingPage::UpdateDerived() {
    // Overwrites the ten timing values. ByteSwap is cleared only for ParaTimer. The method always
    // returns 1.
    derivation_.derive(*m_pInfo, variant_.resetsByteSwap());
    ShowRecordOutput();
    return 1;
}

} // namespace tqx::editors::parallel
