// Data exchange of the generator dialogs: numbers read from edits, refused with a prompt when the text
// is not a number (the dialog then stays open on that edit).
#pragma once

#include <QString>

#include <cstdint>

class QLineEdit;
class QWidget;

namespace tqx::editors {

class EditorUi;

// True and the number when the edit holds a decimal integer; otherwise prompts "Please enter an
// integer." and puts the focus on the edit.
bool readIntegerEdit(QWidget* dialog, EditorUi& ui, const QString& caption, QLineEdit* edit, int32_t& value);
// Likewise for a real number ("Please enter a number.").
bool readRealEdit(QWidget* dialog, EditorUi& ui, const QString& caption, QLineEdit* edit, double& value);

} // namespace tqx::editors
