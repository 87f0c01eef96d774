// SettingStdDlg: the "Standard" page: resolution, porches and sync widths in, all timings derived.
#pragma once

#include "derived_timing_page.h"

namespace tqx::editors::parallel {

// The Standard page of the parallel editor, a DerivedTimingPage built with the standard
// shown-frame, frame-size and derive functions.
class SettingStdDlg : public DerivedTimingPage {
    Q_OBJECT
public:
    // Control ids of the page; IDC_VSYNC and IDC_HSYNC name the polarity controls, while
    // IDC_VSYNC_WIDTH and IDC_HSYNC_WIDTH name the sync width edits.
    enum : int {
        IDD = 133,
        IDC_VSYNC = 1168,
        IDC_HSYNC = 1169,
        IDC_BLANK_CODE = 1170,
        IDC_DCK_MODE = 1171,
        IDC_CLOCK = 1172,
        IDC_CLOCK_BITS = 1173,
        IDC_PIXEL_BITS = 1174,
        IDC_FRAME_WIDTH = 1175,
        IDC_FRAME_HEIGHT = 1176,
        IDC_FPS = 1177,
        IDC_VFP = 1152,
        IDC_VSYNC_WIDTH = 1153,
        // IDC_VBP lies outside the 1152 to 1177 range that holds every other control id of this
        // page.
        IDC_VBP = 1208,
        IDC_HFP = 1154,
        IDC_HSYNC_WIDTH = 1155,
        IDC_HBP = 1156,
        IDC_WIDTH = 1157,
        IDC_HEIGHT = 1158,
        IDC_SAV_EAV = 1159,
        IDC_EAV1 = 1160,
        IDC_SAV1 = 1161,
        IDC_EAV2 = 1162,
        IDC_SAV2 = 1163,
        IDC_EAV3 = 1164,
        IDC_SAV3 = 1165,
        IDC_EAV4 = 1166,
        IDC_SAV4 = 1167,
    };

    SettingStdDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent = nullptr);
};

} // namespace tqx::editors::parallel
