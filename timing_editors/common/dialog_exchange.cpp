// Data exchange of the generator dialogs.
#include "tqx/editors/dialog_exchange.h"

#include "tqx/editors/editor_ui.h"
#include "tqx/editors/text_form.h"

#include <QLineEdit>

namespace tqx::editors {

namespace {
// The prompt is shown first. Then the focus goes back to the edit and its whole text is selected,
// so the user can type over it at once.
void refuse(QWidget* dialog, EditorUi& ui, const QString& caption, QLineEdit* edit, const QString& prompt) {
    ui.message(dialog, QMessageBox::Information, caption, prompt);
    edit->setFocus();
    edit->selectAll();
}
} // namespace

// value is written only on success; a refused edit leaves the caller's variable as it was. The
// false return is what tells the caller to keep the dialog open.
bool readIntegerEdit(QWidget* dialog, EditorUi& ui, const QString& caption, QLineEdit* edit, int32_t& value) {
    if (!isDecimalText(edit->text())) {
        refuse(dialog, ui, caption, edit, QStringLiteral("Please enter an integer."));
        return false;
    }
    value = parseDecimal(edit->text());
    return true;
}

// The same as readIntegerEdit, but the text is checked with isRealText and read with parseReal.
bool readRealEdit(QWidget* dialog, EditorUi& ui, const QString& caption, QLineEdit* edit, double& value) {
    if (!isRealText(edit->text())) {
        refuse(dialog, ui, caption, edit, QStringLiteral("Please enter a number."));
        return false;
    }
    value = parseReal(edit->text());
    return true;
}

} // namespace tqx::editors
