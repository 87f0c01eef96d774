// The remote-control socket in the running program.
#include "remote_control.h"

#include "remote_dispatch.h"

#include <QSocketNotifier>

#include <unistd.h>

namespace tqx::shell {

RemoteControl::RemoteControl(CMainFrame& frame, std::string timingFile, remote::MessageLog& messages)
    : target_(frame, std::move(timingFile)), messages_(messages), server_(::geteuid()) {}

// Deleting the notifiers explicitly, before the QObject base deletes its children, removes them
// from the child list, so nothing is deleted twice.
RemoteControl::~RemoteControl() {
    for (auto& [fd, notifier] : connectionNotifiers_)
        delete notifier;
    delete listenNotifier_;
}

// A read notifier is put on the listening socket only when listening succeeds; each time it fires,
// every pending connection is accepted.
remote::ListenOutcome RemoteControl::listen(const std::filesystem::path& path, std::error_code& ec) {
    const remote::ListenOutcome outcome = server_.listen(path, ec);
    if (outcome == remote::ListenOutcome::Listening) {
        listenNotifier_ = new QSocketNotifier(server_.listeningFd(), QSocketNotifier::Read, this);
        connect(listenNotifier_, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    }
    return outcome;
}

// Each accepted descriptor gets its own read notifier, keyed by descriptor, whose signal serves
// just that connection.
void RemoteControl::acceptPending() {
    for (const int fd : server_.acceptPending()) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { serve(fd); });
        connectionNotifiers_[fd] = notifier;
    }
}

void RemoteControl::serve(int fd) {
    // All notifiers are off while a request is handled, so a handler that runs a nested event loop
    // cannot re-enter serve or accept meanwhile.
    setNotifiersEnabled(false);
    const bool open = server_.serve(fd, [this](const remote::Request& r) { return handle(r); });
    if (!open) {
        if (const auto it = connectionNotifiers_.find(fd); it != connectionNotifiers_.end()) {
            it->second->setEnabled(false);
            // deleteLater, not delete, because this notifier may be the sender whose signal is
            // running now; erasing it keeps the re-enable below from reaching it.
            it->second->deleteLater();
            connectionNotifiers_.erase(it);
        }
    }
    setNotifiersEnabled(true);
}

void RemoteControl::setNotifiersEnabled(bool enabled) {
    if (listenNotifier_)
        listenNotifier_->setEnabled(enabled);
    for (auto& [fd, notifier] : connectionNotifiers_)
        notifier->setEnabled(enabled);
}

remote::Reply RemoteControl::handle(const remote::Request& request) {
    remote::Reply reply;
    switch (request.kind) {
    case remote::RequestKind::Message:
        reply.result = remote::handleMessage(target_, request.number, request.wParam, request.lParam);
        break;
    case remote::RequestKind::CopyData:
        reply.result = remote::handleCopyData(target_, request.number, request.data);
        break;
    // Each taken message is followed by a NUL byte and counted in result; "a" and "bc" add text
    // a\0bc\0 and raise result by 2.
    case remote::RequestKind::MessageLog:
        for (const std::string& message : messages_.take()) {
            reply.text += message;
            reply.text.push_back('\0');
            ++reply.result;
        }
        break;
    }
    return reply;
}

} // namespace tqx::shell
