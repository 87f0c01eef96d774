// MessageBoxSink: the message sink of the Qt programs, showing each message in a message box.
#pragma once

#include "message_sink.h"
#include "tqx/qt/user_prompts.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tqx::qt {

// The message box icon of a message's icon.
QMessageBox::Icon messageBoxIcon(tqx::generator::MessageIcon icon);

// Thread contract: show() may be called from any thread. On the sink's own (user-interface) thread the
// box is shown at once and show() returns when it is closed; from any other thread the message is queued
// to the user-interface thread and show() returns at once, so a worker never waits for the user (and
// never deadlocks against a user-interface thread that waits for the worker).
class MessageBoxSink final : public QObject, public tqx::generator::MessageSink {
    Q_OBJECT
public:
    // window: the window the boxes belong to (may be null, and may be changed later).
    explicit MessageBoxSink(UserPrompts& prompts, QWidget* window = nullptr);

    void show(const tqx::generator::Message& message) override;
    void setWindow(QWidget* window) { window_ = window; }

private:
    void present(const tqx::generator::Message& message);

    UserPrompts& prompts_;
    QPointer<QWidget> window_;
};

} // namespace tqx::qt
