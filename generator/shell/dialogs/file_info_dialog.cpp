// The File Information dialog's list, filled from the current file's header.
#include "file_info_dialog.h"

#include "bulk_data.h"
#include "file_info_rows.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tqx::shell {

// The column count comes from kFileInfoColumns; rows are added only when a current file exists.
CFileInfoDialog::CFileInfoDialog(CTQXBulkData* frames, QWidget* parent)
    : QDialog(parent), list_(new QTableWidget(0, static_cast<int>(kFileInfoColumns.size()), this)) {
    setWindowTitle(QStringLiteral("File Infomation"));
    // Closing deletes the dialog, so no pointer to it may be kept past close.
    setAttribute(Qt::WA_DeleteOnClose);
    list_->setObjectName(QStringLiteral("list"));
    QStringList columns;
    for (const char* c : kFileInfoColumns)
        columns << QString::fromLatin1(c);
    list_->setHorizontalHeaderLabels(columns);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Columns can be reordered by dragging; the last one stretches to the table's width.
    list_->horizontalHeader()->setSectionsMovable(true);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table is read-only, with one whole row selectable at a time.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting off, rows stay in fileInfoRows order and insertRow plus setItem cannot reorder
    // a row while it is being filled.
    list_->setSortingEnabled(false);
    // The hexadecimal bytes line up in a fixed-pitch font.
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::Monospace);

    // A null frame list or no current file leaves only the column headers.
    CTQXBulkDataInfo* file = frames != nullptr ? frames->GetCurrentFileInfo() : nullptr;
    if (file != nullptr) {
        // The header is copied once here; later frame moves do not refresh the table.
        sFrameHeader header;
        file->GetHeader(header);
        for (const FileInfoRow& row : fileInfoRows(header)) {
            // Each row is appended at the end: name, fixed-font hex bytes, decimal value.
            const int r = list_->rowCount();
            list_->insertRow(r);
            list_->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.name)));
            auto* hex = new QTableWidgetItem(QString::fromStdString(row.hex));
            hex->setFont(fixed);
            list_->setItem(r, 1, hex);
            list_->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(row.value)));
        }
    }
    // Sizing runs after the fill so the widths fit the inserted text.
    list_->resizeColumnsToContents();
    list_->resizeRowsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    resize(400, 290);
}

} // namespace tqx::shell
