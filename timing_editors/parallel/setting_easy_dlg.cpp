// SettingEasyDlg: the "Easy" page of the parallel editor.
#include "setting_easy_dlg.h"

#include "parallel_groups.h"

#include "tqx/editors/page_form.h"

#include <QLineEdit>

namespace tqx::editors::parallel {

// Passes the Easy derivations, so filling, frame size and UpdateDerived all use the line-based
// formulas with k and e.
SettingEasyDlg::SettingEasyDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent)
    : DerivedTimingPage(context, variant, {easyShownFrame, easyFrameSize, deriveEasy}, parent) {
    using S = sTQXSettingInfo2;
    FormGroup polarity = addSyncPolarityGroup(this, bindings_, IDC_VSYNC, IDC_HSYNC);

    FormGroup vblankGroup(this, QStringLiteral("V-Blank Setting"));
    // The item index is stored in SyncCode: OFF is 0, ON is 1. When it is nonzero, deriveEasy
    // keeps HSYNC pulsing through the vertical blank.
    bindings_.index(vblankGroup.List(IDC_HSYNC_PULSE, QStringLiteral("HSync Pulse"),
                                     {QStringLiteral("OFF"), QStringLiteral("ON")}),
                    &S::SyncCode, NoSelection::MinusOne);
    bindings_.hex(vblankGroup.Edit(IDC_BLANK_CODE, QStringLiteral("Blanking Code"), QStringLiteral("Hex")),
                  &S::BlankCode);

    FormGroup syncCode(this, QStringLiteral("Sync Code Setting"));
    // Only the flag is bound here; the EAV/SAV code words are edited on the Advance page.
    bindings_.check(syncCode.Check(IDC_SAV_EAV, QStringLiteral("Enable Sync Code (SAV/EAV)")), &S::SavEavFlag,
                    true);

    FormGroup output(this, QStringLiteral("Output information"));
    // The height unit is "Line" because easyShownFrame counts lines, not clocks.
    output_ = addOutputRows(output, bindings_, {IDC_FRAME_WIDTH, IDC_FRAME_HEIGHT, IDC_FPS},
                            QStringLiteral("Line"));

    FormGroup blanking(this, QStringLiteral("Blanking Setting"));
    // H-Blank is in pixels; easyFrameSize multiplies it by k along with the width.
    QLineEdit* hblank = blanking.Edit(IDC_HBLANK, QStringLiteral("H-Blank"), QStringLiteral("Pixel"));
    QLineEdit* vblank = blanking.Edit(IDC_VBLANK, QStringLiteral("V_Blank"), QStringLiteral("Line"));
    bindings_.decimal(hblank, &S::HBlank);
    bindings_.decimal(vblank, &S::VBlank);

    FormGroup active(this, QStringLiteral("Active Video Setting"));
    QLineEdit* width = active.Edit(IDC_WIDTH, QStringLiteral("Width"), QStringLiteral("Pixel"));
    QLineEdit* height = active.Edit(IDC_HEIGHT, QStringLiteral("Height"), QStringLiteral("Line"));
    bindings_.decimal(width, &S::PicWidth);
    bindings_.decimal(height, &S::PicHeight);

    FormGroup clock(this, QStringLiteral("Video Clock Setting"));
    // Filled by DerivedTimingPage::RefillLists from the variant's clock table.
    clockList_ = addVideoClockRows(clock, bindings_, IDC_DCK_MODE, IDC_CLOCK);
    // Placed in the clock group, with " :" after each label.
    const BitSizeLists bits =
        addBitSizeRows(clock, bindings_, IDC_CLOCK_BITS, IDC_PIXEL_BITS, QStringLiteral(" :"));

    // The page is laid out in two columns: sync and output groups, then blanking, active and clock
    // groups.
    layOutColumns(this, {{&polarity, &vblankGroup, &syncCode, &output}, {&blanking, &active, &clock}});

    // Every field the Easy formulas read triggers a recalculation. Here the bit-size lists
    // recalculate on change in both programs, unlike the ParaTimer Advance page.
    RecalcOnChange({width, height, vblank, hblank});
    RecalcOnChange({bits.clockBits, bits.pixelBits, clockList_});
}

} // namespace tqx::editors::parallel
