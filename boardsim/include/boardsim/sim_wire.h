// The socket protocol between the board simulator and its client driver (header-only, no dependencies).
//
// One simulated board listens on one local stream socket. A client sends requests and reads one
// response per request, in order. Every message starts with a 16-byte header of little-endian fields:
//
//   request:  magic u32 | version u16 | op u16 | pipeIndex u32 | length u32 | payload
//   response: magic u32 | version u16 | op u16 | error  u32    | length u32 | payload
//
//   op            request length / payload              response error / length / payload
//   kPipeList     0, none                               errno, 1024, the pipe-list record
//   kBulkRead     bytes wanted, none                    errno, bytes delivered (<= wanted), those bytes
//   kBulkWrite    bytes to send, those bytes            errno, bytes the board took, none
//
// error is an errno value (0 = success). The pipe-list record has the driver's layout (pipe count at
// 0x10, 24-byte entries from 0x18). A bulk read that the board cannot serve within its answer time
// returns ETIMEDOUT with no bytes. Payloads are at most kMaxPayload bytes; a peer that receives a
// malformed header closes the connection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tqx::boardsim::wire {

inline constexpr uint32_t kMagic = 0x53585154; // "TQXS" in memory order
inline constexpr uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr uint32_t kMaxPayload = 64u << 20;
inline constexpr std::size_t kPipeListSize = 1024;

enum class Op : uint16_t {
    kPipeList = 1,
    kBulkRead = 2,
    kBulkWrite = 3,
};

inline void putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void putU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint16_t getU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t getU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The decoded fields of either header; `value` is pipeIndex in a request and error in a response.
struct Header {
    Op op = Op::kPipeList;
    uint32_t value = 0;
    uint32_t length = 0;
};

using HeaderBytes = std::array<uint8_t, kHeaderSize>;

inline HeaderBytes encodeHeader(const Header& h)
{
    HeaderBytes b{};
    putU32(b.data(), kMagic);
    putU16(b.data() + 4, kVersion);
    putU16(b.data() + 6, static_cast<uint16_t>(h.op));
    putU32(b.data() + 8, h.value);
    putU32(b.data() + 12, h.length);
    return b;
}

// Empty for a wrong magic or version, an unknown op or an oversized length.
inline std::optional<Header> decodeHeader(std::span<const uint8_t, kHeaderSize> b)
{
    if (getU32(b.data()) != kMagic || getU16(b.data() + 4) != kVersion)
        return std::nullopt;
    const uint16_t op = getU16(b.data() + 6);
    if (op < static_cast<uint16_t>(Op::kPipeList) || op > static_cast<uint16_t>(Op::kBulkWrite))
        return std::nullopt;
    Header h;
    h.op = static_cast<Op>(op);
    h.value = getU32(b.data() + 8);
    h.length = getU32(b.data() + 12);
    if (h.length > kMaxPayload)
        return std::nullopt;
    return h;
}

} // namespace tqx::boardsim::wire
