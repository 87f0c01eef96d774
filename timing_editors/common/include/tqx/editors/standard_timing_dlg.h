// StandardTimingDlg: "Standard Timing": picks a mode of the standard timing library (DMT, CTA-861, or a
// CVT formula at the table sizes) for the Easy Timing Generators.
#pragma once

#include "timing/video_timing.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;

namespace tqx::editors {

class EditorUi;

// After a standard timing was applied: when the page's clock list has no item for clockMHz (so it is
// left empty and the next store writes a pixel clock of 0), says so.
void warnIfClockUnlisted(QWidget* parent, EditorUi& ui, const QString& caption, const QComboBox& clockList,
                         double clockMHz, const QString& tableName, const QString& listLabel);

class StandardTimingDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_STANDARD = 1191,
        IDC_MODE = 1192,
    };

    explicit StandardTimingDlg(QWidget* parent = nullptr);

    // The mode chosen when the dialog was accepted.
    std::optional<timing::VideoTiming> Chosen() const;

    QComboBox* StandardList() const { return standard_; }
    QComboBox* ModeList() const { return mode_; }
    // Selects the standard and the mode of that name ("1920x1080@60"); false when there is none.
    bool Select(timing::TimingStandard standard, const QString& mode);

private:
    void FillModes();
    void ShowDetails();

    QComboBox* standard_;
    QComboBox* mode_;
    QLabel* details_;
    std::vector<timing::VideoTiming> modes_;
};

} // namespace tqx::editors
