// AVI header parse and frame-chunk walks. Every read is bounded by the file; sizes come from the file
// and are never trusted for allocations beyond the header list cap.
#include "avi_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace tqx::framesource {

namespace {

using Word = std::array<unsigned char, 4>;

// Packs the characters so the first sits in the lowest byte, which is the value readU32le gives
// for those four bytes in a file.
constexpr uint32_t fourcc(const char (&s)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[0])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[3])) << 24);
}

constexpr uint32_t kRIFF = fourcc("RIFF");
constexpr uint32_t kLIST = fourcc("LIST");
constexpr uint32_t kAVI_ = fourcc("AVI ");
constexpr uint32_t kAvih = fourcc("avih");
constexpr uint32_t kStrl = fourcc("strl");
constexpr uint32_t kStrf = fourcc("strf");
constexpr uint32_t kIndx = fourcc("indx");
constexpr uint32_t kOdml = fourcc("odml");
constexpr uint32_t kVids = fourcc("vids");
constexpr uint32_t kYUY2 = fourcc("YUY2");
constexpr uint32_t kUYVY = fourcc("UYVY");
constexpr uint32_t kDIB_ = fourcc("DIB ");
constexpr uint32_t kFfds = fourcc("ffds");
constexpr uint32_t kIdx1 = fourcc("idx1");
constexpr uint32_t kIx00 = fourcc("ix00");
constexpr uint32_t kJUNK = fourcc("JUNK");
constexpr uint32_t k00db = fourcc("00db");
constexpr uint32_t k00dc = fourcc("00dc");

// Compares only the three low bytes, the first three characters, so "AVI " and any other word
// starting "AVI" match.
bool startsWithAVI(uint32_t id) {
    return (id & 0x00FFFFFFu) == (kAVI_ & 0x00FFFFFFu);
}
// Rounds a chunk size up to the even size the chunk occupies: 5 gives 6, and 6 stays 6. The 64-bit
// sum keeps 0xFFFFFFFF from wrapping.
uint64_t roundEven(uint32_t size) {
    return (static_cast<uint64_t>(size) + 1) & ~uint64_t{1};
}

// Reads up to n (<= 12) bytes at offset; the number available (0 at or past the end, -1 on error).
int64_t readSmall(const ByteSource& src, uint64_t offset, unsigned char* out, std::size_t n) {
    return src.readAt(offset, std::span<unsigned char>(out, n));
}

// Frame data size for a picture of width x height at bytesPerPixel, or -1 when it does not fit.
int32_t frameBytes(uint32_t width, uint32_t height, uint32_t bytesPerPixel, bool& overflow) {
    // Example: 1920 x 1080 x 2 is 4,147,200 and fits. 65536 x 65536 x 2 exceeds the int32 maximum,
    // so the result is -1 with overflow set.
    uint64_t v = static_cast<uint64_t>(width) * height * bytesPerPixel;
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        overflow = true;
        return -1;
    }
    overflow = false;
    return static_cast<int32_t>(v);
}

// Walks the sub-chunks of the header list (list data after its type word).
void parseHeaderList(const unsigned char* buf, uint64_t n, AviHeaderResult& r) {
    sFrameHeader& h = r.header;
    // Set by a video stream whose handler is 0 or "ffds", so the next "strf" chunk may pick the
    // format from its compression code. Every "strf" clears it.
    bool strfDecides = false;
    // p is relative to the list data. Each branch checks that its reads lie within n and otherwise
    // stops the walk, keeping the fields already set.
    uint64_t p = 0;
    while (p + 4 <= n) {
        const uint32_t id = readU32le(buf + p);
        if (id == kAvih) {
            if (p + 48 > n)
                break;
            // Width and height lie 32 and 36 bytes into the main header, which follows the 8-byte
            // id and size. The step of 64 assumes a 56-byte header rather than reading the size
            // field.
            h.PictureWidth = readU32le(buf + p + 40);
            h.PictureHeight = readU32le(buf + p + 44);
            h.Gradation = 0;
            h.FrameNo = 0;
            h.FrameDataSize = 0;
            h.ImageFormat = 0;
            h.TimeStamp = 0;
            p += 64;
        } else if (id == kLIST) {
            // Only a nested list's id and size are skipped, so its type word is met next as if it
            // were a chunk id.
            p += 8;
        } else if (id == kStrl) {
            if (p + 20 > n)
                break;
            // Counted from the "strl" word, 12 is the stream type and 16 the handler. The step of
            // 68 covers that word, the "strh" id and size, and a 56-byte stream header.
            const uint32_t type = readU32le(buf + p + 12);
            const uint32_t handler = readU32le(buf + p + 16);
            if (type == kVids) {
                uint32_t bpp = 0;
                uint32_t format = 0;
                strfDecides = false;
                if (handler == kYUY2) {
                    format = 3;
                    bpp = 2;
                } else if (handler == kUYVY) {
                    format = 0;
                    bpp = 2;
                } else if (handler == kDIB_) {
                    format = 13;
                    bpp = 3;
                } else if (handler == 0 || handler == kFfds) {
                    format = 13;
                    bpp = 3;
                    strfDecides = true;
                }
                // An unlisted handler leaves bpp at 0 and is reported instead of setting the
                // header. The copy below keeps the code only up to its first zero byte.
                if (bpp != 0) {
                    h.ImageFormat = format;
                    h.FrameDataSize = frameBytes(h.PictureWidth, h.PictureHeight, bpp, r.frameSizeOverflow);
                    h.Gradation = 8;
                    h.SourceKind = 2;
                } else {
                    // The message shows the code as a C string would: up to its first zero byte.
                    char code[5] = {};
                    std::memcpy(code, buf + p + 16, 4);
                    r.unsupportedHandler = code;
                    r.unsupportedFormat = true;
                }
            }
            p += 68;
        } else if (id == kStrf) {
            if (p + 8 > n)
                break;
            const uint32_t size = readU32le(buf + p + 4);
            // A 40-byte strf is a bitmap info header with its compression code 16 bytes in. Only
            // YUY2 or UYVY there overrides the choice made from the handler.
            if (strfDecides && size == 40 && p + 8 + 20 <= n) {
                const uint32_t compression = readU32le(buf + p + 8 + 16);
                if (compression == kYUY2 || compression == kUYVY) {
                    h.ImageFormat = compression == kYUY2 ? 3 : 0;
                    h.FrameDataSize = frameBytes(h.PictureWidth, h.PictureHeight, 2, r.frameSizeOverflow);
                    h.SourceKind = 2;
                    h.Gradation = 8;
                }
            }
            strfDecides = false;
            p += 8 + static_cast<uint64_t>(size);
        } else if (id == kIndx) {
            if (p + 8 > n)
                break;
            p += 8 + static_cast<uint64_t>(readU32le(buf + p + 4));
        } else if (id == kOdml) {
            if (p + 12 > n)
                break;
            p += 12 + static_cast<uint64_t>(readU32le(buf + p + 8));
        } else {
            break;
        }
    }
}

} // namespace

AviHeaderResult parseAviHeader(const ByteSource& src) {
    AviHeaderResult r;
    const uint64_t fileSize = static_cast<uint64_t>(std::max<int64_t>(src.size(), 0));
    unsigned char b[12];
    if (readSmall(src, 0, b, 12) != 12 || readU32le(b) != kRIFF || readU32le(b + 8) != kAVI_)
        return r;

    uint64_t pos = 12;
    for (;;) {
        // Fewer than 4 bytes means the file ended between chunks, which counts as success. A zero
        // id fails the parse.
        const int64_t got = readSmall(src, pos, b, 12);
        if (got < 0)
            return r;  // read error: not parsed
        if (got < 4) { // end of file: success with whatever the header holds
            r.ok = true;
            r.movieStart = std::min(pos, fileSize);
            return r;
        }
        const uint32_t id = readU32le(b);
        if (id == 0)
            return r;
        // A further RIFF header is stepped over as id, size and form type, so the walk continues
        // into its chunks.
        if (id == kRIFF) {
            pos += 12;
            continue;
        }
        if (got < 8) {
            r.ok = true;
            r.movieStart = fileSize;
            return r;
        }
        const uint32_t size = readU32le(b + 4);
        if (id == kLIST && got >= 12) {
            const unsigned char* type = b + 8;
            // A list whose type starts with "hdr" and has a non-zero fourth byte is taken as the
            // header list.
            if (type[0] == 'h' && type[1] == 'd' && type[2] == 'r' && type[3] != 0) {
                // The header list: its content is walked in memory.
                const uint64_t dataStart = pos + 12;
                const uint64_t listEnd = pos + 8 + size;
                // The size counts the type word already read. Example: size 1000 at pos 12 gives
                // dataStart 24 and want 996, which is then limited by the file and
                // kMaxHeaderListBytes. The movie start is 1020 even if the file is shorter.
                uint64_t want = size >= 4 ? size - 4 : 0;
                want = std::min<uint64_t>(want, fileSize > dataStart ? fileSize - dataStart : 0);
                want = std::min<uint64_t>(want, kMaxHeaderListBytes);
                std::vector<unsigned char> list(static_cast<std::size_t>(want));
                int64_t n = want ? src.readAt(dataStart, list) : 0;
                if (n < 0)
                    return r;
                // The walk gets the byte count actually read, which may be fewer than requested.
                parseHeaderList(list.data(), static_cast<uint64_t>(n), r);
                r.ok = true;
                r.foundHeaderList = true;
                r.movieStart = listEnd;
                return r;
            }
        }
        // Other top-level chunks are skipped by their declared size, unpadded.
        pos += 8 + static_cast<uint64_t>(size);
    }
}

int64_t countAviFrameChunks(const ByteSource& src, uint64_t start) {
    int64_t count = 0;
    uint64_t pos = start;
    unsigned char b[8];
    while (count < kMaxAviFrames) {
        const int64_t got = readSmall(src, pos, b, 8);
        if (got < 4)
            break;
        const uint32_t id = readU32le(b);
        if (id == 0)
            break;
        // Lists are entered rather than skipped, so frame chunks inside nested lists are counted.
        // A RIFF header is crossed in two steps: its id and size here, and its form type in the
        // "AVI" branch on the next pass.
        if (id == kLIST) {
            pos += 12; // id, size, list type
        } else if (startsWithAVI(id)) {
            pos += 4;
        } else if (id == kRIFF) {
            pos += 8; // the form type that follows starts with "AVI"
        } else {
            if (got < 8)
                break;
            if (id == k00db || id == k00dc)
                ++count;
            // Example: a chunk at 100 with size 11 moves pos to 120.
            pos += 8 + roundEven(readU32le(b + 4));
        }
    }
    return count;
}

int buildAviFrameTable(const ByteSource& src, uint64_t start, std::size_t capacity,
                       std::vector<int64_t>& table) {
    table.clear();
    uint64_t pos = start;
    unsigned char b[12];
    while (table.size() < capacity) {
        const int64_t got = readSmall(src, pos, b, 12);
        if (got < 0)
            return -3;
        if (got < 4)
            break;
        const uint32_t id = readU32le(b);
        if (id == 0)
            break;
        if (id == kRIFF) {
            pos += 8;
            continue;
        }
        if (startsWithAVI(id)) {
            pos += 4;
            continue;
        }
        // The code returned when the size word is cut off depends on the id just read.
        int missingCode = -10;
        if (id == kIdx1)
            missingCode = -4;
        else if (id == kIx00)
            missingCode = -5;
        else if (id == kLIST)
            missingCode = -6;
        else if (id == kOdml)
            missingCode = -7;
        else if (id == kJUNK)
            missingCode = -8;
        else if (id == k00db || id == k00dc)
            missingCode = -9;
        if (got < 8)
            return missingCode;
        const uint32_t size = readU32le(b + 4);

        // Index chunks are skipped by their unpadded size, unlike the chunks below.
        if (id == kIdx1 || id == kIx00) {
            pos += 8 + static_cast<uint64_t>(size);
        } else if (id == kLIST) {
            pos += 12;
        } else if (id == kOdml) {
            if (got < 12)
                return -7;
            pos += 12 + roundEven(readU32le(b + 8));
        } else if (id == k00db || id == k00dc) {
            // The stored offset is that of the frame data past the 8-byte chunk header: a chunk at
            // 100 gives 108.
            const int64_t dataOffset = static_cast<int64_t>(pos + 8);
            // A size-0 chunk repeats the previous frame's offset. As the first entry it keeps its
            // own offset.
            table.push_back(size == 0 && !table.empty() ? table.back() : dataOffset);
            pos += 8 + roundEven(size);
        } else {
            pos += 8 + roundEven(size);
        }
    }
    return 0;
}

} // namespace tqx::framesource
