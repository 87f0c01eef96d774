// What distinguishes one editor program from another: captions, pages, board kind, About texts.
#pragma once

#include "tqx/editors/editor_context.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace tqx::editors {

class TabDialog;

struct TabEntry {
    QString label;
    // Makes the page (parented to the main dialog's tab control by the caller).
    std::function<TabDialog*(const EditorContext&)> make;
};

struct EditorProfile {
    QString caption;        // main dialog caption, e.g. "ParaTimer"
    QString messageCaption; // caption of the editor's message boxes
    int boardKind = -1;     // board kind passed to the start-up load
    std::vector<TabEntry> tabs;
    QString aboutMenuText; // the window-menu entry that opens the About box
    QString aboutCaption;  // caption of the About box
    QString aboutText;     // e.g. "ParaTimer, Version 1.0"
    QString fileVersion;   // e.g. "1.0.1.3"
};

} // namespace tqx::editors
