// CFileInfoDialog: the modeless File Information dialog, showing the header of the file holding the
// current frame.
#pragma once

#include <QDialog>

class CTQXBulkData;
class QTableWidget;

namespace tqx::shell {

// Reads the header once when it opens and does not follow later frame moves; deletes itself when closed.
class CFileInfoDialog : public QDialog {
    Q_OBJECT
public:
    // frames: the document's frame list, or null (the list then stays empty).
    explicit CFileInfoDialog(CTQXBulkData* frames, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }

private:
    QTableWidget* list_;
};

} // namespace tqx::shell
