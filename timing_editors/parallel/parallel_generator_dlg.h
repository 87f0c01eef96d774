// ParallelTimingGeneratorDlg: "Parallel Easy Timing Generator": resolution, pixel format, output bit
// width, pixel clock, frame rate and V-Blank in; the Advance page computes the timings from them.
#pragma once

#include "tqx/editors/timing_generator_dlg.h"

#include <vector>

namespace tqx::editors::parallel {

class ParallelTimingGeneratorDlg : public TimingGeneratorDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 135,
        IDC_BIT_WIDTH = 1180,
        IDC_CLOCK = 1181,
    };
    enum PixelFormat : int { kYuv422 = 0, kRgb888 = 1 };

    ParallelTimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent = nullptr);

    int m_bitWidth = -1;
    int m_clock = -1;
    std::vector<double> m_clocks;

    void LoadControls() override;
    bool SaveControls() override;
    // Also selects the mode's pixel clock (when listed) and the bit width of one pixel per clock.
    void ApplyStandardTiming(const timing::VideoTiming& timing) override;

    QComboBox* BitWidthList() const { return bitWidth_; }
    QComboBox* ClockList() const { return clock_; }

private:
    QComboBox* bitWidth_;
    QComboBox* clock_;
};

} // namespace tqx::editors::parallel
