// CTestPatternDialog: File > Test Pattern..., the choice of a generated test pattern to open as the file.
#pragma once

#include "test_pattern_form.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tqx::shell {

// Modal. The path it shows is what OK opens; the main window opens it through the document.
class CTestPatternDialog : public QDialog {
    Q_OBJECT
public:
    explicit CTestPatternDialog(const TestPatternForm& form, QWidget* parent = nullptr);

    TestPatternForm form() const;
    std::string path() const { return testPatternPath(form()); }

    QComboBox* patternBox() const { return pattern_; }
    QComboBox* pictureTypeBox() const { return pictureType_; }
    QSpinBox* framesBox() const { return frames_; }
    QCheckBox* stampBox() const { return stamp_; }
    QComboBox* bitsBox() const { return bits_; }
    QSpinBox* rgbBox(int component) const { return rgb_[static_cast<std::size_t>(component)]; }
    QSpinBox* stepBox() const { return step_; }
    QLineEdit* pathEdit() const { return path_; }

private:
    // Enables the options the chosen pattern takes and shows the path.
    void refresh();

    QComboBox* pattern_;
    QComboBox* pictureType_;
    QSpinBox* frames_;
    QCheckBox* stamp_;
    QComboBox* bits_;
    std::array<QSpinBox*, 3> rgb_{};
    QSpinBox* step_;
    QLineEdit* path_;
};

} // namespace tqx::shell
