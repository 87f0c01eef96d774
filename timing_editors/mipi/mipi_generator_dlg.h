// MIPITimingGeneratorDlg: "MIPI Easy Timing Generator": resolution, pixel format, frame rate, V-Blank
// and "Separate HS/DE" in; the MIPI page computes the timings for a 148.5 MHz pixel clock.
#pragma once

#include "tqx/editors/timing_generator_dlg.h"

class QCheckBox;

namespace tqx::editors::mipi {

class MIPITimingGeneratorDlg : public TimingGeneratorDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 131,
        IDC_SEPARATE = 1000,
    };

    MIPITimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent = nullptr);

    bool m_separate = false;

    void LoadControls() override;
    bool SaveControls() override;

    QCheckBox* SeparateCheck() const { return separate_; }

private:
    QCheckBox* separate_;
};

} // namespace tqx::editors::mipi
