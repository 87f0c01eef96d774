// The Device Control dialog as the remote-control messages see it.
#pragma once

#include "remote_target.h"

class CMainFrame;

namespace tqx::shell {

class CBulkControlDlg;

class DeviceControlRemote final : public remote::RemoteControlDialog {
public:
    explicit DeviceControlRemote(CBulkControlDlg& dialog) : dialog_(dialog) {}

    int busyState() const override;
    void play() override;
    void stop() override;
    void setOption(remote::ControlOption option, bool checked) override;
    void keepPlayRange(uint32_t first, uint32_t last) override;
    uint32_t readOutputCount() override;
    void destroyWindow() override;
    bool startDeliveryReport(const std::string& path) override;
    bool stopDeliveryReport() override;

private:
    CBulkControlDlg& dialog_;
};

// The Device Control dialog of frame for the remote messages while it exists, else null.
remote::RemoteControlDialog* remoteControlDialog(CMainFrame& frame);

} // namespace tqx::shell
