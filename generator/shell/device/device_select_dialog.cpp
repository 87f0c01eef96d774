// CDeviceSelectDlg: enumerates the boards and makes the chosen one the selected board.
#include "device_select_dialog.h"

#include "device_list.h"

#include <TQX09USB30/TQXResultCodes.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tqx::shell {

// Builds the widgets only; the lists stay empty until populate() fills them, so callers run
// populate() before exec().
CDeviceSelectDlg::CDeviceSelectDlg(DeviceContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
    setWindowTitle(QStringLiteral("Device Select"));
    auto* label = new QLabel(QStringLiteral("&Open Device Select"), this);
    hardware_ = new QComboBox(this);
    hardware_->setObjectName(QStringLiteral("list1068"));
    hardware_->setMinimumWidth(140);
    // The buddy makes the label's "&O" mnemonic move focus to the board list.
    label->setBuddy(hardware_);
    // ids_ is filled in step with hardware_, so the same index in both names the same board; it is
    // never shown and is only read by onSelect.
    ids_ = new QComboBox(this);
    ids_->setObjectName(QStringLiteral("list1070"));
    ids_->hide();
    select_ = new QPushButton(QStringLiteral("Select"), this);
    select_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(hardware_);
    layout->addLayout(buttons);

    connect(select_, &QPushButton::clicked, this, &CDeviceSelectDlg::onSelect);
    // Cancel goes through the overridden reject(), so the id saved by populate() is put back.
    connect(cancel, &QPushButton::clicked, this, &CDeviceSelectDlg::reject);
}

bool CDeviceSelectDlg::populate() {
    CTQXGeneratorDoc& doc = *context_.doc;
    // The current id is saved before the control object is reset, so that a cancel can restore it.
    previousId_ = doc.GetDeviceId();
    doc.ResetControl();
    const DeviceList list = enumerateDevices(*doc.GetControl());
    // On failure both lists keep their old contents and the result code's text goes to the sink.
    if (list.result != kTQXSuccess) {
        generator::showError(*context_.sink, 0, {}, GetResultCodeText(list.result));
        return false;
    }
    hardware_->clear();
    ids_->clear();
    for (uint32_t id : list.ids) {
        ids_->addItem(QString::fromStdString(deviceIdText(id)));
        hardware_->addItem(QString::fromStdString(hardwareNumberText(id)));
    }
    // With no boards, hardware_ gets one entry that ids_ lacks, so index 0 is not below
    // ids_->count() (0) and onSelect stores -1.
    if (list.ids.empty())
        hardware_->addItem(QStringLiteral("No Device."));
    hardware_->setCurrentIndex(0);
    return true;
}

void CDeviceSelectDlg::onSelect() {
    // "No Device." has no id behind it: the selection becomes none.
    const int index = hardware_->currentIndex();
    // The same bounds test guards both the hidden list's index and the id, so an entry without an
    // id yields -1 rather than a parse of stale text.
    if (index >= 0 && index < ids_->count())
        ids_->setCurrentIndex(index);
    const int32_t id =
        index >= 0 && index < ids_->count() ? parseDeviceIdText(ids_->currentText().toStdString()) : -1;
    CTQXGeneratorDoc& doc = *context_.doc;
    doc.SetDeviceId(id);
    // The pane text changes only when the stored id differs from kNoDeviceSelected; settings are
    // saved in either case.
    if (id != kNoDeviceSelected && context_.setDevicePaneText)
        context_.setDevicePaneText(
            QString::fromStdString(selectedDevicePaneText(hardware_->currentText().toStdString())));
    if (context_.saveSettings)
        context_.saveSettings();
    accept();
}

void CDeviceSelectDlg::reject() {
    // Escape also reaches this override, because QDialog calls the virtual reject().
    context_.doc->SetDeviceId(previousId_);
    QDialog::reject();
}

void runDeviceSelect(const DeviceContext& context, QWidget* parent) {
    context.doc->GetOptions()->Load();
    context.doc->SetStatusText(std::string());
    if (context.refreshStatusBar)
        context.refreshStatusBar();
    CDeviceSelectDlg dialog(context, parent);
    // The wait cursor is restored before the failure return, so it is never left on screen.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool listed = dialog.populate();
    QApplication::restoreOverrideCursor();
    if (!listed)
        return;
    // With a prompts object the modal run goes through it; otherwise the dialog runs its own
    // exec().
    const int result = context.prompts ? context.prompts->exec(dialog) : dialog.exec();
    // onDeviceSelected runs only after Select; a cancel has already restored the previous id.
    if (result == QDialog::Accepted)
        context.doc->onDeviceSelected();
}

} // namespace tqx::shell
