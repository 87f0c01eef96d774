// Binds the Device menu's Select, Control and Debug commands to their dialogs.
#include "device_commands.h"

#include "bulk_control_dlg.h"
#include "command_ids.h"
#include "device_context.h"
#include "device_debug_dialog.h"
#include "device_select_dialog.h"
#include "generator_view.h"
#include "main_frame.h"

namespace tqx::shell {

// The context holds raw pointers to the frame's document, sink and prompts, and lambdas that
// capture frame by reference, so it must not outlive frame. All pane callbacks address pane 1, the
// device pane. The timing file and quiet flag are copied as they are when this is called.
DeviceContext makeDeviceContext(CMainFrame& frame) {
    DeviceContext c;
    c.doc = &frame.document();
    c.sink = &frame.messageSink();
    c.prompts = &frame.prompts();
    c.timingFile = frame.timingFile();
    c.quiet = frame.isQuiet();
    c.devicePaneText = [&frame] { return frame.paneText(1); };
    c.setDevicePaneText = [&frame](const QString& text) { frame.setPaneText(1, text); };
    c.refreshStatusBar = [&frame] { frame.refreshStatusBar(); };
    c.redrawViews = [&frame] { frame.redrawViews(); };
    c.saveSettings = [&frame] { frame.saveWindowSettings(); };
    return c;
}

// The dialog is parented to frame and never deleted here. Under quiet it is made but stays hidden,
// and deviceControlDialog still finds it.
CBulkControlDlg* openDeviceControl(CMainFrame& frame, const DeviceContext& context) {
    auto* dialog = new CBulkControlDlg(context, &frame); // deletes itself after its tear-down
    if (!context.quiet)
        dialog->show();
    frame.clearStatusText();
    return dialog;
}

CBulkControlDlg* deviceControlDialog(const CMainFrame& frame) {
    // findChildren searches frame's whole child tree. A dialog still alive but already tearing
    // down is skipped, so the first live one wins; with none, null.
    for (CBulkControlDlg* dialog : frame.findChildren<CBulkControlDlg*>()) {
        if (!dialog->tearingDown())
            return dialog;
    }
    return nullptr;
}

// Each handler builds a fresh context when triggered rather than once here. setCommandHandler
// refreshes the command states, so these commands are enabled or disabled by the document's flags
// right away.
void installDeviceCommands(CMainFrame& frame) {
    frame.setCommandHandler(command::kDeviceSelect,
                            [&frame] { runDeviceSelect(makeDeviceContext(frame), &frame); });
    frame.setCommandHandler(command::kDeviceControl,
                            [&frame] { openDeviceControl(frame, makeDeviceContext(frame)); });
    frame.setCommandHandler(command::kDeviceDebug,
                            [&frame] { runDeviceDebug(makeDeviceContext(frame), &frame); });
}

} // namespace tqx::shell
