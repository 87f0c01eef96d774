// The boards offered by Device Select.
#include "device_list.h"

#include <TQX09USB30/TQXResultCodes.h>

#include <cstdio>
#include <cstdlib>

namespace tqx::shell {

// A failed EnumDevices returns its result with no ids; on success each index below the count is
// asked for its id, so the ids keep the enumeration order.
DeviceList enumerateDevices(CTQXControlMin& control) {
    DeviceList list;
    int32_t count = 0;
    list.result = control.EnumDevices(&count);
    if (list.result != kTQXSuccess)
        return list;
    for (int32_t i = 0; i < count; ++i)
        list.ids.push_back(control.GetDeviceID(static_cast<uint32_t>(i)));
    return list;
}

std::string hardwareNumberText(uint32_t deviceId) {
    char text[16];
    // The upper 16 bits are written in decimal: id 0x00120000 gives 18, written "0018".
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(deviceId >> 16));
    return text;
}

std::string deviceIdText(uint32_t deviceId) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", deviceId);
    return text;
}

int32_t parseDeviceIdText(const std::string& text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // Empty text, or text with no leading hexadecimal digit, gives -1; "ffffffff" also comes back
    // as -1 once cast to int32_t.
    if (text.empty() || end == text.c_str())
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::string selectedDevicePaneText(const std::string& hardwareText) {
    // Reading the decimal entry as hexadecimal and writing it back as hexadecimal keeps its
    // digits: "0018" reads as 0x18 and is written "0018".
    const unsigned long value = std::strtoul(hardwareText.c_str(), nullptr, 16);
    char text[16];
    std::snprintf(text, sizeof text, "%04lx", value);
    return text;
}

} // namespace tqx::shell
