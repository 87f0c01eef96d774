// The Qt implementation of the user prompts.
#include "tqx/qt/user_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QRegularExpression>

namespace tqx::qt {

void QtUserPrompts::message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                            const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

QString QtUserPrompts::saveFileName(QWidget* parent, const QString& title, const QString& filter) {
    // The chooser asks before overwriting and never changes the program's current directory. A name typed
    // without a suffix gets the filter's ("*.tqx" gives ".tqx") before the overwrite question, so the file
    // is found again by the open chooser's filter. Qt's own chooser is used because it does both on
    // every desktop.
    QFileDialog chooser(parent, title, QString(), filter);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    const QRegularExpressionMatch suffix = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    if (suffix.hasMatch()) {
        chooser.setDefaultSuffix(suffix.captured(1));
    }
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return {};
    }
    return chooser.selectedFiles().constFirst();
}

QString QtUserPrompts::openFileName(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

int QtUserPrompts::exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace tqx::qt
