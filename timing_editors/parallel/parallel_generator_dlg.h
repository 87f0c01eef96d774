// ParallelTimingGeneratorDlg: "Parallel Easy Timing Generator": resolution, pixel format, output bit
// width, pixel clock, frame rate and V-Blank in; the Advance page computes the timings from them.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QComboBox;
class QLineEdit;

namespace tqx::editors {
class EditorUi;
}

namespace tqx::editors::parallel {

class ParallelTimingGeneratorDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 135,
        IDC_WIDTH = 1081,
        IDC_HEIGHT = 1082,
        IDC_PIXEL_FORMAT = 1179,
        IDC_BIT_WIDTH = 1180,
        IDC_CLOCK = 1181,
        IDC_FRAME_RATE = 1084,
        IDC_VBLANK = 1085,
    };
    enum PixelFormat : int { kYuv422 = 0, kRgb888 = 1 };

    ParallelTimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent = nullptr);

    // Values shown when the dialog opens, and kept (as the user entered them) after OK.
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_frameRate = 0.0;
    int32_t m_vBlank = 0;
    int m_pixelFormat = -1;
    int m_bitWidth = -1;
    int m_clock = -1;
    std::vector<double> m_clocks;

    // Puts the values into the controls (called before every showing).
    void LoadControls();
    // The data exchange of OK: false (after a prompt) when an edit does not hold a number.
    bool SaveControls();

    QLineEdit* WidthEdit() const { return width_; }
    QLineEdit* HeightEdit() const { return height_; }
    QLineEdit* FrameRateEdit() const { return frameRate_; }
    QLineEdit* VBlankEdit() const { return vBlank_; }
    QComboBox* PixelFormatList() const { return pixelFormat_; }
    QComboBox* BitWidthList() const { return bitWidth_; }
    QComboBox* ClockList() const { return clock_; }

    void accept() override;

private:
    EditorUi& ui_;
    QString caption_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* frameRate_;
    QLineEdit* vBlank_;
    QComboBox* pixelFormat_;
    QComboBox* bitWidth_;
    QComboBox* clock_;
};

} // namespace tqx::editors::parallel
