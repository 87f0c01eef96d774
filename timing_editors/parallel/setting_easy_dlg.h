// SettingEasyDlg: the "Easy" page: resolution, blanking, clock and bus widths in, all timings derived.
#pragma once

#include "derived_timing_page.h"

namespace tqx::editors::parallel {

class SettingEasyDlg : public DerivedTimingPage {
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
};

} // namespace tqx::editors::parallel
