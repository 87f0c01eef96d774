// CTQXGeneratorViewBulkData: conversion of one frame into the display buffer.
//
// The cases and their byte layouts are decided here; the pixel loops are the kernels of
// conversion_kernels.h. Each case stops at the end of the frame data or at the end of the display
// buffer, whichever comes first.
#include "view_bulk_data.h"

#include "bulk_data.h"
#include "color.h"
#include "conversion_kernels.h"
#include "gen_option.h"
#include "scalar_pixels.h"
#include "system_strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

static_assert(std::endian::native == std::endian::little, "display pixels are stored as little-endian words");

namespace tqx::framesource {

namespace {

// Runs convert(src, n, out) over whole steps of `step` bytes that give `perStep` pixels each (at most
// two), then over a last partial step read from a zero-padded copy; output ends at `pixels`.
template <class Convert>
std::size_t runSteps(const unsigned char* data, std::size_t size, std::size_t step, std::size_t perStep,
                     uint32_t* out, std::size_t pixels, const Convert& convert) {
    const std::size_t whole = std::min(size / step, pixels / perStep);
    convert(data, whole, out);
    std::size_t consumed = whole * step;
    std::size_t written = whole * perStep;
    while (consumed < size && written < pixels) {
        unsigned char padded[16] = {};
        std::memcpy(padded, data + consumed, std::min<std::size_t>({step, size - consumed, sizeof padded}));
        uint32_t two[2];
        convert(padded, 1, two);
        for (std::size_t i = 0; i < perStep && written < pixels; ++i)
            out[written++] = two[i];
        consumed += step;
    }
    return written;
}

std::size_t convertRgb24(const ConvertSettings& c, const ConversionKernels& k, const unsigned char* data,
                         std::size_t size, uint32_t* out, std::size_t pixels) {
    // SourceKind 2 (an AVI header): exactly width x height pixels; otherwise every 3 bytes. Never more
    // than the data holds whole pixels for, nor than the buffer holds.
    uint64_t n = c.sourceKindWord == 2 ? c.width * c.height : (size == 0 ? 0 : (size - 1) / 3 + 1);
    n = std::min<uint64_t>({n, size / 3, pixels});
    k.rgb24(data, static_cast<std::size_t>(n), out);
    return static_cast<std::size_t>(n);
}

std::size_t convertGrey(const ConvertSettings& c, const ConversionKernels& k, const unsigned char* data,
                        std::size_t size, uint32_t* out, std::size_t pixels) {
    const int bw = c.bitWidth;
    const std::size_t step = static_cast<std::size_t>(std::max(bw / 4, 1));
    const bool little = c.endian == 1;
    const unsigned shift = c.pictureType == 0 ? 2 : (bw == 24 ? 12 : 18);
    if (bw == 24) {
        return runSteps(data, size, step, 2, out, pixels,
                        [&](const unsigned char* s, std::size_t n, uint32_t* o) {
                            k.grey24(s, 2 * n, little, shift, o);
                        });
    }
    return runSteps(
        data, size, step, 2, out, pixels,
        [&](const unsigned char* s, std::size_t n, uint32_t* o) { k.grey32(s, 2 * n, little, shift, o); });
}

// Packed bytes: every case has a kernel.
std::size_t convertPacked(const ConvertSettings& c, const ConversionKernels& k, const unsigned char* data,
                          std::size_t size, uint32_t* out, std::size_t pixels) {
    const int t = c.pictureType;
    const bool little = c.endian == 1;
    if (t == 4) {
        return runSteps(data, size, 2, 1, out, pixels,
                        [&](const unsigned char* s, std::size_t n, uint32_t* o) { k.rgb565(s, n, o); });
    }
    if (t == 5) {
        return runSteps(
            data, size, 2, 2, out, pixels,
            [&](const unsigned char* s, std::size_t n, uint32_t* o) { k.grey8(s, 2 * n, little, o); });
    }
    if (t == 6 || t == 7 || t == 10 || t == 11 || t == 13) {
        // The top 8 bits of a 10-, 12-, 14- or 16-bit sample in a 16-bit word; code 13 takes the byte at
        // base offsets 0 and 2 of each step, that is the low byte of each word (the high one in little
        // endian order).
        const bool swap = t == 13 ? false : !little;
        const unsigned shift = t == 13 ? (little ? 8 : 0) : t == 6 ? 2 : t == 7 ? 4 : t == 10 ? 6 : 8;
        return runSteps(
            data, size, 4, 2, out, pixels,
            [&](const unsigned char* s, std::size_t n, uint32_t* o) { k.grey16(s, 2 * n, swap, shift, o); });
    }
    // 4:2:2: base offsets (0, 1, 2, 3) big endian, (1, 0, 3, 2) little endian.
    Yuv422Layout layout;
    layout.lumaHigh = (t == 2 || t == 3 || t == 8) != little;
    layout.chroma = (t == 1 || t == 3)             ? ChromaOrder::CrCb
                    : (t == 0 || t == 2 || t == 8) ? ChromaOrder::CbCr
                                                   : ChromaOrder::FromByte0;
    return runSteps(data, size, 4, 2, out, pixels,
                    [&](const unsigned char* s, std::size_t n, uint32_t* o) { k.yuv422(s, n, layout, o); });
}

// The 16-bit-word layout (every 8-bit sample in its own 16-bit word), one pixel or pair at a time.
std::size_t convertWordLayout(const ConvertSettings& c, const unsigned char* data, std::size_t size,
                              uint32_t* out, std::size_t pixels) {
    const int t = c.pictureType;
    const bool little = c.endian == 1;
    if (t == 4) {
        const auto& table = rgb565Table();
        return runSteps(
            data, size, 4, 1, out, pixels, [&](const unsigned char* s, std::size_t n, uint32_t* o) {
                for (std::size_t i = 0; i < n; ++i, s += 4)
                    o[i] = table[static_cast<std::size_t>(s[1]) | (static_cast<std::size_t>(s[3]) << 8)];
            });
    }
    const std::size_t step = t == 5 ? 4 : 8;
    if (t == 6 || t == 7 || t == 10 || t == 11) {
        // The first two words of each step.
        const unsigned shift = t == 6 ? 2 : t == 7 ? 4 : t == 10 ? 6 : 8;
        return runSteps(data, size, step, 2, out, pixels,
                        [&](const unsigned char* s, std::size_t n, uint32_t* o) {
                            for (std::size_t i = 0; i < n; ++i, s += step)
                                scalarKernels().grey16(s, 2, !little, shift, o + 2 * i);
                        });
    }
    // Base offsets: the sample is the low byte of its word, (1, 3, 5, 7) big endian; little endian
    // takes the first byte of each word, (0, 2, 4, 6).
    const std::array<std::size_t, 4> p =
        little ? std::array<std::size_t, 4>{0, 2, 4, 6} : std::array<std::size_t, 4>{1, 3, 5, 7};
    if (t == 5 || t == 13) {
        const std::size_t o1 = t == 5 ? p[1] : p[2];
        return runSteps(data, size, step, 2, out, pixels,
                        [&](const unsigned char* s, std::size_t n, uint32_t* o) {
                            for (std::size_t i = 0; i < n; ++i, s += step, o += 2) {
                                o[0] = greyPixel(s[p[0]]);
                                o[1] = greyPixel(s[o1]);
                            }
                        });
    }
    std::size_t oy0 = p[0];
    std::size_t oy1 = p[2];
    std::size_t ocb = p[1];
    std::size_t ocr = p[3];
    if (t == 1) {
        ocb = p[3];
        ocr = p[1];
    } else if (t == 2 || t == 8) {
        oy0 = p[1];
        oy1 = p[3];
        ocb = p[0];
        ocr = p[2];
    } else if (t == 3) {
        oy0 = p[1];
        oy1 = p[3];
        ocr = p[0];
        ocb = p[2];
    } else if (t != 0) {
        ocb = ocr = 0; // 9, 14, 15, 16 and unknown codes: chroma from byte 0 of the step
    }
    const ScalarYuvTables& f = scalarYuvTables();
    return runSteps(data, size, step, 2, out, pixels,
                    [&](const unsigned char* s, std::size_t n, uint32_t* o) {
                        for (std::size_t i = 0; i < n; ++i, s += step, o += 2)
                            yuvPairPixels(f, s[oy0], s[oy1], s[ocb], s[ocr], o);
                    });
}

} // namespace

int64_t displayBufferBytes(int pictureType, int64_t dataSize) {
    const int t = pictureType;
    const int64_t d = (t == 5 || t == 6 || t == 7) ? 1 : (t == 12 || t == 13) ? 3 : 2;
    return 4 * (dataSize / d);
}

std::size_t convertFrame(const ConvertSettings& settings, const unsigned char* data, std::size_t size,
                         uint32_t* out, std::size_t pixels) {
    return convertFrame(settings, data, size, out, pixels, bestKernels());
}

std::size_t convertFrame(const ConvertSettings& settings, const unsigned char* data, std::size_t size,
                         uint32_t* out, std::size_t pixels, const ConversionKernels& kernels) {
    const int t = settings.pictureType;
    if (t == 12)
        return convertRgb24(settings, kernels, data, size, out, pixels);
    // 24- and 32-bit raw samples show as grey whatever the picture type. VYUY (Cr Y0 Cb Y1) is shown as
    // the 4:2:2 picture it is, like the other three orders.
    if (t != 4 && (settings.bitWidth == 24 || settings.bitWidth == 32))
        return convertGrey(settings, kernels, data, size, out, pixels);
    if (settings.wordLayout)
        return convertWordLayout(settings, data, size, out, pixels);
    return convertPacked(settings, kernels, data, size, out, pixels);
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
        result = buildFrame(view.firstHeader, view.data, view.size, *options, view.rawFile);
    });
    return result;
}

int CTQXGeneratorViewBulkData::Build(const sFrameHeader& h, const unsigned char* data, std::size_t size,
                                     const CGenOption& options) {
    return buildFrame(h, data, size, options, options.GetFileKind() == 2);
}

int CTQXGeneratorViewBulkData::buildFrame(const sFrameHeader& h, const unsigned char* data, std::size_t size,
                                          const CGenOption& options, bool rawFile) {
    ConvertSettings c;
    c.pictureType = options.GetPictureType();
    c.wordLayout = options.GetMemoryAssign() == 8;
    uint64_t width = h.PictureWidth;
    uint64_t height = h.PictureHeight;
    if (rawFile) {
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
