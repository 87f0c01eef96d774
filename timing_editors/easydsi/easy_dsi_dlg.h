// EasyDsiTimerDlg: asks for resolution, frame rate, lane count, pixel format and blanking, shows the
// DSI timing they give with the file's clock table, and on OK keeps the request.
#pragma once

#include "easy_dsi_timing.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tqx::editors {
class EditorUi;
}

namespace tqx::editors::easydsi {

class EasyDsiTimerDlg : public QDialog {
    Q_OBJECT
public:
    EasyDsiTimerDlg(EditorUi& ui, std::vector<double> rates, const DsiRequest& initial,
                    QWidget* parent = nullptr);

    // The accepted request and its timing (valid after the dialog was accepted).
    const DsiRequest& Request() const { return request_; }
    const DsiTiming& Timing() const { return timing_; }

    QLineEdit* WidthEdit() const { return width_; }
    QLineEdit* HeightEdit() const { return height_; }
    QLineEdit* FrameRateEdit() const { return frameRate_; }
    QLineEdit* HBlankEdit() const { return hBlank_; }
    QLineEdit* VBlankEdit() const { return vBlank_; }
    QComboBox* LaneList() const { return lanes_; }
    QComboBox* PixelFormatList() const { return pixelFormat_; }
    QLabel* ResultLabel() const { return result_; }

    // OK: refuses text that is not a number and timings that do not fit, with a prompt.
    void accept() override;

private:
    // The request the controls hold when all are numbers.
    bool ReadControls(DsiRequest& request) const;
    void UpdatePreview();

    EditorUi& ui_;
    std::vector<double> rates_;
    DsiRequest request_;
    DsiTiming timing_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* frameRate_;
    QComboBox* lanes_;
    QComboBox* pixelFormat_;
    QLineEdit* hBlank_;
    QLineEdit* vBlank_;
    QLabel* result_;
};

} // namespace tqx::editors::easydsi
