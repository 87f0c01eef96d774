// The two-step write of the serial-bus and boot-memory channels: a command, then its data.
#pragma once

#include "board/transport/usb_bulk_device.h"

#include <cstdint>
#include <span>

namespace tqx::board {

// Sends the command and reads the board's one-byte acknowledgement (which only says it took the
// command, so it is not checked), then sends the data and reads the one status byte the board answers
// when the write is done. Returns the transfer's failure, or success with `status` set.
uint32_t writeCommandThenData(CUsbBulkDevice& device, const sChannel& channel,
                              std::span<const uint8_t> command, std::span<const uint8_t> data,
                              uint8_t& status);

} // namespace tqx::board
