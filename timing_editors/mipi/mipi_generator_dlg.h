// MIPITimingGeneratorDlg: "MIPI Easy Timing Generator": resolution, pixel format, frame rate, V-Blank
// and "Separate HS/DE" in; the MIPI page computes the timings for a 148.5 MHz pixel clock.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tqx::editors {
class EditorUi;
}

namespace tqx::editors::mipi {

class MIPITimingGeneratorDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 131,
        IDC_WIDTH = 1081,
        IDC_HEIGHT = 1082,
        IDC_PIXEL_FORMAT = 1179,
        IDC_FRAME_RATE = 1084,
        IDC_VBLANK = 1085,
        IDC_SEPARATE = 1000,
    };

    MIPITimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent = nullptr);

    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_frameRate = 0.0;
    int32_t m_vBlank = 0;
    int m_pixelFormat = -1;
    bool m_separate = false;

    void LoadControls();
    bool SaveControls();
    void accept() override;

    QLineEdit* WidthEdit() const { return width_; }
    QLineEdit* HeightEdit() const { return height_; }
    QLineEdit* FrameRateEdit() const { return frameRate_; }
    QLineEdit* VBlankEdit() const { return vBlank_; }
    QComboBox* PixelFormatList() const { return pixelFormat_; }
    QCheckBox* SeparateCheck() const { return separate_; }

private:
    EditorUi& ui_;
    QString caption_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* frameRate_;
    QLineEdit* vBlank_;
    QComboBox* pixelFormat_;
    QCheckBox* separate_;
};

} // namespace tqx::editors::mipi
