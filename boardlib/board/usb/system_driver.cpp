// Building the system driver from the USB backend and the simulator sockets.
#include "board/usb/system_driver.h"

#include "board/usb/combined_driver.h"
#include "board/usb/libusb_driver.h"
#include "board/usb/sim_socket_driver.h"

#include <cstdlib>

namespace tqx::board {

// Runs up to and including the end of the text so the entry after the last colon is kept:
// "/a::/b:" gives {"/a", "/b"}, and "" gives nothing.
std::vector<std::string> splitSocketList(std::string_view text) {
    std::vector<std::string> paths;
    std::size_t position = 0;
    while (position <= text.size()) {
        const std::size_t end = text.find(':', position);
        const std::string_view entry =
            text.substr(position, end == std::string_view::npos ? end : end - position);
        if (!entry.empty())
            paths.emplace_back(entry);
        if (end == std::string_view::npos)
            break;
        position = end + 1;
    }
    return paths;
}

std::unique_ptr<UsbDriver> makeSystemDriver() {
    std::vector<CombinedDriver::Member> members;
    std::unique_ptr<LibusbDriver> usb = makeLibusbDriver();
    // The raw pointer stays valid because the combined driver owns the LibusbDriver through the
    // member that holds this lambda.
    LibusbDriver* usbView = usb.get();
    members.push_back({std::move(usb), [usbView] { return usbView->deviceCount(); }});

    const char* simulated = std::getenv("TQX_BOARD_SIM");
    // An unset variable reads as an empty list, so no simulator member is added.
    std::vector<std::string> sockets = splitSocketList(simulated != nullptr ? simulated : "");
    if (!sockets.empty()) {
        const int count = static_cast<int>(sockets.size());
        // The simulator's slot count is fixed at the number of paths, so sockets nobody serves
        // still take member indices; isPresent reports them absent.
        members.push_back({makeSimulatorDriver(std::move(sockets)), [count] { return count; }});
    }
    return std::make_unique<CombinedDriver>(std::move(members));
}

} // namespace tqx::board
