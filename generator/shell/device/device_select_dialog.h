// CDeviceSelectDlg: the modal "Device Select" dialog that picks the board the program uses.
#pragma once

#include "device_context.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QPushButton;

namespace tqx::shell {

class CDeviceSelectDlg : public QDialog {
    Q_OBJECT
public:
    CDeviceSelectDlg(DeviceContext context, QWidget* parent = nullptr);

    // Enumerates the boards anew (the document's control object is replaced first). false, with the
    // result's text shown, when the enumeration fails: the dialog is then not to be shown.
    bool populate();

    QComboBox* hardwareList() const { return hardware_; }
    QComboBox* idList() const { return ids_; }
    QPushButton* selectButton() const { return select_; }

    void reject() override;

private:
    void onSelect();

    DeviceContext context_;
    int32_t previousId_ = -1;
    QComboBox* hardware_ = nullptr;
    QComboBox* ids_ = nullptr; // hidden: the ids behind the visible entries
    QPushButton* select_ = nullptr;
};

// Device > Select: the dialog, run modally through prompts (or exec() without).
void runDeviceSelect(const DeviceContext& context, QWidget* parent);

} // namespace tqx::shell
