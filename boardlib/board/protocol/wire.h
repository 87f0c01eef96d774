// Byte-order helpers for everything that goes on the wire: words are placed byte by byte, never by copying
// structs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tqx::board::wire {

inline void putU32le(std::span<uint8_t> out, std::size_t offset, uint32_t value) {
    out[offset + 0] = static_cast<uint8_t>(value);
    out[offset + 1] = static_cast<uint8_t>(value >> 8);
    out[offset + 2] = static_cast<uint8_t>(value >> 16);
    out[offset + 3] = static_cast<uint8_t>(value >> 24);
}

inline uint32_t getU32le(std::span<const uint8_t> in, std::size_t offset) {
    return static_cast<uint32_t>(in[offset]) | (static_cast<uint32_t>(in[offset + 1]) << 8) |
           (static_cast<uint32_t>(in[offset + 2]) << 16) | (static_cast<uint32_t>(in[offset + 3]) << 24);
}

inline void putU16le(std::span<uint8_t> out, std::size_t offset, uint16_t value) {
    out[offset + 0] = static_cast<uint8_t>(value);
    out[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline uint16_t getU16le(std::span<const uint8_t> in, std::size_t offset) {
    return static_cast<uint16_t>(in[offset] | (in[offset + 1] << 8));
}

// Big-endian 24-bit field (serial-bus and boot-memory lengths and addresses).
inline void putU24be(std::span<uint8_t> out, std::size_t offset, uint32_t value) {
    out[offset + 0] = static_cast<uint8_t>(value >> 16);
    out[offset + 1] = static_cast<uint8_t>(value >> 8);
    out[offset + 2] = static_cast<uint8_t>(value);
}

} // namespace tqx::board::wire
