// CTimerApp: start-up of an editor program: which file to edit, the start-up load, the main dialog,
// and the exit code (0 only after the timing file has been written, -1 otherwise).
#pragma once

#include "tqx/editors/editor_profile.h"
#include "tqx/qt/command_line_help.h"
#include "tqx/qt/suite_icon.h"

#include <QIcon>
#include <QString>
#include <QStringList>

namespace tqx::editors {

class EditorUi;

// The default timing file name.
inline constexpr const char* kDefaultTimingFile = "TQXGenerator.tqx";

// The timing file an editor in programDir edits by default: "TQXGenerator.tqx" beside it, or the user's
// own copy when programDir is an installed one (tqx/platform/file_locations.h). The user's copy is made
// from the shipped default when missing.
QString defaultTimingFile(const QString& programDir);

// The file an editor works on: the first argument (program first in arguments), or
// defaultTimingFile(programDir). One pair of enclosing double quotes is removed, so a path handed over in
// quotes without a shell in between still names the file.
QString timingFileArgument(const QStringList& arguments, const QString& programDir);

class CTimerApp {
public:
    CTimerApp(EditorProfile profile, EditorUi& ui);

    // Runs the editor on an existing QApplication. arguments as QCoreApplication::arguments() gives
    // them (program first); programDir is the folder of the executable. Returns the exit code.
    int Run(const QStringList& arguments, const QString& programDir);

    const QString& TimingFile() const { return timingFile_; }

private:
    EditorProfile profile_;
    EditorUi& ui_;
    QString timingFile_;
    QString defaultFile_;
};

// The --help text of an editor program: summary says which boards it is for.
tqx::qt::ProgramHelp editorHelp(const QString& name, const QString& version, const char* summary);

// The whole program: answers --help and --version (summary goes into the help), or makes the
// QApplication, runs CTimerApp with the Qt prompts and returns the exit code.
int runTimerProgram(int argc, char** argv, EditorProfile profile, const char* summary);

// The editors' icon: the suite's icon.
inline QIcon editorIcon() {
    return tqx::qt::suiteIcon();
}

} // namespace tqx::editors
