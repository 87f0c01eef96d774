// SettingEasyDlg: the "Easy" page of the parallel editor.
#include "setting_easy_dlg.h"

#include "parallel_timing.h"

#include "tqx/editors/clock_list.h"
#include "tqx/editors/page_form.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace tqx::editors::parallel {

SettingEasyDlg::SettingEasyDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent)
    : TabDialog(context, parent), variant_(variant) {
    using S = sTQXSettingInfo2;
    auto* grid = new QGridLayout(this);

    FormGroup polarity(this, QStringLiteral("Sync Polarity Setting"));
    bindings_.index(polarity.List(IDC_VSYNC, QStringLiteral("VSYNC"), polarityItems()), &S::SyncMode,
                    NoSelection::MinusOne);
    bindings_.index(polarity.List(IDC_HSYNC, QStringLiteral("HSYNC"), polarityItems()), &S::SyncMode2,
                    NoSelection::MinusOne);

    FormGroup vblankGroup(this, QStringLiteral("V-Blank Setting"));
    bindings_.index(vblankGroup.List(IDC_HSYNC_PULSE, QStringLiteral("HSync Pulse"),
                                     {QStringLiteral("OFF"), QStringLiteral("ON")}),
                    &S::SyncCode, NoSelection::MinusOne);
    bindings_.hex(vblankGroup.Edit(IDC_BLANK_CODE, QStringLiteral("Blanking Code"), QStringLiteral("Hex")),
                  &S::BlankCode);

    FormGroup syncCode(this, QStringLiteral("Sync Code Setting"));
    bindings_.check(syncCode.Check(IDC_SAV_EAV, QStringLiteral("Enable Sync Code (SAV/EAV)")), &S::SavEavFlag,
                    true);

    FormGroup output(this, QStringLiteral("Output information"));
    output_.width = output.Edit(IDC_FRAME_WIDTH, QStringLiteral("Frame Width"), QStringLiteral("PCLK"), true);
    output_.height =
        output.Edit(IDC_FRAME_HEIGHT, QStringLiteral("Frame Height"), QStringLiteral("Line"), true);
    output_.fps = output.Edit(IDC_FPS, QStringLiteral("FPS"), QStringLiteral("fps"), true);
    bindings_.decimal(output_.width, &S::FrmWidth);
    bindings_.decimal(output_.height, &S::FrmHeight);

    FormGroup blanking(this, QStringLiteral("Blanking Setting"));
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
    bindings_.index(clock.List(IDC_DCK_MODE, QStringLiteral("DCK Mode :"), dckModeItems()), &S::PixelPola,
                    NoSelection::MinusOne);
    clockList_ = clock.List(IDC_CLOCK, QStringLiteral("Video Clock (SDR rate) :"), {}, QStringLiteral("MHz"));
    bindings_.realText(clockList_, &S::SysClock, "%lf", 0.0);
    QComboBox* clockBits =
        clock.List(IDC_CLOCK_BITS, QStringLiteral("1 Clock Bit Size :"),
                   {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")},
                   QStringLiteral("Bit"));
    QComboBox* pixelBits = clock.List(IDC_PIXEL_BITS, QStringLiteral("1 Pixel Bit Size :"),
                                      {QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
                                       QStringLiteral("16"), QStringLiteral("24")},
                                      QStringLiteral("Bit"));
    bindings_.numberText(clockBits, &S::ClockSize);
    bindings_.numberText(pixelBits, &S::ColorSize);

    grid->addWidget(polarity.Box(), 0, 0);
    grid->addWidget(vblankGroup.Box(), 1, 0);
    grid->addWidget(syncCode.Box(), 2, 0);
    grid->addWidget(output.Box(), 3, 0);
    grid->addWidget(blanking.Box(), 0, 1);
    grid->addWidget(active.Box(), 1, 1);
    grid->addWidget(clock.Box(), 2, 1, 2, 1);
    grid->setRowStretch(4, 1);

    for (QLineEdit* edit : {width, height, vblank, hblank}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    }
    for (QComboBox* list : {clockBits, pixelBits, clockList_}) {
        connect(list, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
    }
}

void SettingEasyDlg::FillControls() {
    bindings_.showAll(*m_pInfo);
    // The record's own frame values first, then those the plain fields give.
    output_.show(m_pInfo->FrmWidth, m_pInfo->FrmHeight, CTQXSettingHelper::CalculateFPS(m_pInfo));
    const FrameInfo frame = easyShownFrame(*m_pInfo);
    output_.show(frame.width, frame.height, frame.fps);
}

void SettingEasyDlg::ShowPage() {
    refillList(clockList_, clockTexts(readPclkTable(Context().timingFile, variant_.clockTable()), "%lf"));
    FillControls();
    SetFlags();
}

int SettingEasyDlg::RefreshPage() {
    FillControls();
    return 1;
}

int SettingEasyDlg::StorePage() {
    bindings_.storeAll(*m_pInfo);
    return 1;
}

int SettingEasyDlg::Recalculate() {
    if (!RecalcAllowed()) {
        return 0;
    }
    StorePage();
    easyFrameSize(*m_pInfo);
    UpdateDerived();
    return 1;
}

int SettingEasyDlg::UpdateDerived() {
    deriveEasy(*m_pInfo, variant_.resetsByteSwap());
    output_.show(m_pInfo->FrmWidth, m_pInfo->FrmHeight, CTQXSettingHelper::CalculateFPS(m_pInfo));
    return 1;
}

} // namespace tqx::editors::parallel
