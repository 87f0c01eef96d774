// CGenOptionDialog: the File Option dialog, editing the player options' file formats and play speed.
#pragma once

#include <QDialog>

#include <array>

class CGenOption;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tqx::shell {

// Modal. Loads the options when it opens; OK (the button or Enter) stores the choices, saves the
// options and closes with 1 (QDialog::Accepted); Cancel closes with 0 and changes nothing.
class CGenOptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CGenOptionDialog(CGenOption& options, QWidget* parent = nullptr);

    void accept() override;

    QRadioButton* pictureButton(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    QComboBox* rawFormatList() const { return rawFormat_; }
    QComboBox* endianList() const { return endian_; }
    QLineEdit* viewPlaySpeedEdit() const { return viewPlaySpeed_; }
    QLineEdit* rawWidthEdit() const { return rawWidth_; }
    QLineEdit* rawHeightEdit() const { return rawHeight_; }
    QLineEdit* rawBitWidthEdit() const { return rawBitWidth_; }
    QLineEdit* headerOffsetEdit() const { return headerOffset_; }

private:
    CGenOption& options_;
    QButtonGroup* group_;
    std::array<QRadioButton*, 7> buttons_{};
    QComboBox* rawFormat_;
    QComboBox* endian_;
    QLineEdit* viewPlaySpeed_;
    QLineEdit* rawWidth_;
    QLineEdit* rawHeight_;
    QLineEdit* rawBitWidth_;
    QLineEdit* headerOffset_;
};

} // namespace tqx::shell
