// Binds the Device menu's Select, Control and Debug commands to their dialogs.
#include "device_commands.h"

#include "command_ids.h"
#include "device_context.h"
#include "device_select_dialog.h"
#include "generator_view.h"
#include "main_frame.h"

namespace tqx::shell {

namespace {

DeviceContext contextOf(CMainFrame& frame) {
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

} // namespace

void installDeviceCommands(CMainFrame& frame) {
    frame.setCommandHandler(command::kDeviceSelect, [&frame] { runDeviceSelect(contextOf(frame), &frame); });
}

} // namespace tqx::shell
