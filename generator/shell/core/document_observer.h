// What the document tells the windows bound to it. No Qt: the main window implements it.
#pragma once

#include <string>

namespace tqx::shell {

// Every call comes on the thread that called the document (the user-interface thread). The defaults do
// nothing, so an observer implements only what it shows.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;

    // The frame, the zoom or the picture changed: redraw every view of the document.
    virtual void redrawViews() {}
    // Put the status text into the first status-bar pane now (the document is busy, so waiting for
    // the next repaint would show it too late).
    virtual void showStatusText(const std::string& /*text*/) {}
    // The window title's file changed (titleText()).
    virtual void titleChanged() {}
    // One of the command enable flags changed.
    virtual void enableFlagsChanged() {}
    // The selected board's device identifier changed.
    virtual void deviceIdChanged() {}
    // A long operation (an analysis) starts (true) or ends (false): the wait cursor.
    virtual void busyChanged(bool /*busy*/) {}
};

} // namespace tqx::shell
