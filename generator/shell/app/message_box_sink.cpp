// The message sink of the main program.
#include "message_box_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace tqx::shell {

namespace {

// Maps the generator's icon kinds onto Qt's; None, and any value not listed in the switch, falls
// through to NoIcon.
QMessageBox::Icon iconOf(generator::MessageIcon icon) {
    switch (icon) {
    case generator::MessageIcon::Stop:
        return QMessageBox::Critical;
    case generator::MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case generator::MessageIcon::Information:
        return QMessageBox::Information;
    case generator::MessageIcon::Question:
        return QMessageBox::Question;
    case generator::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// The lambda captures the message by value and builds a box whose parent is parent_ if that widget
// still exists, otherwise null.
void MessageBoxSink::show(const generator::Message& message) {
    const auto showBox = [this, message] {
        QMessageBox box(iconOf(message.icon), QString::fromStdString(message.caption),
                        QString::fromStdString(message.text), QMessageBox::Ok, parent_.data());
        box.exec();
    };
    // On the user-interface thread the box runs directly, since a blocking queued call from that
    // thread would wait on itself; from any other thread it is queued to qApp and the caller waits
    // until exec() returns.
    if (QThread::currentThread() == qApp->thread())
        showBox();
    else
        QMetaObject::invokeMethod(qApp, showBox, Qt::BlockingQueuedConnection);
}

} // namespace tqx::shell
