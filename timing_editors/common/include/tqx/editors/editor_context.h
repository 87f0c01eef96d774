// What every page and dialog of an editor shares: the settings helper, the file being edited and the
// user prompts.
#pragma once

#include <TQX09USB30/TQXSettingHelper.h>

#include <QString>

#include <memory>

namespace tqx::editors {

class EditorUi;

// Settings helpers are freed only through their own Release().
struct HelperRelease {
    void operator()(CTQXSettingHelper* helper) const {
        if (helper != nullptr) {
            helper->Release();
        }
    }
};
using HelperPtr = std::unique_ptr<CTQXSettingHelper, HelperRelease>;

struct EditorContext {
    CTQXSettingHelper* helper = nullptr; // borrowed; owned by the application
    QString timingFile;                  // the file "&Apply" writes; also the clock-table file of the lists
    QString programDir;                  // folder of the editor's executable (helper programs live there)
    QString messageCaption;              // caption of the editor's message boxes
    EditorUi* ui = nullptr;              // borrowed
};

// The path as the board library takes it (the file system's 8-bit encoding).
QByteArray nativePath(const QString& path);

} // namespace tqx::editors
