// TimingGeneratorDlg: the base of the Easy Timing Generator dialogs (parallel and MIPI): resolution,
// pixel format, frame rate and V-Blank, shown from the public values before every showing and kept in
// them on OK. OK refuses text that is not a number with a prompt and the dialog stays open on that edit.
// Each dialog adds its own rows between and after the shared ones; Tab follows the rows. "Standard
// timing..." fills the shared rows from the standard timing library and remembers the mode, so that the
// page can apply the mode's own timing instead of the generator's; editing a filled value forgets it.
#pragma once

#include "timing/video_timing.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tqx::editors {

class EditorUi;

class TimingGeneratorDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_WIDTH = 1081,
        IDC_HEIGHT = 1082,
        IDC_PIXEL_FORMAT = 1179,
        IDC_FRAME_RATE = 1084,
        IDC_VBLANK = 1085,
        IDC_STANDARD_TIMING = 1190,
    };

    // Values shown when the dialog opens, and kept (as the user entered them) after OK.
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_frameRate = 0.0;
    int32_t m_vBlank = 0;
    int m_pixelFormat = -1;
    // The mode "Standard timing..." filled the values from; kept until a filled value is edited.
    std::optional<timing::VideoTiming> m_standard;

    // Puts the values into the controls (called before every showing).
    virtual void LoadControls();
    // The data exchange of OK: false (after a prompt) when an edit does not hold a number.
    virtual bool SaveControls();
    void accept() override;

    QLineEdit* WidthEdit() const { return width_; }
    QLineEdit* HeightEdit() const { return height_; }
    QLineEdit* FrameRateEdit() const { return frameRate_; }
    QLineEdit* VBlankEdit() const { return vBlank_; }
    QComboBox* PixelFormatList() const { return pixelFormat_; }
    QPushButton* StandardTimingButton() const { return standardButton_; }
    QLabel* StandardTimingLabel() const { return standardLabel_; }

    // "Standard timing...": asks for a mode and fills the values from it.
    void OnStandardTiming();
    // Fills the values from timing and remembers it (the dialogs add their own rows' values).
    virtual void ApplyStandardTiming(const timing::VideoTiming& timing);
    // Forgets the mode (the user changed a value it had filled).
    void ForgetStandardTiming();

protected:
    TimingGeneratorDlg(EditorUi& ui, QString caption, const QString& title, const QStringList& pixelFormats,
                       QWidget* parent);

    // Registers a control under its identifier (object name "ctl<id>").
    static void SetControlId(QWidget* control, int id);

    // The rows, top to bottom. "Video Resolution:" (width x height) and "Pixel Format:".
    void AddResolutionRows();
    // A labelled list across the row.
    void AddListRow(const QString& label, QComboBox* list);
    // "Frame Rate:" ... "FPS" and "V-Blank:" ... vBlankUnit.
    void AddRateRows(const QString& vBlankUnit);
    // A control across the whole row.
    void AddWideRow(QWidget* control);
    // "Standard timing..." with the name of the mode chosen.
    void AddStandardTimingRow();
    EditorUi& Ui() const { return ui_; }
    // OK and Cancel; ends the Tab order.
    void AddButtonRow();

private:
    void AddUnitRow(const QString& label, QLineEdit* edit, const QString& unit);
    void ShowStandardTimingName();

    EditorUi& ui_;
    QString caption_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* frameRate_;
    QLineEdit* vBlank_;
    QComboBox* pixelFormat_;
    QPushButton* standardButton_;
    QLabel* standardLabel_;
    QGridLayout* grid_;
    int row_ = 0;
    std::vector<QWidget*> tabOrder_;
};

} // namespace tqx::editors
