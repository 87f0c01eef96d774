// What the device dialogs borrow from the main window: the document, the message sink and a few hooks.
#pragma once

#include "generator_doc.h"
#include "message_sink.h"

#include <tqx/qt/user_prompts.h>

#include <QString>

#include <filesystem>
#include <functional>

namespace tqx::shell {

struct DeviceContext {
    CTQXGeneratorDoc* doc = nullptr;
    generator::MessageSink* sink = nullptr;
    qt::UserPrompts* prompts = nullptr;      // file choosers
    std::filesystem::path timingFile;        // the timing file of the program
    bool quiet = false;                      // "-quiet": the Device Control dialog stays hidden
    std::function<QString()> devicePaneText; // the status bar's device pane
    std::function<void(const QString&)> setDevicePaneText;
    std::function<void()> refreshStatusBar; // after the document's status text changed
    std::function<void()> redrawViews;      // view sync
    std::function<void()> saveSettings;     // persists the selected board
};

} // namespace tqx::shell
