// Frame blocks: a frame-memory write packet followed by the frame information write, in one buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tqx::board::wire {

inline constexpr uint32_t kFrameBlockOverhead = 48; // header 20 + trailer 28
inline constexpr uint32_t kFrameTrailerSize = 28;

// The frame size rounded up to whole 32-bit words.
inline constexpr uint64_t roundedFrameBytes(uint32_t frameBytes) {
    return (uint64_t{frameBytes} + 3) & ~uint64_t{3};
}
inline constexpr uint64_t frameBlockBytes(uint32_t frameBytes) {
    return roundedFrameBytes(frameBytes) + kFrameBlockOverhead;
}
// (bytes + 0xFFFFF) & 0xFFF00000 in 32-bit arithmetic.
inline constexpr uint32_t roundUpToMiB(uint32_t bytes) {
    return (bytes + 0xFFFFFu) & 0xFFF00000u;
}

// The frame information word: frame length in words (bits 8-31, bit 7 set) and the 1 MiB block number
// of the board address. The length is that of the rounded frame, which is what the block carries: the
// low two bits of an unrounded size would land in bits 6-7 and move the frame to another block.
inline constexpr uint32_t frameInfoWord(uint32_t frameBytes, uint32_t address) {
    return static_cast<uint32_t>(((roundedFrameBytes(frameBytes) | 2u) << 6) | (address >> 20));
}

// Writes the 20-byte header in front of the frame data: block[0..20).
void putFrameHeader(std::span<uint8_t> block, uint32_t frameBytes, uint32_t address);
// Writes the 28-byte trailer right after the rounded frame data: block[20 + S4 .. 48 + S4).
void putFrameTrailer(std::span<uint8_t> block, uint32_t frameBytes, uint32_t address);

} // namespace tqx::board::wire
