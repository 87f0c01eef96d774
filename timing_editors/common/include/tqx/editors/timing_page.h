// TimingPage: the page cycle every editor page runs. Showing refills the page's lists, fills the controls
// and sets both flags; refreshing fills again; storing reads the page's bindings into the record; live
// recalculation (with both flags on) stores, derives the frame size and shows the derived values. A
// page supplies its lists, its fill and its frame-size derivation as hooks.
#pragma once

#include "tqx/editors/field_binding.h"
#include "tqx/editors/output_boxes.h"
#include "tqx/editors/tab_dialog.h"

#include <initializer_list>

class QComboBox;
class QLineEdit;

namespace tqx::editors {

class TimingPage : public TabDialog {
    Q_OBJECT
public:
    void ShowPage() override;
    int StorePage() override;
    int RefreshPage() override;
    int Recalculate() override;
    void EnableRecalc(bool on) override { m_recalcEnabled = on; }

protected:
    using TabDialog::TabDialog;

    // Refills the lists whose items come from the timing file (on showing only).
    virtual void RefillLists() = 0;
    // Shows the record in every control and in the output boxes.
    virtual void FillControls() = 0;
    // Sets FrmWidth and FrmHeight from the fields just stored.
    virtual void DeriveFrameSize(sTQXSettingInfo2& info) = 0;

    // The record's FrmWidth, FrmHeight and the library's frame rate, in the output boxes.
    void ShowRecordOutput();
    // The output boxes, followed by the clock the board makes for the record's SysClock.
    void ShowOutput(int32_t frameWidth, int32_t frameHeight, double fps);
    // The pixel-clock table the page's clock list offers, which the board programs from.
    virtual ePCLKRegisterType PixelClockTable() const { return ePCLKRegisterType_VCLKM; }
    // Live recalculation on every text change of the edits and selection change of the lists.
    void RecalcOnChange(std::initializer_list<QLineEdit*> edits);
    void RecalcOnChange(std::initializer_list<QComboBox*> lists);

    BindingSet bindings_;
    OutputBoxes output_;
};

} // namespace tqx::editors
