// The Qt implementation of the editors' user prompts.
#include "tqx/editors/editor_ui.h"

#include <QDialog>
#include <QFileDialog>

namespace tqx::editors {

void QtEditorUi::message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                         const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

QString QtEditorUi::saveFileName(QWidget* parent, const QString& title, const QString& filter) {
    // The chooser itself asks before overwriting; it never changes the program's current directory.
    return QFileDialog::getSaveFileName(parent, title, QString(), filter);
}

QString QtEditorUi::openFileName(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

int QtEditorUi::exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace tqx::editors
