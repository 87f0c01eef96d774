// The two-step write of the serial-bus and boot-memory channels.
#include "board/library/acknowledged_write.h"

namespace tqx::board {

uint32_t writeCommandThenData(CUsbBulkDevice& device, const sChannel& channel,
                              std::span<const uint8_t> command, std::span<const uint8_t> data,
                              uint8_t& status) {
    uint8_t ready = 0;
    device.exchange(channel, {command}, {std::span<uint8_t>(&ready, 1)});
    return device.exchange(channel, {data}, {std::span<uint8_t>(&status, 1)});
}

} // namespace tqx::board
