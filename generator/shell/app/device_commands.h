// Binds the Device menu's Select, Control and Debug commands to their dialogs.
#pragma once

#include "device_context.h"

class CMainFrame;

namespace tqx::shell {

class CBulkControlDlg;

void installDeviceCommands(CMainFrame& frame);
// What the device dialogs borrow from the window.
DeviceContext makeDeviceContext(CMainFrame& frame);
// Device > Control: the modeless dialog (shown unless "-quiet"), the status text cleared.
CBulkControlDlg* openDeviceControl(CMainFrame& frame, const DeviceContext& context);
// The Device Control dialog while it exists (not yet torn down), else null.
CBulkControlDlg* deviceControlDialog(const CMainFrame& frame);

} // namespace tqx::shell
