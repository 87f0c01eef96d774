// SettingMIPIAdvDlg of DsiTimer: the "TQX-06 DSI" page: the ten timing values, the DSI link settings
// (video mode, pixel format, lane rate from eight times the "VCLKM" clocks, lane count, virtual channel,
// continuous clock), external sync and byte swap. The pixel clock follows the lane rate; the
// "Easy Timing Generator..." button runs EasyDsiTimer on the timing file and reloads it.
#pragma once

#include "tqx/editors/page_form.h"
#include "tqx/editors/timing_values_page.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;

namespace tqx::editors::dsi {

// The helper program that computes a DSI timing, looked for beside the editor.
inline constexpr const char* kEasyDsiTimerProgram = "EasyDsiTimer";

// The pixel clock is the lane rate over 8.
inline constexpr double kByteClockPerLaneRate = 0.125;

// The pixel-format item a refresh selects for a MIPIPixelFormat value (the MIPI editor's table on this
// two-item list): 0 and 1 their own items, 5, 8, 9 and 10 "YCbCr422", anything else none (-1).
int pixelFormatItemOnRefresh(int32_t value);

class SettingMIPIAdvDlg : public TimingValuesPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 129,
        IDC_PARALLEL_PCLK = 1213,
        IDC_VIDEO_MODE = 1184,
        IDC_PIXEL_FORMAT = 1179,
        IDC_RATE = 1053,
        IDC_LANE_COUNT = 1178,
        IDC_VIRTUAL_CHANNEL = 1180,
        IDC_CONTINUOUS_CLOCK = 1080,
        IDC_PIN_MUX = 1132,
        IDC_GENERATOR = 1072,
        IDC_SET_BY_TIME = 1073,
        IDC_BLANKING_PACKET = 1081,
        IDC_EMBEDDED_LINE = 1084,
        IDC_EOTP = 1086,
    };

    SettingMIPIAdvDlg(const EditorContext& context, QWidget* parent = nullptr);

    // Shows the parallel pixel clock first and selects the pixel format through pixelFormatItemOnRefresh.
    int RefreshPage() override;
    // Also shows the pixel clock the lane rate gives.
    int UpdateDerived() override;

    // "Easy Timing Generator...": runs EasyDsiTimer on the timing file, then shows what it left there.
    void OnEasyTimingGenerator();

    // The texts of the rate list.
    const QStringList& RateTexts() const { return rateTexts_; }

protected:
    // The rate list: eight times the "VCLKM" clocks.
    void RefillLists() override;

private:
    QLineEdit* parallelPclk_ = nullptr;
    TqxComboBox* pixelFormat_ = nullptr;
    TqxComboBox* rate_ = nullptr;
    QCheckBox* blankingPacket_ = nullptr;
    QStringList rateTexts_;
};

} // namespace tqx::editors::dsi
