// The main window as the remote-control messages see it.
#pragma once

#include "remote_target.h"

#include <functional>
#include <string>

class CMainFrame;

namespace tqx::shell {

// Every call comes on the user-interface thread.
class MainFrameRemoteTarget final : public remote::RemoteTarget {
public:
    MainFrameRemoteTarget(CMainFrame& frame, std::string timingFile);

    // The Device Control dialog, once the program has one; without a provider there is never a dialog.
    void setControlDialogProvider(std::function<remote::RemoteControlDialog*()> provider) {
        dialogProvider_ = std::move(provider);
    }

    CTQXGeneratorDoc* document() override;
    bool hasView() const override;
    remote::RemoteControlDialog* controlDialog() override;
    bool deviceControlEnabled() const override;
    void runDeviceControl() override;
    const char* timingFilePath() const override { return timingFile_.c_str(); }
    void pause(int milliseconds) override;
    void closeMainWindow() override;

private:
    CMainFrame& frame_;
    std::string timingFile_;
    std::function<remote::RemoteControlDialog*()> dialogProvider_;
};

} // namespace tqx::shell
