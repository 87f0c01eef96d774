// The message sink of the main program: every message becomes a modal message box.
#pragma once

#include "message_sink.h"

#include <QPointer>
#include <QWidget>

namespace tqx::shell {

// Thread contract: show() may come from any thread; a message from a worker is handed to the
// user-interface thread and the worker waits until the box is closed, as a modal box would make it.
class MessageBoxSink final : public generator::MessageSink {
public:
    void setParentWindow(QWidget* parent) { parent_ = parent; }
    void show(const generator::Message& message) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace tqx::shell
