// CDeviceDebugDlg: the modal "Device Debug" dialog: register write, read, dumps and register scripts.
#pragma once

#include "device_context.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tqx::shell {

class CDeviceDebugDlg : public QDialog {
    Q_OBJECT
public:
    CDeviceDebugDlg(DeviceContext context, QWidget* parent = nullptr);

    QLineEdit* addressEdit() const { return address_; }
    QLineEdit* writeValueEdit() const { return writeValue_; }
    QLineEdit* readValueEdit() const { return readValue_; }
    QPlainTextEdit* dumpText() const { return dump_; }
    // The button of a control identifier (1072..1096).
    QPushButton* button(int id) const { return buttons_.at(id); }

private:
    QPushButton* addButton(int id, const char* caption);
    void onWrite(int step);
    void onRead(int step);
    void onDump();
    void onBlockDump(uint32_t base);
    void onFrameMemoryTest(bool manual);
    void onScript();
    void showAddress(uint32_t address);

    DeviceContext context_;
    std::string lastScript_; // kept while the dialog lives
    QLineEdit* address_ = nullptr;
    QLineEdit* writeValue_ = nullptr;
    QLineEdit* readValue_ = nullptr;
    QPlainTextEdit* dump_ = nullptr;
    std::map<int, QPushButton*> buttons_;
};

// Device > Debug: the dialog, modal.
void runDeviceDebug(const DeviceContext& context, QWidget* parent);

} // namespace tqx::shell
