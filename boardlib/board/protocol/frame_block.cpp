// Frame block header and trailer.
#include "board/protocol/frame_block.h"

#include "board/protocol/register_map.h"
#include "board/protocol/register_packets.h"
#include "board/protocol/wire.h"

namespace tqx::board::wire {

// The header announces the rounded size, so the frame is followed by up to three padding bytes
// before the trailer.
void putFrameHeader(std::span<uint8_t> block, uint32_t frameBytes, uint32_t address) {
    putWriteHeader(block, reg::frameWindowAddress(address),
                   static_cast<uint32_t>(roundedFrameBytes(frameBytes)));
}

// The block must hold frameBlockBytes(frameBytes) bytes. For example, 1001 bytes round to 1004, so
// the trailer spans bytes 1024 to 1051, a 20-byte header followed by two words.
void putFrameTrailer(std::span<uint8_t> block, uint32_t frameBytes, uint32_t address) {
    const std::size_t offset = kHeaderSize + static_cast<std::size_t>(roundedFrameBytes(frameBytes));
    std::span<uint8_t> trailer = block.subspan(offset, kFrameTrailerSize);
    putWriteHeader(trailer, reg::kFrameInfoWord, 8);
    putU32le(trailer, kHeaderSize, 0x00000100);
    putU32le(trailer, kHeaderSize + 4, frameInfoWord(frameBytes, address));
}

} // namespace tqx::board::wire
