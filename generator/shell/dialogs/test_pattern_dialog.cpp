// The Test Pattern dialog's widgets, bound to a TestPatternForm.
#include "test_pattern_dialog.h"

#include "pattern_choice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace tqx::shell {

// Every widget is filled from form before the change signals are connected. A single refresh() at
// the end then sets the enabled states and the path once.
CTestPatternDialog::CTestPatternDialog(const TestPatternForm& form, QWidget* parent)
    : QDialog(parent), pattern_(new QComboBox(this)), pictureType_(new QComboBox(this)),
      frames_(new QSpinBox(this)), stamp_(new QCheckBox(QStringLiteral("Frame number stamp"), this)),
      bits_(new QComboBox(this)), step_(new QSpinBox(this)), path_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Test Pattern"));
    for (std::string_view name : framesource::patternNames())
        pattern_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // The list is not editable, so a name that is not in it leaves the first pattern selected.
    pattern_->setCurrentText(QString::fromStdString(form.pattern));
    for (const framesource::PictureTypeName& t : framesource::patternPictureTypes()) {
        // Each item shows the upper-case type name with its code, for example "NAME (2)", and
        // stores the code as item data; form() reads that data back.
        pictureType_->addItem(
            QStringLiteral("%1 (%2)")
                .arg(QString::fromLatin1(t.name.data(), static_cast<qsizetype>(t.name.size())).toUpper())
                .arg(t.code),
            t.code);
    }
    // findData gives -1 for a code that is not in the list, which max turns into the first entry.
    pictureType_->setCurrentIndex(std::max(0, pictureType_->findData(form.pictureType)));
    frames_->setRange(0, 1000000);
    // At the minimum of 0 the box shows "default", matching the form's 0 that testPatternPath
    // leaves out.
    frames_->setSpecialValueText(QStringLiteral("default"));
    frames_->setValue(form.frames);
    stamp_->setChecked(form.stamp);
    bits_->addItem(QStringLiteral("8 bit"), 8);
    bits_->addItem(QStringLiteral("10 bit"), 10);
    // Only 10 selects the second entry; any other bit count shows 8 bit.
    bits_->setCurrentIndex(form.bits == 10 ? 1 : 0);
    auto* rgbRow = new QHBoxLayout;
    // The boxes are R, G and B in that order, matching indexes 0..2 of form.rgb. Each one is
    // limited to 0..255.
    for (std::size_t i = 0; i < rgb_.size(); ++i) {
        rgb_[i] = new QSpinBox(this);
        rgb_[i]->setRange(0, 255);
        rgb_[i]->setValue(form.rgb[i]);
        rgb_[i]->setPrefix(QString::fromLatin1(i == 0 ? "R " : i == 1 ? "G " : "B "));
        rgbRow->addWidget(rgb_[i]);
    }
    step_->setRange(0, 16384);
    // A step of 0 shows "default", the pattern's own step, and adds no step option to the path.
    step_->setSpecialValueText(QStringLiteral("default"));
    step_->setValue(form.step);
    // Read-only: the path is only ever derived from the other widgets.
    path_->setReadOnly(true);
    path_->setMinimumWidth(320);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Pattern:"), pattern_);
    layout->addRow(QStringLiteral("Picture type:"), pictureType_);
    layout->addRow(QStringLiteral("Frames:"), frames_);
    layout->addRow(QString(), stamp_);
    layout->addRow(QStringLiteral("Ramp steps:"), bits_);
    layout->addRow(QStringLiteral("Colour:"), rgbRow);
    layout->addRow(QStringLiteral("Grid step:"), step_);
    layout->addRow(QStringLiteral("Opens:"), path_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Any change of a choice re-runs refresh, so the enabled options and the shown path always
    // match the widgets.
    const auto changed = [this] { refresh(); };
    connect(pattern_, &QComboBox::currentIndexChanged, this, changed);
    connect(pictureType_, &QComboBox::currentIndexChanged, this, changed);
    connect(bits_, &QComboBox::currentIndexChanged, this, changed);
    connect(frames_, &QSpinBox::valueChanged, this, changed);
    connect(step_, &QSpinBox::valueChanged, this, changed);
    connect(stamp_, &QCheckBox::toggled, this, changed);
    for (QSpinBox* box : rgb_)
        connect(box, &QSpinBox::valueChanged, this, changed);
    refresh();
}

// The picture type and bit count come from item data, not from the shown texts.
TestPatternForm CTestPatternDialog::form() const {
    TestPatternForm f;
    f.pattern = pattern_->currentText().toStdString();
    f.pictureType = pictureType_->currentData().toInt();
    f.frames = frames_->value();
    f.stamp = stamp_->isChecked();
    f.bits = bits_->currentData().toInt();
    for (std::size_t i = 0; i < rgb_.size(); ++i)
        f.rgb[i] = rgb_[i]->value();
    f.step = step_->value();
    return f;
}

// path() rebuilds the form from the widgets, so the text shown here is exactly what OK will open.
void CTestPatternDialog::refresh() {
    const std::string pattern = pattern_->currentText().toStdString();
    bits_->setEnabled(patternTakesBits(pattern));
    for (QSpinBox* box : rgb_)
        box->setEnabled(patternTakesRgb(pattern));
    step_->setEnabled(patternTakesStep(pattern));
    path_->setText(QString::fromStdString(path()));
}

} // namespace tqx::shell
