// SettingEasyDlg: the "Easy" page: resolution, blanking, clock and bus widths in, all timings derived.
#pragma once

#include "parallel_groups.h"
#include "parallel_variant.h"

#include "tqx/editors/field_binding.h"
#include "tqx/editors/tab_dialog.h"

class QComboBox;
class QLineEdit;

namespace tqx::editors::parallel {

class SettingEasyDlg : public TabDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 131,
        IDC_VSYNC = 1139,
        IDC_HSYNC = 1140,
        IDC_HSYNC_PULSE = 1152,
        IDC_BLANK_CODE = 1141,
        IDC_SAV_EAV = 1142,
        IDC_FRAME_WIDTH = 1143,
        IDC_FRAME_HEIGHT = 1144,
        IDC_FPS = 1145,
        IDC_HBLANK = 1010,
        IDC_VBLANK = 1013,
        IDC_WIDTH = 1146,
        IDC_HEIGHT = 1147,
        IDC_DCK_MODE = 1148,
        IDC_CLOCK = 1149,
        IDC_CLOCK_BITS = 1150,
        IDC_PIXEL_BITS = 1151,
    };

    SettingEasyDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent = nullptr);

    void ShowPage() override;
    int StorePage() override;
    int RefreshPage() override;
    int Recalculate() override;
    void EnableRecalc(bool on) override { m_recalcEnabled = on; }
    int UpdateDerived() override;

private:
    void FillControls();

    ParallelVariant variant_;
    BindingSet bindings_;
    QComboBox* clockList_ = nullptr;
    OutputBoxes output_;
};

} // namespace tqx::editors::parallel
