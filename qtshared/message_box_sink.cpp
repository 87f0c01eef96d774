// The Qt programs' message sink.
#include "tqx/qt/message_box_sink.h"

#include <QMetaObject>
#include <QThread>

namespace tqx::qt {

using tqx::generator::Message;
using tqx::generator::MessageIcon;

// MessageIcon::None, and any value outside the listed cases, falls through to NoIcon.
QMessageBox::Icon messageBoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

MessageBoxSink::MessageBoxSink(UserPrompts& prompts, QWidget* window) : prompts_(prompts), window_(window) {}

void MessageBoxSink::show(const Message& message) {
    // thread() is the thread this QObject lives in; on that thread the call may block in the modal
    // box.
    if (QThread::currentThread() == thread()) {
        present(message);
        return;
    }
    // The lambda copies the message, because the caller's reference may be gone by the time the
    // queued call runs on the object's thread.
    QMetaObject::invokeMethod(
        this, [this, message] { present(message); }, Qt::QueuedConnection);
}

// window_ is a QPointer, so a window that has been deleted gives a null parent instead of a
// dangling one.
void MessageBoxSink::present(const Message& message) {
    prompts_.message(window_.data(), messageBoxIcon(message.icon), QString::fromStdString(message.caption),
                     QString::fromStdString(message.text));
}

} // namespace tqx::qt
