// Building blocks of the editor pages.
#include "tqx/editors/page_form.h"

#include "tqx/editors/tab_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tqx::editors {

namespace {
// The widest text a number edit shows: any 32-bit number (hexadecimal ones are shorter).
const QString kWidestNumber = QStringLiteral("-2147483648");
// QLineEdit's own size hint makes room for this many "x".
constexpr int kLineEditHintChars = 17;
// Column of the empty space right of a group's rows (the code word pairs use columns 0 to 3).
constexpr int kFillerColumn = 4;
} // namespace

TqxComboBox::TqxComboBox(QWidget* parent) : QComboBox(parent) {
    // As wide as the longest item, also after a refill; never stretched.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A fixed policy keeps the grid from stretching the list across a wider column.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TqxComboBox::hidePopup() {
    QComboBox::hidePopup();
    // With this as the context object, the queued call is dropped if the list is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        this, [this] { emit closedUp(); }, Qt::QueuedConnection);
}

NumberEdit::NumberEdit(bool readOnly, QWidget* parent) : QLineEdit(parent) {
    setReadOnly(readOnly);
    setAlignment(Qt::AlignRight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (readOnly) {
        // Click focus keeps the box out of the Tab chain but still lets the user select and copy
        // its text.
        setFocusPolicy(Qt::ClickFocus);
        followWindowColour();
    }
}

// QLineEdit's hint makes room for 17 "x". That room is swapped for the width of the widest 32-bit
// number. With a 7-pixel "x", a 70-pixel number and a 135-pixel hint, the result is 135 - 119 + 70
// = 86.
QSize NumberEdit::sizeHint() const {
    QSize hint = QLineEdit::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    hint.setWidth(hint.width() - kLineEditHintChars * metrics.horizontalAdvance(QLatin1Char('x')) +
                  metrics.horizontalAdvance(kWidestNumber));
    return hint;
}

QSize NumberEdit::minimumSizeHint() const {
    // The minimum width equals the hint, so a tight layout cannot cut off part of a number.
    return QSize(sizeHint().width(), QLineEdit::minimumSizeHint().height());
}

void NumberEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A theme switch or a change of read-only state must recolour the background again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ReadOnlyChange) {
        followWindowColour();
    }
}

void NumberEdit::followWindowColour() {
    if (!isReadOnly()) {
        return;
    }
    QPalette colours = palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Each colour group is checked on its own, so active, inactive and disabled looks all get
        // the window colour.
        if (colours.color(group, QPalette::Base) != colours.color(group, QPalette::Window)) {
            colours.setColor(group, QPalette::Base, colours.color(group, QPalette::Window));
            changed = true;
        }
    }
    // Only a real change is set: setting the palette sends another palette change.
    if (changed) {
        setPalette(colours);
    }
}

FormLabel::FormLabel(const QString& text, LabelColumn* column, QWidget* parent)
    : QLabel(text, parent), column_(column) {
    // The label joins its column, so its natural width counts when the column's width is taken.
    column_->Add(this);
}

QSize FormLabel::sizeHint() const {
    // The width of every label in the column is the widest natural width among them, so the
    // controls beside them start at one x position.
    return QSize(column_->Width(), QLabel::sizeHint().height());
}

QSize FormLabel::minimumSizeHint() const {
    return QSize(column_->Width(), QLabel::minimumSizeHint().height());
}

void LabelColumn::Absorb(LabelColumn& other) {
    // Absorbing itself would clear its own list at the end and leave every label with a column of
    // width 0.
    if (&other == this) {
        return;
    }
    for (FormLabel* label : other.labels_) {
        // The label now reads its width from the merged column.
        label->SetColumn(this);
        labels_.push_back(label);
    }
    // The emptied column stays alive as a child of the page but no longer sizes anything.
    other.labels_.clear();
}

int LabelColumn::Width() const {
    int width = 0;
    for (const FormLabel* label : labels_) {
        // NaturalSize uses QLabel's own hint; calling the overridden sizeHint here would recurse
        // back into Width.
        width = std::max(width, label->NaturalSize().width());
    }
    return width;
}

FormGroup::FormGroup(TabDialog* page, const QString& caption)
    : page_(page),
      box_(caption.isEmpty() ? new QWidget(page) : static_cast<QWidget*>(new QGroupBox(caption, page))),
      grid_(new QGridLayout(box_)), labels_(new LabelColumn(page)) {
    // A plain container gets no margins, so its rows sit flush with the page; a group box gets
    // margins inside its frame.
    if (caption.isEmpty()) {
        grid_->setContentsMargins(0, 0, 0, 0);
    } else {
        grid_->setContentsMargins(6, 8, 6, 6);
    }
    grid_->setHorizontalSpacing(4);
    grid_->setVerticalSpacing(3);
    // The filler column takes all spare width, so columns 0 to 3 keep their natural widths.
    grid_->setColumnStretch(kFillerColumn, 1);
    // Row 0 holds the stretch until the first row is added; NextRow then moves it down.
    grid_->setRowStretch(0, 1);
}

void FormGroup::AddLabel(const QString& text) {
    grid_->addWidget(new FormLabel(text, labels_, box_), row_, 0);
}

void FormGroup::AddControl(QWidget* control, const QString& unit) {
    if (unit.isEmpty()) {
        // Without a unit, the control sits alone in column 1, left-aligned.
        grid_->addWidget(control, row_, 1, Qt::AlignLeft);
        return;
    }
    // The unit follows its control, whatever the width of the other controls of the group.
    auto* cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(control);
    cell->addWidget(new QLabel(unit, box_));
    // The trailing stretch keeps the unit right beside its control instead of pushed to the cell's
    // right edge.
    cell->addStretch(1);
    grid_->addLayout(cell, row_, 1);
}

void FormGroup::NextRow() {
    // The stretch always sits on the first empty row: after three rows, rows 0 to 2 have stretch 0
    // and row 3 takes the spare height.
    grid_->setRowStretch(row_, 0);
    ++row_;
    grid_->setRowStretch(row_, 1);
}

QLineEdit* FormGroup::Edit(int id, const QString& label, const QString& unit, bool readOnly) {
    auto* edit = new NumberEdit(readOnly, box_);
    // Registration lets the page find the edit later through Control(id) and ControlAs.
    page_->RegisterControl(id, edit);
    AddLabel(label);
    AddControl(edit, unit);
    NextRow();
    return edit;
}

TqxComboBox* FormGroup::List(int id, const QString& label, const QStringList& items, const QString& unit) {
    auto* list = new TqxComboBox(box_);
    list->addItems(items);
    list->setCurrentIndex(-1); // a list starts without a selection
    page_->RegisterControl(id, list);
    if (!label.isEmpty()) {
        AddLabel(label);
        AddControl(list, unit);
    } else {
        // A list without a label spans the label, control and unit columns.
        grid_->addWidget(list, row_, 0, 1, 3, Qt::AlignLeft);
    }
    NextRow();
    return list;
}

QCheckBox* FormGroup::Check(int id, const QString& text) {
    auto* box = new QCheckBox(text, box_);
    page_->RegisterControl(id, box);
    grid_->addWidget(box, row_, 0, 1, 3);
    NextRow();
    return box;
}

QPushButton* FormGroup::Button(int id, const QString& text) {
    auto* button = new QPushButton(text, box_);
    // A page button takes Enter while it has the keyboard focus, as buttons do on every desktop; Enter
    // anywhere else in a page still presses "&Apply", the main dialog's default button.
    button->setAutoDefault(true);
    page_->RegisterControl(id, button);
    grid_->addWidget(button, row_, 0, 1, 3, Qt::AlignLeft);
    NextRow();
    return button;
}

QLabel* FormGroup::Note() {
    auto* note = new QLabel(box_);
    // The note starts hidden and shows only once showClock gives it a nonempty warning.
    note->hide();
    grid_->addWidget(note, row_, 0, 1, 3);
    NextRow();
    return note;
}

void FormGroup::EditPair(int idA, const QString& labelA, int idB, const QString& labelB, QLineEdit** a,
                         QLineEdit** b) {
    auto* editA = new NumberEdit(false, box_);
    auto* editB = new NumberEdit(false, box_);
    page_->RegisterControl(idA, editA);
    page_->RegisterControl(idB, editB);
    AddLabel(labelA);
    grid_->addWidget(editA, row_, 1);
    // The second label is a plain QLabel, not a FormLabel, so it takes no part in lining up the
    // label column.
    grid_->addWidget(new QLabel(labelB, box_), row_, 2);
    grid_->addWidget(editB, row_, 3);
    NextRow();
    *a = editA;
    *b = editB;
}

void layOutColumns(TabDialog* page, std::initializer_list<std::vector<FormGroup*>> columns) {
    auto* row = new QHBoxLayout(page);
    for (const std::vector<FormGroup*>& groups : columns) {
        // The last framed group takes the column's spare height; controls outside any group (the
        // generator buttons) stay below it at the bottom of the page.
        size_t stretched = groups.size() - 1;
        for (size_t i = 0; i < groups.size(); ++i) {
            if (qobject_cast<QGroupBox*>(groups[i]->Box()) != nullptr) {
                stretched = i;
            }
        }
        auto* column = new QVBoxLayout;
        for (size_t i = 0; i < groups.size(); ++i) {
            // The first group takes the labels of every group in the column; at i equal to 0 it
            // absorbs itself, which Absorb ignores.
            groups.front()->Labels()->Absorb(*groups[i]->Labels());
            column->addWidget(groups[i]->Box(), i == stretched ? 1 : 0);
        }
        row->addLayout(column);
    }
}

QStringList polarityItems() {
    return {QStringLiteral("Low Active"), QStringLiteral("High Active")};
}

QStringList dckModeItems() {
    return {QStringLiteral("SDR_MODE0(pos edge)"), QStringLiteral("SDR_MODE1(neg edge)"),
            QStringLiteral("DDR_MODE0(0)"),        QStringLiteral("DDR_MODE1(180)"),
            QStringLiteral("DDR_MODE2(-90)"),      QStringLiteral("DDR_MODE3(+90)")};
}

// Only the second item depends on rwp01: "D2,D3,D1,D0" when it is set, "D2,D3,D0,D1" otherwise.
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
