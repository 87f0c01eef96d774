// What a program asks of the user: message boxes, file choosers and modal dialogs. The programs use the
// Qt implementation; tests put a scripted one in its place.
#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace tqx::qt {

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A message box with an OK button.
    virtual void message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                         const QString& text) = 0;
    // The save-file chooser (asks before overwriting); an empty result means cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    // The open-file chooser for existing files; an empty result means cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    // Runs a dialog modally; QDialog::Accepted or QDialog::Rejected.
    virtual int exec(QDialog& dialog) = 0;
};

class QtUserPrompts final : public UserPrompts {
public:
    void message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                 const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override;
    int exec(QDialog& dialog) override;
};

} // namespace tqx::qt
