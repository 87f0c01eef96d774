// The AVI (RIFF "AVI ") header parse and the walk over the frame chunks of stream 0.
#pragma once

#include "byte_source.h"
#include "frame_header.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tqx::framesource {

struct AviHeaderResult {
    bool ok = false;         // false: not an AVI file, or four zero bytes where a chunk id was expected
    sFrameHeader header;     // fields the parse does not set stay 0
    uint64_t movieStart = 0; // file offset just after the header list (where the frame walk starts)
    bool foundHeaderList = false;
    bool frameSizeOverflow = false; // width x height x bytes per pixel does not fit 31 bits
    bool unsupportedFormat = false; // a video stream with a handler the player does not read
    std::string unsupportedHandler; // its code, up to its first zero byte
};

// Parses the file header and the header list. The header list is read into memory up to
// kMaxHeaderListBytes; its walk stops at the end of what was read.
AviHeaderResult parseAviHeader(const ByteSource& source);
inline constexpr std::size_t kMaxHeaderListBytes = 16u << 20;

// Frames beyond this count are ignored (keeps the frame table at most 128 MiB).
inline constexpr int64_t kMaxAviFrames = int64_t{1} << 24;

// Counts "00db"/"00dc" chunks from start (at most kMaxAviFrames).
int64_t countAviFrameChunks(const ByteSource& source, uint64_t start);

// Fills table with the data offset of every frame chunk from start, at most capacity entries (a size-0
// chunk after the first repeats the previous entry). 0 on success, or a negative code: -3 read error,
// -4 size missing after "idx1", -5 after "ix00", -6 after "LIST", -7 after "odml", -8 after "JUNK",
// -9 after a frame chunk, -10 after any other chunk.
int buildAviFrameTable(const ByteSource& source, uint64_t start, std::size_t capacity,
                       std::vector<int64_t>& table);

} // namespace tqx::framesource
