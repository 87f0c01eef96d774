// The Device Control dialog as the remote-control messages see it.
#include "device_control_remote.h"

#include "bulk_control_dlg.h"
#include "device_commands.h"
#include "main_frame.h"

#include <QPointer>

#include <memory>

namespace tqx::shell {

int DeviceControlRemote::busyState() const {
    return dialog_.busyState();
}

void DeviceControlRemote::play() {
    dialog_.play();
}

void DeviceControlRemote::stop() {
    dialog_.stop();
}

void DeviceControlRemote::setOption(remote::ControlOption option, bool checked) {
    dialog_.setOption(static_cast<int>(option), checked);
}

void DeviceControlRemote::keepPlayRange(uint32_t first, uint32_t last) {
    dialog_.keepPlayRange(first, last);
}

uint32_t DeviceControlRemote::readOutputCount() {
    return dialog_.readOutputFrameCounter();
}

void DeviceControlRemote::destroyWindow() {
    dialog_.destroyNow();
}

bool DeviceControlRemote::startDeliveryReport(const std::string& path) {
    return dialog_.startDeliveryReport(path);
}

bool DeviceControlRemote::stopDeliveryReport() {
    return dialog_.stopDeliveryReport();
}

remote::RemoteControlDialog* remoteControlDialog(CMainFrame& frame) {
    // One adapter per dialog, kept until the dialog goes; user-interface thread only. The guarded pointer
    // turns null when the dialog is destroyed, so a new dialog at the same address gets a new adapter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static std::unique_ptr<DeviceControlRemote> adapter;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static QPointer<CBulkControlDlg> adapted;
    CBulkControlDlg* dialog = deviceControlDialog(frame);
    if (dialog == nullptr || dialog != adapted.data()) {
        adapter = dialog ? std::make_unique<DeviceControlRemote>(*dialog) : nullptr;
        adapted = dialog;
    }
    return adapter.get();
}

} // namespace tqx::shell
