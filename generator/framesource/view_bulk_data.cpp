// CTQXGeneratorViewBulkData: conversion of one frame into the display buffer.
//
// Every colour goes through the tables of color.cpp; the loops below only look values up and add
// them. Each case stops at the end of the frame data or at the end of the display buffer, whichever
// comes first.
#include "view_bulk_data.h"

#include "bulk_data.h"
#include "color.h"
#include "gen_option.h"
#include "system_strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(std::endian::native == std::endian::little, "display pixels are stored as little-endian words");

namespace tqx::framesource {

namespace {

// The display pixel of RGB565 bytes (a, b): decode, to YCbCr and back through CYUV and CRGB.
const std::array<uint32_t, 65536>& rgb565Table() {
    static const auto table = [] {
        auto t = std::make_unique<std::array<uint32_t, 65536>>();
        for (unsigned v = 0; v < 65536; ++v) {
            CRGB rgb;
            rgb.SetFrom565(static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8));
            const CYUV yuv(rgb);
            uint8_t r = 0, g = 0, b = 0;
            CRGB().YuvToRgb(yuv.Y, yuv.U, yuv.V, &r, &g, &b);
            (*t)[v] =
                static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
        }
        return t;
    }();
    return *table;
}

inline uint32_t greyPixel(unsigned y) {
    return (y & 0xFFu) * 0x010101u;
}

#if defined(__SSE2__)
// The table terms as four 16-bit lanes in the order of the output bytes (blue, green, red, spare):
// Y in the three colour lanes, the Cb terms (BCb, GCb) and the Cr terms (GCr, RCr). A pixel is the
// lane-wise integer sum, clamped to 0..255 by the saturating pack: exactly clamp(Y + table terms).
struct LaneTables {
    alignas(16) std::array<uint64_t, 256> y{}, cb{}, cr{};
};

const LaneTables& laneTables() {
    static const LaneTables tables = [] {
        LaneTables l;
        const ColorTables& t = colorTables();
        auto lane = [](int v, int index) {
            return static_cast<uint64_t>(static_cast<uint16_t>(v)) << (16 * index);
        };
        for (std::size_t i = 0; i < 256; ++i) {
            const int v = static_cast<int>(i);
            l.y[i] = lane(v, 0) | lane(v, 1) | lane(v, 2);
            l.cb[i] = lane(t.bcb[i], 0) | lane(t.gcb[i], 1);
            l.cr[i] = lane(t.gcr[i], 1) | lane(t.rcr[i], 2);
        }
        return l;
    }();
    return tables;
}

// Two pixels from Y0, Y1 and one chroma pair.
struct YuvPairWriter {
    const LaneTables& l = laneTables();
    inline void operator()(unsigned y0, unsigned y1, unsigned cb, unsigned cr, uint32_t* out) const {
        __m128i chroma = _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&l.cb[cb])),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&l.cr[cr])));
        chroma = _mm_unpacklo_epi64(chroma, chroma);
        const __m128i luma = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&l.y[y0])),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&l.y[y1])));
        const __m128i sum = _mm_add_epi16(luma, chroma);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(sum, sum));
    }
};
#else
constexpr int kClampBias = 512; // Y + table term lies in -226..480

// Clamp tables that place the clamped component at its byte of the output pixel (blue byte 0, green
// byte 1, red byte 2), and chroma terms with the clamp bias folded in.
struct FastTables {
    std::array<uint32_t, 1024> red{}, green{}, blue{};
    std::array<int, 256> rFromCr{}, gFromCb{}, gFromCr{}, bFromCb{};
};

constexpr FastTables makeFastTables() {
    FastTables f;
    for (int i = 0; i < 1024; ++i) {
        const auto c = static_cast<uint32_t>(clampByte(i - kClampBias));
        f.blue[static_cast<std::size_t>(i)] = c;
        f.green[static_cast<std::size_t>(i)] = c << 8;
        f.red[static_cast<std::size_t>(i)] = c << 16;
    }
    return f;
}

const FastTables& fastTables() {
    static const FastTables tables = [] {
        FastTables f = makeFastTables();
        const ColorTables& t = colorTables();
        for (std::size_t i = 0; i < 256; ++i) {
            f.rFromCr[i] = t.rcr[i] + kClampBias;
            f.gFromCb[i] = t.gcb[i] + kClampBias;
            f.gFromCr[i] = t.gcr[i];
            f.bFromCb[i] = t.bcb[i] + kClampBias;
        }
        return f;
    }();
    return tables;
}

// Two pixels from Y0, Y1 and one chroma pair.
struct YuvPairWriter {
    const FastTables& f = fastTables();
    inline void operator()(unsigned y0, unsigned y1, unsigned cb, unsigned cr, uint32_t* out) const {
        const int rc = f.rFromCr[cr];
        const int gc = f.gFromCb[cb] + f.gFromCr[cr];
        const int bc = f.bFromCb[cb];
        out[0] = f.red[static_cast<std::size_t>(static_cast<int>(y0) + rc)] |
                 f.green[static_cast<std::size_t>(static_cast<int>(y0) + gc)] |
                 f.blue[static_cast<std::size_t>(static_cast<int>(y0) + bc)];
        out[1] = f.red[static_cast<std::size_t>(static_cast<int>(y1) + rc)] |
                 f.green[static_cast<std::size_t>(static_cast<int>(y1) + gc)] |
                 f.blue[static_cast<std::size_t>(static_cast<int>(y1) + bc)];
    }
};
#endif

// Runs pair(stepBytes, out2) over the frame: two output pixels per step. Whole steps inside the data
// run straight from the frame; a last partial step is read from a zero-padded copy; output ends at
// `pixels`. The pair function reads at most the first 16 bytes of a step.
template <class Pair>
std::size_t forEachStep(const unsigned char* data, std::size_t size, std::size_t step, uint32_t* out,
                        std::size_t pixels, const Pair& pair) {
    const std::size_t whole = std::min(size / step, pixels / 2);
    const unsigned char* s = data;
    uint32_t* o = out;
    for (std::size_t i = 0; i < whole; ++i, s += step, o += 2)
        pair(s, o);
    std::size_t consumed = whole * step;
    std::size_t written = whole * 2;
    while (consumed < size && written < pixels) {
        unsigned char padded[16] = {};
        std::memcpy(padded, data + consumed, std::min<std::size_t>({step, size - consumed, sizeof padded}));
        uint32_t two[2];
        pair(padded, two);
        out[written++] = two[0];
        if (written < pixels)
            out[written++] = two[1];
        consumed += step;
    }
    return written;
}

std::size_t convertRgb565(const ConvertSettings& c, const unsigned char* data, std::size_t size,
                          uint32_t* out, std::size_t pixels) {
    const auto& table = rgb565Table();
    const std::size_t step = c.wordLayout ? 4 : 2;
    const std::size_t offA = c.wordLayout ? 1 : 0;
    const std::size_t offB = c.wordLayout ? 3 : 1;
    const std::size_t whole = std::min(size / step, pixels);
    for (std::size_t i = 0; i < whole; ++i) {
        const unsigned char* s = data + i * step;
        out[i] = table[static_cast<std::size_t>(s[offA]) | (static_cast<std::size_t>(s[offB]) << 8)];
    }
    std::size_t written = whole;
    for (std::size_t k = whole * step; k < size && written < pixels; k += step) {
        unsigned char padded[4] = {};
        std::memcpy(padded, data + k, std::min(step, size - k));
        out[written++] =
            table[static_cast<std::size_t>(padded[offA]) | (static_cast<std::size_t>(padded[offB]) << 8)];
    }
    return written;
}

std::size_t convertRgb24(const ConvertSettings& c, const unsigned char* data, std::size_t size, uint32_t* out,
                         std::size_t pixels) {
    // SourceKind 2 (an AVI header): exactly width x height pixels; otherwise every 3 bytes. Never more
    // than the data holds whole pixels for, nor than the buffer holds.
    uint64_t n = c.sourceKindWord == 2 ? c.width * c.height : (size == 0 ? 0 : (size - 1) / 3 + 1);
    n = std::min<uint64_t>({n, size / 3, pixels});
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* s = data + 3 * i;
        out[i] = static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) |
                 (static_cast<uint32_t>(s[2]) << 16);
    }
    return static_cast<std::size_t>(n);
}

std::size_t convertGrey(const ConvertSettings& c, const unsigned char* data, std::size_t size, uint32_t* out,
                        std::size_t pixels) {
    const int bw = c.bitWidth;
    const std::size_t step = static_cast<std::size_t>(std::max(bw / 4, 1));
    const bool little = c.endian == 1;
    const unsigned shift = c.pictureType == 0 ? 2 : (bw == 24 ? 12 : 18);
    auto sample = [&](const unsigned char* p) -> uint32_t {
        if (bw == 24)
            return little ? (p[0] | (p[1] << 8) | (p[2] << 16)) : ((p[0] << 16) | (p[1] << 8) | p[2]);
        return little ? readU32le(p)
                      : (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                            (static_cast<uint32_t>(p[2]) << 8) | p[3];
    };
    if (bw != 24 && bw != 32) {
        return forEachStep(data, size, step, out, pixels,
                           [](const unsigned char*, uint32_t* o) { o[0] = o[1] = 0; });
    }
    const std::size_t second = bw == 24 ? 3 : 4;
    return forEachStep(data, size, step, out, pixels, [&](const unsigned char* s, uint32_t* o) {
        o[0] = greyPixel(sample(s) >> shift);
        o[1] = greyPixel(sample(s + second) >> shift);
    });
}

// Top 8 bits of a 10-, 12-, 14- or 16-bit sample in a 16-bit word of the given byte order.
template <unsigned HiShift, std::size_t Hi>
std::size_t convertRawWordsFixed(const unsigned char* data, std::size_t size, uint32_t* out,
                                 std::size_t pixels, std::size_t step) {
    constexpr std::size_t Lo = 1 - Hi;
    auto top = [](const unsigned char* w) -> unsigned {
        if constexpr (HiShift == 0)
            return w[Hi];
        else
            return (static_cast<unsigned>(w[Hi]) << HiShift) + (w[Lo] >> (8 - HiShift));
    };
    return forEachStep(data, size, step, out, pixels, [&](const unsigned char* s, uint32_t* o) {
        o[0] = greyPixel(top(s));
        o[1] = greyPixel(top(s + 2));
    });
}

std::size_t convertRawWords(const ConvertSettings& c, const unsigned char* data, std::size_t size,
                            uint32_t* out, std::size_t pixels, std::size_t step) {
    const bool little = c.endian == 1;
    switch (c.pictureType) {
    case 6:
        return little ? convertRawWordsFixed<6, 1>(data, size, out, pixels, step)
                      : convertRawWordsFixed<6, 0>(data, size, out, pixels, step);
    case 7:
        return little ? convertRawWordsFixed<4, 1>(data, size, out, pixels, step)
                      : convertRawWordsFixed<4, 0>(data, size, out, pixels, step);
    case 10:
        return little ? convertRawWordsFixed<2, 1>(data, size, out, pixels, step)
                      : convertRawWordsFixed<2, 0>(data, size, out, pixels, step);
    default:
        return little ? convertRawWordsFixed<0, 1>(data, size, out, pixels, step)
                      : convertRawWordsFixed<0, 0>(data, size, out, pixels, step);
    }
}

template <std::size_t Step, std::size_t OY0, std::size_t OY1, std::size_t OCb, std::size_t OCr>
std::size_t convertYuvFixed(const unsigned char* data, std::size_t size, uint32_t* out, std::size_t pixels) {
    const YuvPairWriter write;
    return forEachStep(data, size, Step, out, pixels, [&](const unsigned char* s, uint32_t* o) {
        write(s[OY0], s[OY1], s[OCb], s[OCr], o);
    });
}

std::size_t convertYuv(const ConvertSettings& c, const unsigned char* data, std::size_t size, uint32_t* out,
                       std::size_t pixels) {
    const int t = c.pictureType;
    const std::size_t step = static_cast<std::size_t>(t == 5 ? 2 : 4) * (c.wordLayout ? 2 : 1);
    if (t == 6 || t == 7 || t == 10 || t == 11)
        return convertRawWords(c, data, size, out, pixels, step);

    // Base offsets: big endian (0,1,2,3), little endian (1,0,3,2); in the 16-bit-word layout the sample
    // is the low byte of its word: (1,3,5,7) big endian, (0,2,4,6) little endian.
    std::array<std::size_t, 4> p{0, 1, 2, 3};
    if (c.wordLayout)
        p = c.endian == 1 ? std::array<std::size_t, 4>{0, 2, 4, 6} : std::array<std::size_t, 4>{1, 3, 5, 7};
    else if (c.endian == 1)
        p = {1, 0, 3, 2};

    // The common packed big-endian layouts run with fixed offsets.
    if (!c.wordLayout && c.endian != 1) {
        if (t == 0)
            return convertYuvFixed<4, 0, 2, 1, 3>(data, size, out, pixels);
        if (t == 1)
            return convertYuvFixed<4, 0, 2, 3, 1>(data, size, out, pixels);
        if (t == 2 || t == 8)
            return convertYuvFixed<4, 1, 3, 0, 2>(data, size, out, pixels);
    }
    if (t == 5 || t == 13) {
        const std::size_t o1 = t == 5 ? p[1] : p[2];
        return forEachStep(data, size, step, out, pixels, [&](const unsigned char* s, uint32_t* o) {
            o[0] = greyPixel(s[p[0]]);
            o[1] = greyPixel(s[o1]);
        });
    }
    std::size_t oy0 = p[0], oy1 = p[2], ocb = p[1], ocr = p[3];
    if (t == 1) {
        ocb = p[3];
        ocr = p[1];
    } else if (t == 2 || t == 8) {
        oy0 = p[1];
        oy1 = p[3];
        ocb = p[0];
        ocr = p[2];
    } else if (t != 0) {
        ocb = ocr = 0; // 9, 14, 15, 16 and unknown codes: chroma from byte 0 of the step
    }
    const YuvPairWriter write;
    return forEachStep(data, size, step, out, pixels, [&](const unsigned char* s, uint32_t* o) {
        write(s[oy0], s[oy1], s[ocb], s[ocr], o);
    });
}

} // namespace

int64_t displayBufferBytes(int t, int64_t dataSize) {
    const int64_t d = (t == 5 || t == 6 || t == 7) ? 1 : (t == 12 || t == 13) ? 3 : 2;
    return 4 * (dataSize / d);
}

std::size_t convertFrame(const ConvertSettings& c, const unsigned char* data, std::size_t size, uint32_t* out,
                         std::size_t pixels) {
    const int t = c.pictureType;
    if (t == 4)
        return convertRgb565(c, data, size, out, pixels);
    if (t == 12)
        return convertRgb24(c, data, size, out, pixels);
    if (t == 3 || c.bitWidth == 24 || c.bitWidth == 32)
        return convertGrey(c, data, size, out, pixels);
    return convertYuv(c, data, size, out, pixels);
}

} // namespace tqx::framesource

using namespace tqx::framesource;

CTQXGeneratorViewBulkData::CTQXGeneratorViewBulkData(tqx::generator::MessageSink& sink) : sink_(sink) {
    header_.biPlanes = 1;
}

CTQXGeneratorViewBulkData::~CTQXGeneratorViewBulkData() = default;

int CTQXGeneratorViewBulkData::Build(CTQXBulkData* source, const CGenOption* options) {
    if (!source || !options)
        return 0;
    int result = 0;
    source->WithCurrentFrame([&](const CTQXBulkData::FrameView& view) {
        result = Build(view.firstHeader, view.data, view.size, *options);
    });
    return result;
}

int CTQXGeneratorViewBulkData::Build(const sFrameHeader& h, const unsigned char* data, std::size_t size,
                                     const CGenOption& options) {
    ConvertSettings c;
    c.pictureType = options.GetPictureType();
    c.wordLayout = options.GetMemoryAssign() == 8;
    uint64_t width = h.PictureWidth;
    uint64_t height = h.PictureHeight;
    if (options.GetFileKind() == 2) {
        int w = 0, ht = 0, bw = 0, e = 0, offset = 0;
        options.GetRawFormat(w, ht, bw, e, offset);
        width = static_cast<uint32_t>(w);
        height = static_cast<uint32_t>(ht);
        c.bitWidth = bw;
        c.endian = e;
    }
    c.width = width;
    c.height = height;
    c.sourceKindWord = sourceKindWord(h);

    const int64_t dataSize = h.FrameDataSize;
    const int64_t bufferBytes = displayBufferBytes(c.pictureType, dataSize);
    if (bufferBytes <= 0 || !data || static_cast<uint64_t>(dataSize) > size)
        return 0;
    if (bufferBytes > std::numeric_limits<int>::max()) {
        tqx::generator::showStringError(sink_, tqx::generator::kStrFormatNotSupported, "");
        return 0;
    }

    std::lock_guard lock(mutex_);
    if (bufferBytes != bufferSize_) {
        buffer_.reset();
        bufferSize_ = 0;
        // Cleared once at allocation, so pixels a conversion leaves alone are black, not stale memory.
        buffer_.reset(new (std::nothrow) uint32_t[static_cast<std::size_t>(bufferBytes / 4)]());
        if (!buffer_) {
            tqx::generator::showStringError(sink_, tqx::generator::kStrFormatNotSupported, "");
            return 0;
        }
        bufferSize_ = static_cast<int>(bufferBytes);
    }
    convertFrame(c, data, static_cast<std::size_t>(dataSize), buffer_.get(),
                 static_cast<std::size_t>(bufferBytes / 4));

    header_ = sBitmapInfoHeader{};
    header_.biWidth = static_cast<int32_t>(static_cast<uint32_t>(width));
    header_.biHeight = static_cast<int32_t>(static_cast<uint32_t>(height));
    header_.biSizeImage = static_cast<uint32_t>(bufferSize_);
    return 1;
}

sViewBitmapHeader CTQXGeneratorViewBulkData::GetBitmapHeader() const {
    std::lock_guard lock(mutex_);
    return sViewBitmapHeader{header_, spare_};
}

int CTQXGeneratorViewBulkData::GetPictureWidth() const {
    std::lock_guard lock(mutex_);
    return header_.biWidth;
}

int CTQXGeneratorViewBulkData::GetPictureHeight() const {
    std::lock_guard lock(mutex_);
    return header_.biHeight;
}

const unsigned char* CTQXGeneratorViewBulkData::GetBuffer() const {
    std::lock_guard lock(mutex_);
    return reinterpret_cast<const unsigned char*>(buffer_.get());
}

int CTQXGeneratorViewBulkData::GetBufferSize() const {
    std::lock_guard lock(mutex_);
    return bufferSize_;
}
