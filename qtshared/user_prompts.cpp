// The Qt implementation of the user prompts.
#include "tqx/qt/user_prompts.h"

#include <QDialog>
#include <QFileDialog>

namespace tqx::qt {

void QtUserPrompts::message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                            const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

QString QtUserPrompts::saveFileName(QWidget* parent, const QString& title, const QString& filter) {
    // The chooser itself asks before overwriting; it never changes the program's current directory.
    return QFileDialog::getSaveFileName(parent, title, QString(), filter);
}

QString QtUserPrompts::openFileName(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

int QtUserPrompts::exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace tqx::qt
