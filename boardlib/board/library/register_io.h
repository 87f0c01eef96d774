// Register-channel requests: word writes and reads with the answer's echo check.
#pragma once

#include "board/transport/usb_bulk_device.h"

#include <cstdint>
#include <span>

namespace tqx::board {

enum class EchoCheck { On, Off };

// One write packet with the words.
uint32_t writeRegisterWords(CUsbBulkDevice& device, const sChannel& channel, uint32_t address,
                            std::span<const uint32_t> words);

// One read request for words.size() words. With the echo check, an answer for another address (a late
// answer to an earlier request) is dropped and one more answer is read. An answer that is shorter than
// asked for, or a second answer that still belongs to another address, fails with 0xE0000000 | EPROTO.
uint32_t readRegisterWords(CUsbBulkDevice& device, const sChannel& channel, uint32_t address,
                           std::span<uint32_t> words, EchoCheck echo);

} // namespace tqx::board
