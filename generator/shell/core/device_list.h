// The boards offered by Device Select: enumeration through the control object and the list texts.
#pragma once

#include <TQX09USB30/TQXControlMin.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tqx::shell {

struct DeviceList {
    uint32_t result = 0;       // EnumDevices' result; 1 when the list below is valid
    std::vector<uint32_t> ids; // device ids in member order
};

// Enumerates the boards and asks the control object for each device id.
DeviceList enumerateDevices(CTQXControlMin& control);

// The visible entry: the hardware number (id >> 16) as "%04d".
std::string hardwareNumberText(uint32_t deviceId);
// The hidden entry: the whole id as "%08x".
std::string deviceIdText(uint32_t deviceId);
// The hidden entry read back as hexadecimal; -1 when it is not a number.
int32_t parseDeviceIdText(const std::string& text);
// The status-bar pane after a selection: the visible entry read as hexadecimal, written as "%04x",
// which keeps the entry's digits.
std::string selectedDevicePaneText(const std::string& hardwareText);

} // namespace tqx::shell
