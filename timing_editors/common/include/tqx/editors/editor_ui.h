// The editors' user prompts: the suite's prompts interface under the name the editor code uses.
#pragma once

#include "tqx/qt/user_prompts.h"

namespace tqx::editors {

class EditorUi : public tqx::qt::UserPrompts {};

// The Qt prompts.
class QtEditorUi final : public EditorUi {
public:
    void message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                 const QString& text) override {
        prompts_.message(parent, icon, caption, text);
    }
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter) override {
        return prompts_.saveFileName(parent, title, filter);
    }
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override {
        return prompts_.openFileName(parent, title, filter);
    }
    int exec(QDialog& dialog) override { return prompts_.exec(dialog); }

private:
    tqx::qt::QtUserPrompts prompts_;
};

} // namespace tqx::editors
