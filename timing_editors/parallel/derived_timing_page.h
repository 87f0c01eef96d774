// DerivedTimingPage: the base of the parallel pages that derive all ten timing values from plain fields
// (the "Easy" and "Standard" pages). The page's derivation functions are its hooks; filling shows the
// record's own frame values, then those the plain fields give.
#pragma once

#include "parallel_timing.h"
#include "parallel_variant.h"

#include "tqx/editors/timing_page.h"

class QComboBox;

namespace tqx::editors::parallel {

// The derivation functions of one page.
struct PageDerivation {
    FrameInfo (*shownFrame)(const sTQXSettingInfo2& info);      // the output boxes on filling
    void (*frameSize)(sTQXSettingInfo2& info);                  // FrmWidth and FrmHeight on recalculating
    void (*derive)(sTQXSettingInfo2& info, bool resetByteSwap); // the ten timing values
};

class DerivedTimingPage : public TimingPage {
    Q_OBJECT
public:
    // Derives the timing values and shows the record's frame values.
    int UpdateDerived() override;

protected:
    DerivedTimingPage(const EditorContext& context, ParallelVariant variant, PageDerivation derivation,
                      QWidget* parent);

    void RefillLists() override;
    void FillControls() override;
    void DeriveFrameSize(sTQXSettingInfo2& info) override { derivation_.frameSize(info); }
    ePCLKRegisterType PixelClockTable() const override { return variant_.clockTable(); }

    // The "Video Clock (SDR rate) :" list, filled from the variant's clock table on showing.
    QComboBox* clockList_ = nullptr;

private:
    ParallelVariant variant_;
    PageDerivation derivation_;
};

} // namespace tqx::editors::parallel
