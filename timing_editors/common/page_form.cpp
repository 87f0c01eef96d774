// Building blocks of the editor pages.
#include "tqx/editors/page_form.h"

#include "tqx/editors/tab_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tqx::editors {

namespace {
// Room for any 32-bit number.
void fitNumbers(QLineEdit* edit) {
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 12);
}
} // namespace

TqxComboBox::TqxComboBox(QWidget* parent) : QComboBox(parent) {}

void TqxComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit closedUp();
}

FormGroup::FormGroup(TabDialog* page, const QString& caption)
    : page_(page), box_(new QGroupBox(caption, page)), grid_(new QGridLayout(box_)) {
    grid_->setContentsMargins(6, caption.isEmpty() ? 4 : 8, 6, 4);
    grid_->setHorizontalSpacing(4);
    grid_->setVerticalSpacing(2);
}

QLineEdit* FormGroup::Edit(int id, const QString& label, const QString& unit, bool readOnly) {
    auto* edit = new QLineEdit(box_);
    edit->setReadOnly(readOnly);
    if (readOnly) {
        edit->setFocusPolicy(Qt::ClickFocus); // output boxes are no Tab stops
    }
    edit->setAlignment(Qt::AlignRight);
    fitNumbers(edit);
    page_->RegisterControl(id, edit);
    grid_->addWidget(new QLabel(label, box_), row_, 0);
    grid_->addWidget(edit, row_, 1);
    if (!unit.isEmpty()) {
        grid_->addWidget(new QLabel(unit, box_), row_, 2);
    }
    ++row_;
    return edit;
}

TqxComboBox* FormGroup::List(int id, const QString& label, const QStringList& items, const QString& unit) {
    auto* list = new TqxComboBox(box_);
    list->addItems(items);
    list->setCurrentIndex(-1); // a list starts without a selection
    page_->RegisterControl(id, list);
    if (!label.isEmpty()) {
        grid_->addWidget(new QLabel(label, box_), row_, 0);
    }
    grid_->addWidget(list, row_, 1);
    if (!unit.isEmpty()) {
        grid_->addWidget(new QLabel(unit, box_), row_, 2);
    }
    ++row_;
    return list;
}

QCheckBox* FormGroup::Check(int id, const QString& text) {
    auto* box = new QCheckBox(text, box_);
    page_->RegisterControl(id, box);
    grid_->addWidget(box, row_, 0, 1, 3);
    ++row_;
    return box;
}

QPushButton* FormGroup::Button(int id, const QString& text) {
    auto* button = new QPushButton(text, box_);
    button->setAutoDefault(false); // Enter inside a page applies; it never presses a page button
    page_->RegisterControl(id, button);
    grid_->addWidget(button, row_, 0, 1, 3);
    ++row_;
    return button;
}

void FormGroup::EditPair(int idA, const QString& labelA, int idB, const QString& labelB, QLineEdit** a,
                         QLineEdit** b) {
    auto* editA = new QLineEdit(box_);
    auto* editB = new QLineEdit(box_);
    for (QLineEdit* edit : {editA, editB}) {
        edit->setAlignment(Qt::AlignRight);
        fitNumbers(edit);
    }
    page_->RegisterControl(idA, editA);
    page_->RegisterControl(idB, editB);
    grid_->addWidget(new QLabel(labelA, box_), row_, 0);
    grid_->addWidget(editA, row_, 1);
    grid_->addWidget(new QLabel(labelB, box_), row_, 2);
    grid_->addWidget(editB, row_, 3);
    ++row_;
    *a = editA;
    *b = editB;
}

QStringList polarityItems() {
    return {QStringLiteral("Low Active"), QStringLiteral("High Active")};
}

QStringList dckModeItems() {
    return {QStringLiteral("SDR_MODE0(pos edge)"), QStringLiteral("SDR_MODE1(neg edge)"),
            QStringLiteral("DDR_MODE0(0)"),        QStringLiteral("DDR_MODE1(180)"),
            QStringLiteral("DDR_MODE2(-90)"),      QStringLiteral("DDR_MODE3(+90)")};
}

QStringList byteSwapItems(bool rwp01) {
    return {QStringLiteral("D3,D2,D1,D0"),
            rwp01 ? QStringLiteral("D2,D3,D1,D0") : QStringLiteral("D2,D3,D0,D1"),
            QStringLiteral("D1,D0,D3,D2"), QStringLiteral("D0,D1,D2,D3")};
}

QStringList extSyncModeItems() {
    return {QStringLiteral("Invalid"), QStringLiteral("Start"), QStringLiteral("Frame"),
            QStringLiteral("Start/Stop")};
}

QStringList extSyncPolarityItems() {
    return {QStringLiteral("H Level"), QStringLiteral("L Level"), QStringLiteral("Pos Edge"),
            QStringLiteral("Neg Edge")};
}

QStringList extSyncStretchItems() {
    return {QStringLiteral("None"), QStringLiteral("Line"), QStringLiteral("Frame"),
            QStringLiteral("Line+Frame")};
}

} // namespace tqx::editors
