// Building blocks of the editor pages: a list that reports when its drop-down closes, and a group box
// builder that lays out label, control and unit label rows and registers each control by identifier.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tqx::editors {

class TabDialog;

// A drop-down list that also signals when its drop-down closes (whether or not the selection changed).
class TqxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TqxComboBox(QWidget* parent = nullptr);
    void hidePopup() override;

signals:
    void closedUp();
};

// Rows of one group box of a page. Each row: label, control, unit label (any of them may be empty).
class FormGroup {
public:
    // caption empty: a plain frame without a title.
    FormGroup(TabDialog* page, const QString& caption);

    QGroupBox* Box() const { return box_; }

    QLineEdit* Edit(int id, const QString& label, const QString& unit = {}, bool readOnly = false);
    TqxComboBox* List(int id, const QString& label, const QStringList& items, const QString& unit = {});
    QCheckBox* Check(int id, const QString& text);
    QPushButton* Button(int id, const QString& text);
    // Two edits on one row (the SAV/EAV code word pairs).
    void EditPair(int idA, const QString& labelA, int idB, const QString& labelB, QLineEdit** a,
                  QLineEdit** b);

private:
    TabDialog* page_;
    QGroupBox* box_;
    QGridLayout* grid_;
    int row_ = 0;
};

// The items of the lists every page shares.
QStringList polarityItems(); // "Low Active", "High Active"
QStringList dckModeItems();  // the six data-clock modes
QStringList byteSwapItems(bool rwp01);
QStringList extSyncModeItems();
QStringList extSyncPolarityItems();
QStringList extSyncStretchItems();

} // namespace tqx::editors
