// sFrameHeader: the 40-byte header of a frame-file record, also synthesised for AVI and raw files.
#pragma once

#include <cstddef>
#include <cstdint>

struct sFrameHeader {
    uint32_t PictureWidth = 0;  // pixels per line
    uint32_t PictureHeight = 0; // lines per frame
    uint16_t Gradation = 0;     // bits per colour component
    uint16_t SourceKind = 0;    // 2 AVI, 3 raw
    uint16_t Reserved12 = 0;    // 0 in synthesised headers; read with SourceKind as one 32-bit value
    uint16_t Reserved14 = 0;
    uint32_t FrameNo = 0;
    int32_t FrameDataSize = 0; // bytes of pixel data after the header
    uint32_t ImageFormat = 0;  // AVI: 3 YUY2, 0 UYVY, 13 RGB; shown, not interpreted
    uint32_t TimeStamp = 0;
    uint8_t Reserved32[8] = {};
};

static_assert(sizeof(sFrameHeader) == 40);
static_assert(offsetof(sFrameHeader, PictureHeight) == 4);
static_assert(offsetof(sFrameHeader, Gradation) == 8);
static_assert(offsetof(sFrameHeader, SourceKind) == 10);
static_assert(offsetof(sFrameHeader, FrameNo) == 16);
static_assert(offsetof(sFrameHeader, FrameDataSize) == 20);
static_assert(offsetof(sFrameHeader, ImageFormat) == 24);
static_assert(offsetof(sFrameHeader, TimeStamp) == 28);
static_assert(offsetof(sFrameHeader, Reserved32) == 32);

namespace tqx::framesource {

inline constexpr std::size_t kFrameHeaderSize = 40;

inline uint16_t readU16le(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t readU32le(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void writeU16le(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void writeU32le(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The header from its 40 file bytes (little endian), and back.
sFrameHeader decodeFrameHeader(const unsigned char* bytes);
void encodeFrameHeader(const sFrameHeader& header, unsigned char* bytes);

// The 32-bit value at offset 10: SourceKind with the reserved field after it.
inline uint32_t sourceKindWord(const sFrameHeader& h) {
    return static_cast<uint32_t>(h.SourceKind) | (static_cast<uint32_t>(h.Reserved12) << 16);
}

} // namespace tqx::framesource
