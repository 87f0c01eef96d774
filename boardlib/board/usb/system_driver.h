// The driver the library uses: the machine's USB boards, then the simulated boards of TQX_BOARD_SIM.
#pragma once

#include "board/usb/usb_driver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tqx::board {

// Splits a colon-separated socket list; empty entries are dropped.
std::vector<std::string> splitSocketList(std::string_view text);

// USB boards (libusb, TQX_USB_IDS) take member indices 0..n-1, the sockets of TQX_BOARD_SIM follow
// in their order.
std::unique_ptr<UsbDriver> makeSystemDriver();

} // namespace tqx::board
