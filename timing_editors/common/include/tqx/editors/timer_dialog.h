// CTimerDlg: the editors' main dialog: the tab control with the pages and the buttons "&SAVE SET",
// "&RESTORE SET" and "&Apply". It ends accepted only after the timing file has been written.
#pragma once

#include "tqx/editors/editor_context.h"
#include "tqx/editors/editor_profile.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTabWidget;

namespace tqx::editors {

class TabDialog;

class CTimerDlg : public QDialog {
    Q_OBJECT
public:
    // Control identifiers of the main dialog.
    enum : int { IDC_TAB = 1137, IDC_SAVE_SET = 3, IDC_RESTORE_SET = 4, IDC_APPLY = 1025 };

    CTimerDlg(const EditorProfile& profile, EditorContext& context, QWidget* parent = nullptr);
    ~CTimerDlg() override;

    QTabWidget* Tabs() const { return tabs_; }
    TabDialog* Page(int index) const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabDialog* CurrentPage() const;
    QPushButton* Button(int id) const;

public slots:
    // Stores the current page, writes the timing file and ends the dialog accepted. A failed write is
    // reported and the dialog stays open.
    void OnApply();
    // Stores the current page and writes it to a file of the user's choice; the dialog stays open.
    void OnSaveSet();
    // Loads a file of the user's choice and refreshes the current page from it.
    void OnRestoreSet();
    void OnAbout();

private:
    void OnTabChanged(int index);

    const EditorProfile& profile_;
    EditorContext& context_;
    QTabWidget* tabs_;
    QPushButton* saveButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    std::vector<TabDialog*> pages_; // owned through the tab control
};

} // namespace tqx::editors
