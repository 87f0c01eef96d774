// Building blocks of the editor pages: a list that reports when its drop-down closes, the number edits,
// and a group box builder that lays out label, control and unit label rows, registers each control by
// identifier and lines the controls up from group to group.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QCheckBox;
class QGridLayout;
class QPushButton;
class QWidget;

namespace tqx::editors {

class TabDialog;

// A drop-down list that also signals when its drop-down closes (whether or not the selection changed).
// The signal comes once the list holds the item picked in the drop-down: Qt closes the drop-down first
// and commits the pick after, so the signal is queued behind the commit.
class TqxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TqxComboBox(QWidget* parent = nullptr);
    void hidePopup() override;

signals:
    void closedUp();
};

// An edit for one number, as wide as any 32-bit number needs and no wider. A read-only one is an output
// box: it has the platform's read-only look (the window colour behind the text, as a read-only field on
// the desktop has), takes the focus by click only, for copying, and is no Tab stop.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(bool readOnly, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void followWindowColour();
};

class LabelColumn;

// A label of the first column of a group: as wide as the widest label of its column, so that the controls
// beside the labels line up in every group of a page column.
class FormLabel : public QLabel {
    Q_OBJECT
public:
    FormLabel(const QString& text, LabelColumn* column, QWidget* parent);
    void SetColumn(LabelColumn* column) { column_ = column; }
    QSize NaturalSize() const { return QLabel::sizeHint(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    LabelColumn* column_;
};

// The first-column labels of one or more groups (owned by the page).
class LabelColumn : public QObject {
    Q_OBJECT
public:
    explicit LabelColumn(QObject* parent) : QObject(parent) {}
    void Add(FormLabel* label) { labels_.push_back(label); }
    // Takes over the labels of other, so that both groups share one label width.
    void Absorb(LabelColumn& other);
    int Width() const;

private:
    std::vector<FormLabel*> labels_;
};

// Rows of one group box of a page. Each row: label, control, unit label (any of them may be empty).
class FormGroup {
public:
    // caption empty: rows without a frame (controls that belong to no group).
    FormGroup(TabDialog* page, const QString& caption);

    // The group box (or the plain container of a group without caption).
    QWidget* Box() const { return box_; }
    LabelColumn* Labels() const { return labels_; }

    QLineEdit* Edit(int id, const QString& label, const QString& unit = {}, bool readOnly = false);
    TqxComboBox* List(int id, const QString& label, const QStringList& items, const QString& unit = {});
    QCheckBox* Check(int id, const QString& text);
    QPushButton* Button(int id, const QString& text);
    // A text across the row, hidden until it has something to say.
    QLabel* Note();
    // Two edits on one row (the SAV/EAV code word pairs).
    void EditPair(int idA, const QString& labelA, int idB, const QString& labelB, QLineEdit** a,
                  QLineEdit** b);

private:
    void AddLabel(const QString& text);
    // The control in the second column, its unit label right after it.
    void AddControl(QWidget* control, const QString& unit);
    // Rows start at the top: the space below the last row stays empty instead of spreading the rows.
    void NextRow();

    TabDialog* page_;
    QWidget* box_;
    QGridLayout* grid_;
    LabelColumn* labels_;
    int row_ = 0;
};

// Lays out a page as columns of groups, each column top to bottom, with the labels lined up within a
// column. The last framed group of a column takes the spare height, so that the columns end level.
void layOutColumns(TabDialog* page, std::initializer_list<std::vector<FormGroup*>> columns);

// The items of the lists every page shares.
QStringList polarityItems(); // "Low Active", "High Active"
QStringList dckModeItems();  // the six data-clock modes
QStringList byteSwapItems(bool rwp01);
QStringList extSyncModeItems();
QStringList extSyncPolarityItems();
QStringList extSyncStretchItems();

} // namespace tqx::editors
