// The remote-control socket in the running program: socket notifiers over the UI-free server.
#pragma once

#include "main_frame_remote_target.h"
#include "message_log.h"
#include "socket_server.h"

#include <QObject>

#include <filesystem>
#include <map>
#include <memory>

class CMainFrame;
class QSocketNotifier;

namespace tqx::shell {

// Serves the socket on the user-interface thread: one request at a time, in arrival order, while no
// other request is being handled (the notifiers are off while one is; a message box's event loop
// therefore never starts a second request).
class RemoteControl final : public QObject {
    Q_OBJECT
public:
    RemoteControl(CMainFrame& frame, std::string timingFile, remote::MessageLog& messages);
    ~RemoteControl() override;

    // Takes the socket name; the outcome says whether this program serves it.
    remote::ListenOutcome listen(const std::filesystem::path& path, std::error_code& ec);

    MainFrameRemoteTarget& target() { return target_; }

private:
    void acceptPending();
    void serve(int fd);
    void setNotifiersEnabled(bool enabled);
    remote::Reply handle(const remote::Request& request);

    MainFrameRemoteTarget target_;
    remote::MessageLog& messages_;
    remote::SocketServer server_;
    QSocketNotifier* listenNotifier_ = nullptr;
    std::map<int, QSocketNotifier*> connectionNotifiers_;
};

} // namespace tqx::shell
