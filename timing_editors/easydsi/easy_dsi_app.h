// EasyDsiTimer's start-up: the timing file from the command line (or "TQXGenerator.tqx" beside the
// program), the dialog, and the file written with the computed timing.
#pragma once

#include <QString>
#include <QStringList>

namespace tqx::editors {
class EditorUi;
}

namespace tqx::editors::easydsi {

// Exit code 0 after the file was written; -1 when the file is missing, the user cancels or the write fails.
int runEasyDsi(const QStringList& arguments, const QString& programDir, EditorUi& ui);

} // namespace tqx::editors::easydsi
