// Little-endian decoding and encoding of the frame header.
#include "frame_header.h"

#include <cstring>

namespace tqx::framesource {

// b must hold 40 bytes. Each field is read at the offset the static_asserts fix, byte by byte, so
// the host's byte order does not matter.
sFrameHeader decodeFrameHeader(const unsigned char* b) {
    sFrameHeader h;
    h.PictureWidth = readU32le(b + 0);
    h.PictureHeight = readU32le(b + 4);
    h.Gradation = readU16le(b + 8);
    h.SourceKind = readU16le(b + 10);
    h.Reserved12 = readU16le(b + 12);
    h.Reserved14 = readU16le(b + 14);
    h.FrameNo = readU32le(b + 16);
    // The stored 32 bits are reinterpreted as signed, so a value of 2^31 or more comes out
    // negative.
    h.FrameDataSize = static_cast<int32_t>(readU32le(b + 20));
    h.ImageFormat = readU32le(b + 24);
    h.TimeStamp = readU32le(b + 28);
    std::memcpy(h.Reserved32, b + 32, sizeof h.Reserved32);
    return h;
}

// This mirrors decodeFrameHeader and writes exactly 40 bytes, reserved fields included.
void encodeFrameHeader(const sFrameHeader& h, unsigned char* b) {
    writeU32le(b + 0, h.PictureWidth);
    writeU32le(b + 4, h.PictureHeight);
    writeU16le(b + 8, h.Gradation);
    writeU16le(b + 10, h.SourceKind);
    writeU16le(b + 12, h.Reserved12);
    writeU16le(b + 14, h.Reserved14);
    writeU32le(b + 16, h.FrameNo);
    writeU32le(b + 20, static_cast<uint32_t>(h.FrameDataSize));
    writeU32le(b + 24, h.ImageFormat);
    writeU32le(b + 28, h.TimeStamp);
    std::memcpy(b + 32, h.Reserved32, sizeof h.Reserved32);
}

} // namespace tqx::framesource
