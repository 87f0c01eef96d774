// The File Option dialog's widgets and their binding to the player options.
#include "gen_option_dialog.h"

#include "file_option_form.h"
#include "gen_option.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <initializer_list>

namespace tqx::shell {

namespace {

// The object name makes the edit findable by name with findChild; the 90-pixel cap keeps every
// number field equally narrow.
QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(90);
    return edit;
}

// texts is any range of C strings (an abbreviated template parameter). Items are added in order,
// so each text's index is its position in the range, and that index is the value the form's
// rawFormat and endian fields carry.
QComboBox* dropDown(QWidget* parent, const char* name, const auto& texts) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (const char* text : texts)
        list->addItem(QString::fromLatin1(text));
    return list;
}

// A line of an edit followed by its unit.
QWidget* withUnit(QWidget* parent, QLineEdit* edit, const QString& unit) {
    // Zero margins keep the edit level with the plain edits of the same form, and the trailing
    // stretch keeps edit and unit together at the left when the row is wider.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    row->addWidget(new QLabel(unit, box));
    row->addStretch(1);
    return box;
}

} // namespace

// The initialiser list makes the lists and edits parented to the dialog before any group box
// exists; adding them to a layout later moves them into their box.
CGenOptionDialog::CGenOptionDialog(CGenOption& options, QWidget* parent)
    : QDialog(parent), options_(options), group_(new QButtonGroup(this)),
      rawFormat_(dropDown(this, "rawFormat", kRawFormatTexts)),
      endian_(dropDown(this, "endian", kEndianTexts)), viewPlaySpeed_(numberEdit(this, "viewPlaySpeed")),
      rawWidth_(numberEdit(this, "rawWidth")), rawHeight_(numberEdit(this, "rawHeight")),
      rawBitWidth_(numberEdit(this, "rawBitWidth")), headerOffset_(numberEdit(this, "headerOffset")) {
    setWindowTitle(QStringLiteral("File Option"));

    // Picture type: the seven buttons, then the RAW format list.
    auto* pictureBox = new QGroupBox(QStringLiteral("&Picture Type"), this);
    auto* pictureGrid = new QGridLayout(pictureBox);
    // The buttons fill a four-column grid: i / 4 is the row and i % 4 the column, so buttons 0..3
    // go in row 0 and 4..6 in row 1 (button 5 at row 1, column 1). Each button's id equals its
    // index, so checkedId() in accept() maps straight back to a PictureButton.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QRadioButton(QString::fromLatin1(kPictureButtonTexts[i]), pictureBox);
        group_->addButton(buttons_[i], static_cast<int>(i));
        pictureGrid->addWidget(buttons_[i], static_cast<int>(i / 4), static_cast<int>(i % 4));
    }
    auto* rawLabel = new QLabel(QStringLiteral("RAW Format"), pictureBox);
    rawLabel->setBuddy(rawFormat_);
    // Row 2 is the first row below the two rows of buttons; the list spans columns 1 and 2.
    pictureGrid->addWidget(rawLabel, 2, 0);
    pictureGrid->addWidget(rawFormat_, 2, 1, 1, 2);

    // A number-only edit, as the play speed accepts nothing else.
    viewPlaySpeed_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), viewPlaySpeed_));
    auto* speedBox = new QGroupBox(QStringLiteral("&ViewPlaySpeed"), this);
    auto* speedRow = new QHBoxLayout(speedBox);
    speedRow->addWidget(withUnit(speedBox, viewPlaySpeed_, QStringLiteral("ms")));

    auto* rawBox = new QGroupBox(QStringLiteral(".raw/.bin File Format"), this);
    auto* rawForm = new QFormLayout(rawBox);
    rawForm->addRow(QStringLiteral("Width ="), rawWidth_);
    rawForm->addRow(QStringLiteral("Height ="), rawHeight_);
    rawForm->addRow(QStringLiteral("Bit Width="), rawBitWidth_);
    rawForm->addRow(QStringLiteral("Header Offset"), withUnit(rawBox, headerOffset_, QStringLiteral("byte")));
    rawForm->addRow(QString(), endian_);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Being the default button, OK is what Enter presses.
    buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    // Routed to the overridden accept() rather than QDialog's, so OK stores and saves the choices
    // before the dialog closes.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &CGenOptionDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pictureBox);
    layout->addWidget(speedBox);
    layout->addWidget(rawBox);
    layout->addWidget(buttonBox);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The widgets were made before their groups: the tab order follows the groups top to bottom.
    QWidget* previous = buttons_.back();
    // Each pair links the previous widget to the next, starting from the last radio button, so Tab
    // leaves the picture buttons for the RAW list and runs down to Cancel.
    for (QWidget* next : std::initializer_list<QWidget*>{
             rawFormat_, viewPlaySpeed_, rawWidth_, rawHeight_, rawBitWidth_, headerOffset_, endian_,
             buttonBox->button(QDialogButtonBox::Ok), buttonBox->button(QDialogButtonBox::Cancel)}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // The options as stored, as the frame sources will read them.
    options_.Load();
    // fileOptionForm turns the loaded options into the widget values: a button index, two list
    // indexes and the texts of the edits.
    const FileOptionForm form = fileOptionForm(options_);
    group_->setExclusive(false); // lets "no button checked" be shown
    // A button is checked only when its index equals form.button, so a value outside 0..6 leaves
    // every button unchecked.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(static_cast<int>(i) == static_cast<int>(form.button));
    // From here on, a click checks one button and unchecks the others.
    group_->setExclusive(true);
    rawFormat_->setCurrentIndex(form.rawFormat);
    endian_->setCurrentIndex(form.endian);
    viewPlaySpeed_->setText(QString::fromStdString(form.viewPlaySpeed));
    rawWidth_->setText(QString::fromStdString(form.rawWidth));
    rawHeight_->setText(QString::fromStdString(form.rawHeight));
    rawBitWidth_->setText(QString::fromStdString(form.rawBitWidth));
    headerOffset_->setText(QString::fromStdString(form.headerOffset));

    // Focus starts on the checked picture button, or on the first one when none is checked.
    if (QAbstractButton* checked = group_->checkedButton())
        checked->setFocus();
    else
        buttons_[0]->setFocus();
}

// The widgets' state goes through a FileOptionForm, mirroring the constructor. applyFileOptionForm
// must run before Save so the saved file holds the new values. QDialog::accept comes last, so the
// dialog closes only after the save.
void CGenOptionDialog::accept() {
    FileOptionForm form;
    form.button = static_cast<PictureButton>(group_->checkedId()); // -1 when none is checked
    form.rawFormat = rawFormat_->currentIndex();
    form.endian = endian_->currentIndex();
    form.viewPlaySpeed = viewPlaySpeed_->text().toStdString();
    form.rawWidth = rawWidth_->text().toStdString();
    form.rawHeight = rawHeight_->text().toStdString();
    form.rawBitWidth = rawBitWidth_->text().toStdString();
    form.headerOffset = headerOffset_->text().toStdString();
    applyFileOptionForm(form, options_);
    options_.Save();
    QDialog::accept();
}

} // namespace tqx::shell
