// SettingStdDlg: the "Standard" page of the parallel editor.
#include "setting_std_dlg.h"

#include "parallel_groups.h"

#include "tqx/editors/page_form.h"

#include <QLineEdit>

namespace tqx::editors::parallel {

// Creates each group, binds its edits to fields of sTQXSettingInfo2 through bindings_, lays the
// groups out in two columns and finally hooks the edits that trigger a recalculation; the base
// class receives this page's shown-frame, frame-size and derive functions.
SettingStdDlg::SettingStdDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent)
    : DerivedTimingPage(context, variant, {standardShownFrame, standardFrameSize, deriveStandard}, parent) {
    using S = sTQXSettingInfo2;
    FormGroup polarity = addSyncPolarityGroup(this, bindings_, IDC_VSYNC, IDC_HSYNC);

    FormGroup vblankGroup(this, QStringLiteral("V-Blank Setting"));
    bindings_.hex(vblankGroup.Edit(IDC_BLANK_CODE, QStringLiteral("Blanking Code"), QStringLiteral("Hex")),
                  &S::BlankCode);

    FormGroup clock(this, QStringLiteral("Video Clock Setting"));
    // The clock selector is kept in clockList_ because it is one of the controls that trigger a
    // recalculation at the end of the constructor.
    clockList_ = addVideoClockRows(clock, bindings_, IDC_DCK_MODE, IDC_CLOCK);

    FormGroup pixel(this, QStringLiteral("Pixel Setting"));
    // Only the two bit-size selectors are kept, again for the recalculation hook; this page passes
    // an empty text to the helper.
    const BitSizeLists bits = addBitSizeRows(pixel, bindings_, IDC_CLOCK_BITS, IDC_PIXEL_BITS, QString());

    FormGroup output(this, QStringLiteral("Output information"));
    // The frame width, frame height and frame rate rows, with PCLK as the unit text passed to the
    // helper.
    output_ = addOutputRows(output, bindings_, {IDC_FRAME_WIDTH, IDC_FRAME_HEIGHT, IDC_FPS},
                            QStringLiteral("PCLK"));

    FormGroup timing(this, QStringLiteral("Video Timing Setting"));
    QLineEdit* vfp = timing.Edit(IDC_VFP, QStringLiteral("VFP"), QStringLiteral("Line"));
    QLineEdit* vsync = timing.Edit(IDC_VSYNC_WIDTH, QStringLiteral("VSYNC"), QStringLiteral("Line"));
    QLineEdit* vbp = timing.Edit(IDC_VBP, QStringLiteral("VBP"), QStringLiteral("Line"));
    QLineEdit* hfp = timing.Edit(IDC_HFP, QStringLiteral("HFP"), QStringLiteral("PCLK"));
    QLineEdit* hsync = timing.Edit(IDC_HSYNC_WIDTH, QStringLiteral("HSYNC"), QStringLiteral("PCLK"));
    QLineEdit* hbp = timing.Edit(IDC_HBP, QStringLiteral("HBP"), QStringLiteral("PCLK"));
    // The VSYNC and HSYNC width edits store into the VBlank and HBlank fields, while the porch
    // edits store into VFP, VBP, HFP and HBP.
    bindings_.decimal(vfp, &S::VFP);
    bindings_.decimal(vsync, &S::VBlank);
    bindings_.decimal(vbp, &S::VBP);
    bindings_.decimal(hfp, &S::HFP);
    bindings_.decimal(hsync, &S::HBlank);
    bindings_.decimal(hbp, &S::HBP);

    FormGroup active(this, QStringLiteral("Active Video Setting"));
    QLineEdit* width = active.Edit(IDC_WIDTH, QStringLiteral("Width"), QStringLiteral("Pixel"));
    QLineEdit* height = active.Edit(IDC_HEIGHT, QStringLiteral("Height"), QStringLiteral("Line"));
    bindings_.decimal(width, &S::PicWidth);
    bindings_.decimal(height, &S::PicHeight);

    FormGroup syncCode = addSyncCodeGroup(
        this, bindings_,
        {IDC_SAV_EAV, {IDC_EAV1, IDC_EAV2, IDC_EAV3, IDC_EAV4}, {IDC_SAV1, IDC_SAV2, IDC_SAV3, IDC_SAV4}});

    // The left column holds polarity, V-Blank, clock, pixel and output groups; the right column
    // holds timing, active video and sync code.
    layOutColumns(this, {{&polarity, &vblankGroup, &clock, &pixel, &output}, {&timing, &active, &syncCode}});

    // A change of "VBP" does not recalculate; the next store picks it up.
    RecalcOnChange({width, height, vfp, vsync, hfp, hsync, hbp});
    // Changing the clock choice or either bit size also triggers a recalculation.
    RecalcOnChange({bits.clockBits, bits.pixelBits, clockList_});
}

} // namespace tqx::editors::parallel
