// Writing and reading the 1024-byte pipe-list record that the driver's pipe-list request returns.
#pragma once

#include "board/usb/usb_driver.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tqx::board {

struct PipeDescriptor {
    uint8_t endpointAddress = 0; // bit 7 set for IN
    uint16_t maxPacketSize = 0;
    uint32_t maxTransferSize = 0;
};

// Most entries that fit into the record.
inline constexpr std::size_t kMaxPipesInList = (kPipeListBufferSize - kPipeEntryOffset) / kPipeEntrySize;

// Fills the record (zeroing the rest); returns the bytes used. Pipes beyond kMaxPipesInList are left out.
std::size_t writePipeList(std::span<uint8_t, kPipeListBufferSize> buffer,
                          std::span<const PipeDescriptor> pipes);

struct FoundPipe {
    int32_t pipeIndex = -1;
    PipeDescriptor pipe;
};

// Looks for an endpoint in the first `valid` bytes of the record; when several entries match, the last
// one wins. Entries that would lie beyond the valid bytes are not read, whatever the count field says.
std::optional<FoundPipe> findPipeInList(std::span<const uint8_t> record, uint8_t endpointAddress);

} // namespace tqx::board
