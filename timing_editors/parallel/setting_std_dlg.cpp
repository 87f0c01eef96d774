// SettingStdDlg: the "Standard" page of the parallel editor.
#include "setting_std_dlg.h"

#include "parallel_timing.h"

#include "tqx/editors/clock_list.h"
#include "tqx/editors/page_form.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace tqx::editors::parallel {

SettingStdDlg::SettingStdDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent)
    : TabDialog(context, parent), variant_(variant) {
    using S = sTQXSettingInfo2;
    auto* grid = new QGridLayout(this);

    FormGroup polarity(this, QStringLiteral("Sync Polarity Setting"));
    bindings_.index(polarity.List(IDC_VSYNC, QStringLiteral("VSYNC"), polarityItems()), &S::SyncMode,
                    NoSelection::MinusOne);
    bindings_.index(polarity.List(IDC_HSYNC, QStringLiteral("HSYNC"), polarityItems()), &S::SyncMode2,
                    NoSelection::MinusOne);

    FormGroup vblankGroup(this, QStringLiteral("V-Blank Setting"));
    bindings_.hex(vblankGroup.Edit(IDC_BLANK_CODE, QStringLiteral("Blanking Code"), QStringLiteral("Hex")),
                  &S::BlankCode);

    FormGroup clock(this, QStringLiteral("Video Clock Setting"));
    bindings_.index(clock.List(IDC_DCK_MODE, QStringLiteral("DCK Mode :"), dckModeItems()), &S::PixelPola,
                    NoSelection::MinusOne);
    clockList_ = clock.List(IDC_CLOCK, QStringLiteral("Video Clock (SDR rate) :"), {}, QStringLiteral("MHz"));
    bindings_.realText(clockList_, &S::SysClock, "%lf", 0.0);

    FormGroup pixel(this, QStringLiteral("Pixel Setting"));
    QComboBox* clockBits =
        pixel.List(IDC_CLOCK_BITS, QStringLiteral("1 Clock Bit Size"),
                   {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")},
                   QStringLiteral("Bit"));
    QComboBox* pixelBits = pixel.List(IDC_PIXEL_BITS, QStringLiteral("1 Pixel Bit Size"),
                                      {QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
                                       QStringLiteral("16"), QStringLiteral("24")},
                                      QStringLiteral("Bit"));
    bindings_.numberText(clockBits, &S::ClockSize);
    bindings_.numberText(pixelBits, &S::ColorSize);

    FormGroup output(this, QStringLiteral("Output information"));
    output_.width = output.Edit(IDC_FRAME_WIDTH, QStringLiteral("Frame Width"), QStringLiteral("PCLK"), true);
    output_.height =
        output.Edit(IDC_FRAME_HEIGHT, QStringLiteral("Frame Height"), QStringLiteral("PCLK"), true);
    output_.fps = output.Edit(IDC_FPS, QStringLiteral("FPS"), QStringLiteral("fps"), true);
    bindings_.decimal(output_.width, &S::FrmWidth);
    bindings_.decimal(output_.height, &S::FrmHeight);

    FormGroup timing(this, QStringLiteral("Video Timing Setting"));
    QLineEdit* vfp = timing.Edit(IDC_VFP, QStringLiteral("VFP"), QStringLiteral("Line"));
    QLineEdit* vsync = timing.Edit(IDC_VSYNC_WIDTH, QStringLiteral("VSYNC"), QStringLiteral("Line"));
    QLineEdit* vbp = timing.Edit(IDC_VBP, QStringLiteral("VBP"), QStringLiteral("Line"));
    QLineEdit* hfp = timing.Edit(IDC_HFP, QStringLiteral("HFP"), QStringLiteral("PCLK"));
    QLineEdit* hsync = timing.Edit(IDC_HSYNC_WIDTH, QStringLiteral("HSYNC"), QStringLiteral("PCLK"));
    QLineEdit* hbp = timing.Edit(IDC_HBP, QStringLiteral("HBP"), QStringLiteral("PCLK"));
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

    QGroupBox* syncCode = addSyncCodeGroup(
        this, bindings_,
        {IDC_SAV_EAV, {IDC_EAV1, IDC_EAV2, IDC_EAV3, IDC_EAV4}, {IDC_SAV1, IDC_SAV2, IDC_SAV3, IDC_SAV4}});

    grid->addWidget(polarity.Box(), 0, 0);
    grid->addWidget(vblankGroup.Box(), 1, 0);
    grid->addWidget(clock.Box(), 2, 0);
    grid->addWidget(pixel.Box(), 3, 0);
    grid->addWidget(output.Box(), 4, 0);
    grid->addWidget(timing.Box(), 0, 1, 3, 1);
    grid->addWidget(active.Box(), 3, 1);
    grid->addWidget(syncCode, 4, 1);
    grid->setRowStretch(5, 1);

    // A change of "VBP" does not recalculate; the next store picks it up.
    for (QLineEdit* edit : {width, height, vfp, vsync, hfp, hsync, hbp}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    }
    for (QComboBox* list : {clockBits, pixelBits, clockList_}) {
        connect(list, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
    }
}

void SettingStdDlg::FillControls() {
    bindings_.showAll(*m_pInfo);
    output_.show(m_pInfo->FrmWidth, m_pInfo->FrmHeight, CTQXSettingHelper::CalculateFPS(m_pInfo));
    const FrameInfo frame = standardShownFrame(*m_pInfo);
    output_.show(frame.width, frame.height, frame.fps);
}

void SettingStdDlg::ShowPage() {
    refillList(clockList_, clockTexts(readPclkTable(Context().timingFile, variant_.clockTable()), "%lf"));
    FillControls();
    SetFlags();
}

int SettingStdDlg::RefreshPage() {
    FillControls();
    return 1;
}

int SettingStdDlg::StorePage() {
    bindings_.storeAll(*m_pInfo);
    return 1;
}

int SettingStdDlg::Recalculate() {
    if (!RecalcAllowed()) {
        return 0;
    }
    StorePage();
    standardFrameSize(*m_pInfo);
    UpdateDerived();
    return 1;
}

int SettingStdDlg::UpdateDerived() {
    deriveStandard(*m_pInfo, variant_.resetsByteSwap());
    output_.show(m_pInfo->FrmWidth, m_pInfo->FrmHeight, CTQXSettingHelper::CalculateFPS(m_pInfo));
    return 1;
}

} // namespace tqx::editors::parallel
