// The main window as the remote-control messages see it.
#include "main_frame_remote_target.h"

#include "command_ids.h"
#include "main_frame.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <thread>

namespace tqx::shell {

MainFrameRemoteTarget::MainFrameRemoteTarget(CMainFrame& frame, std::string timingFile)
    : frame_(frame), timingFile_(std::move(timingFile)) {}

CTQXGeneratorDoc* MainFrameRemoteTarget::document() {
    return &frame_.document();
}

bool MainFrameRemoteTarget::hasView() const {
    return frame_.view() != nullptr;
}

remote::RemoteControlDialog* MainFrameRemoteTarget::controlDialog() {
    return dialogProvider_ ? dialogProvider_() : nullptr;
}

bool MainFrameRemoteTarget::deviceControlEnabled() const {
    frame_.refreshCommandStates();
    const QAction* control = frame_.action(command::kDeviceControl);
    return control != nullptr && control->isEnabled();
}

void MainFrameRemoteTarget::runDeviceControl() {
    frame_.runCommand(command::kDeviceControl);
}

void MainFrameRemoteTarget::pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void MainFrameRemoteTarget::closeMainWindow() {
    // After the answer has gone out: the window closes and the event loop ends, which saves the
    // window settings and releases the document as a user's File > Exit would.
    QTimer::singleShot(0, &frame_, [this] {
        frame_.close();
        QCoreApplication::quit();
    });
}

} // namespace tqx::shell
