// Control groups of the pages that edit the ten timing values directly (the parallel Advance page and
// the MIPI, TQX-06 and DSI pages): "Active Video Setting", "Output information", "Video Timing Setting",
// "External Sync Mode" and "Byte Swap".
#pragma once

#include "tqx/editors/field_binding.h"
#include "tqx/editors/output_boxes.h"
#include "tqx/editors/page_form.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace tqx::editors {

class TabDialog;

class TimingBlock {
public:
    enum : int {
        IDC_WIDTH = 1057,
        IDC_HEIGHT = 1058,
        IDC_FRAME_WIDTH = 1062,
        IDC_FRAME_HEIGHT = 1063,
        IDC_FPS = 1064,
        IDC_VSSP = 1203,
        IDC_VSPP = 1204,
        IDC_HSSP = 1205,
        IDC_HSPP = 1206,
        IDC_HSIP = 1207,
        IDC_HSPR = 1208,
        IDC_DESP = 1209,
        IDC_DEPP = 1210,
        IDC_DEIP = 1211,
        IDC_DEPR = 1212,
        IDC_EXT_MODE = 1128,
        IDC_EXT_POLARITY = 1129,
        IDC_EXT_STRETCH = 1130,
        IDC_BYTE_SWAP = 1131,
    };

    // Builds the "Active Video Setting", "Output information" and "Video Timing Setting" groups and binds
    // PicWidth/PicHeight, FrmWidth/FrmHeight and the ten timing values.
    TimingBlock(TabDialog* page, BindingSet& bindings);

    FormGroup& ActiveGroup() { return active_; }
    FormGroup& OutputGroup() { return outputGroup_; }
    // The timing group, also for the page's own rows below the ten edits.
    FormGroup& TimingGroup() { return timing_; }

    QLineEdit* DeppEdit() const { return depp_; }
    QLineEdit* DeprEdit() const { return depr_; }

    // Live recalculation: text changes of "Width", "Height" and the timing edits other than "DEPP" and
    // "DEPR" run recalc; a change of "DEPP" ("DEPR") runs recalc and then copies its number into
    // "Width" ("Height"), which in turn recalculates.
    void ConnectRecalc(const std::function<void()>& recalc);

    // What the change handlers of "DEPP" and "DEPR" leave behind while a page is being filled: "Width"
    // and "Height" show the DEPP and DEPR numbers. Emits no change notifications.
    void CopyDeToActive();

    // Fills the ten timing edits from the record (no change notifications).
    void ShowTimingEdits(const sTQXSettingInfo2& info) const { timingEdits_.showAll(info); }

    // "Frame Width", "Frame Height" and "FPS".
    const OutputBoxes& Output() const { return output_; }
    // The text of "FPS" read as a number.
    double FpsText() const;

private:
    TabDialog* page_;
    FormGroup active_;
    FormGroup outputGroup_;
    FormGroup timing_;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    OutputBoxes output_;
    QLineEdit* depp_ = nullptr;
    QLineEdit* depr_ = nullptr;
    BindingSet timingEdits_;
};

// "External Sync Mode": "Mode:", "Polarity:" and "Stretch:" bound to ExtSyncMode.
FormGroup addExtSyncGroup(TabDialog* page, BindingSet& bindings);
// "Byte Swap": the four byte orders bound to ByteSwap (4 or more selects the first; none stores 0).
FormGroup addByteSwapGroup(TabDialog* page, BindingSet& bindings, bool rwp01);

// Frame rate of a clock and a frame period in clocks: 0 when either is 0.
double frameRate(double clockMHz, int32_t clocksPerFrame);

} // namespace tqx::editors
