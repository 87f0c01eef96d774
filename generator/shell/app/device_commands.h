// Binds the Device menu's Select, Control and Debug commands to their dialogs.
#pragma once

class CMainFrame;

namespace tqx::shell {

void installDeviceCommands(CMainFrame& frame);

} // namespace tqx::shell
