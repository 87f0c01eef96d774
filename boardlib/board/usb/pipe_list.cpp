// The pipe-list record: count at 0x10, 24-byte entries from 0x18 (little-endian fields).
#include "board/usb/pipe_list.h"

#include "board/protocol/wire.h"

#include <algorithm>

namespace tqx::board {

namespace {
// Byte offsets inside a 24-byte entry.
constexpr std::size_t kMaxPacketField = 0;
constexpr std::size_t kEndpointField = 2;
constexpr std::size_t kMaxTransferField = 16;
} // namespace

std::size_t writePipeList(std::span<uint8_t, kPipeListBufferSize> buffer,
                          std::span<const PipeDescriptor> pipes) {
    // Zeroing first leaves bytes 0..0x0F and all unused entries zero.
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    // At most (1024 - 0x18) / 24 = 41 entries fit; further pipes are dropped.
    const std::size_t count = std::min(pipes.size(), kMaxPipesInList);
    wire::putU32le(buffer, kPipeCountOffset, static_cast<uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kPipeEntryOffset + kPipeEntrySize * i;
        wire::putU16le(buffer, entry + kMaxPacketField, pipes[i].maxPacketSize);
        buffer[entry + kEndpointField] = pipes[i].endpointAddress;
        wire::putU32le(buffer, entry + kMaxTransferField, pipes[i].maxTransferSize);
    }
    // Two pipes use 0x18 + 2 * 24 = 72 bytes.
    return kPipeEntryOffset + kPipeEntrySize * count;
}

std::optional<FoundPipe> findPipeInList(std::span<const uint8_t> record, uint8_t endpointAddress) {
    if (record.size() < kPipeEntryOffset)
        return std::nullopt;
    // The count is read as signed, so zero or a negative value means no entries.
    const auto declared = static_cast<int32_t>(wire::getU32le(record, kPipeCountOffset));
    // Only entries lying wholly inside the record are read: a 100-byte record holds (100 - 24) /
    // 24 = 3.
    const std::size_t fitting = (record.size() - kPipeEntryOffset) / kPipeEntrySize;
    const std::size_t count = declared <= 0 ? 0 : std::min(static_cast<std::size_t>(declared), fitting);
    std::optional<FoundPipe> found;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kPipeEntryOffset + kPipeEntrySize * i;
        if (record[entry + kEndpointField] != endpointAddress)
            continue;
        // The loop keeps going after a match, so a later entry replaces an earlier one.
        found = FoundPipe{static_cast<int32_t>(i),
                          PipeDescriptor{endpointAddress, wire::getU16le(record, entry + kMaxPacketField),
                                         wire::getU32le(record, entry + kMaxTransferField)}};
    }
    return found;
}

} // namespace tqx::board
