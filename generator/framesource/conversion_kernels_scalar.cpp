// The scalar kernel set: plain loops over the colour tables, for every processor.
#include "conversion_kernels.h"
#include "scalar_pixels.h"

#include <memory>

namespace tqx::framesource {

const ScalarYuvTables& scalarYuvTables() {
    // Built once, on first use. Entry i of blue, green and red holds clampByte(i - kClampBias) at
    // bit 0, 8 or 16, so a biased sum indexes a table directly instead of being clamped.
    static const ScalarYuvTables tables = [] {
        ScalarYuvTables f;
        for (int i = 0; i < 1024; ++i) {
            const auto c = static_cast<uint32_t>(clampByte(i - ScalarYuvTables::kClampBias));
            f.blue[static_cast<std::size_t>(i)] = c;
            f.green[static_cast<std::size_t>(i)] = c << 8;
            f.red[static_cast<std::size_t>(i)] = c << 16;
        }
        const ColorTables& t = colorTables();
        for (std::size_t i = 0; i < 256; ++i) {
            f.rFromCr[i] = t.rcr[i] + ScalarYuvTables::kClampBias;
            f.gFromCb[i] = t.gcb[i] + ScalarYuvTables::kClampBias;
            // No bias here, because the green sum adds gFromCb as well, and that term already
            // carries the bias once.
            f.gFromCr[i] = t.gcr[i];
            f.bFromCb[i] = t.bcb[i] + ScalarYuvTables::kClampBias;
        }
        return f;
    }();
    return tables;
}

const std::array<uint32_t, 65536>& rgb565Table() {
    static const auto table = [] {
        // The 65536-entry table is built on the heap. The static keeps the pointer, so the table
        // lasts until exit.
        auto t = std::make_unique<std::array<uint32_t, 65536>>();
        for (unsigned v = 0; v < 65536; ++v) {
            CRGB rgb;
            // The table index puts the first byte of a pixel (a) in bits 0..7 and the second (b)
            // in bits 8..15, which matches how rgb565 below forms it.
            rgb.SetFrom565(static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8));
            const CYUV yuv(rgb);
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            // The temporary CRGB is used only for its conversion. The results come back through
            // the three pointers.
            CRGB().YuvToRgb(yuv.Y, yuv.U, yuv.V, &r, &g, &b);
            (*t)[v] =
                static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
        }
        return t;
    }();
    return *table;
}

namespace {

void yuv422(const unsigned char* src, std::size_t steps, Yuv422Layout layout, uint32_t* out) {
    const ScalarYuvTables& f = scalarYuvTables();
    // Luma sits at bytes 0 and 2 of each step, or 1 and 3 when lumaHigh is set, and chroma takes
    // the other byte of each word. For example, lumaHigh with CbCr gives Cb at byte 0 and Cr at
    // byte 2. FromByte0 reads byte 0 even when that byte is luma.
    const std::size_t luma = layout.lumaHigh ? 1 : 0;
    const std::size_t chroma = 1 - luma;
    std::size_t cb = chroma;
    std::size_t cr = chroma + 2;
    if (layout.chroma == ChromaOrder::CrCb)
        std::swap(cb, cr);
    else if (layout.chroma == ChromaOrder::FromByte0)
        cb = cr = 0;
    for (std::size_t i = 0; i < steps; ++i, src += 4, out += 2)
        yuvPairPixels(f, src[luma], src[luma + 2], src[cb], src[cr], out);
}

void grey16(const unsigned char* src, std::size_t words, bool swapBytes, unsigned shift, uint32_t* out) {
    for (std::size_t i = 0; i < words; ++i, src += 2) {
        // Bytes 0x34, 0x12 give 0x1234, or 0x3412 when swapped. With shift 4, the value 0x1234
        // passes on as 0x123.
        const unsigned w = swapBytes ? (src[0] << 8) | src[1] : src[0] | (src[1] << 8);
        out[i] = greyPixel(w >> shift);
    }
}

void grey8(const unsigned char* src, std::size_t bytes, bool swapPairs, uint32_t* out) {
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = greyPixel(src[swapPairs ? i ^ 1 : i]);
}

void grey24(const unsigned char* src, std::size_t samples, bool little, unsigned shift, uint32_t* out) {
    for (std::size_t i = 0; i < samples; ++i, src += 3) {
        const uint32_t v =
            little ? src[0] | (src[1] << 8) | (src[2] << 16) : (src[0] << 16) | (src[1] << 8) | src[2];
        out[i] = greyPixel(v >> shift);
    }
}

void grey32(const unsigned char* src, std::size_t samples, bool little, unsigned shift, uint32_t* out) {
    for (std::size_t i = 0; i < samples; ++i, src += 4) {
        // The bytes are widened to uint32_t first, so b0 or b3 shifted by 24 cannot overflow a
        // signed int.
        const uint32_t b0 = src[0];
        const uint32_t b1 = src[1];
        const uint32_t b2 = src[2];
        const uint32_t b3 = src[3];
        const uint32_t v =
            little ? b0 | (b1 << 8) | (b2 << 16) | (b3 << 24) : (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
        out[i] = greyPixel(v >> shift);
    }
}

void rgb565(const unsigned char* src, std::size_t pixels, uint32_t* out) {
    const auto& table = rgb565Table();
    for (std::size_t i = 0; i < pixels; ++i, src += 2)
        out[i] = table[static_cast<std::size_t>(src[0]) | (static_cast<std::size_t>(src[1]) << 8)];
}

void rgb24(const unsigned char* src, std::size_t pixels, uint32_t* out) {
    // Byte 0 becomes blue, byte 1 green and byte 2 red, with 0 in the top byte.
    for (std::size_t i = 0; i < pixels; ++i, src += 3)
        out[i] = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8) |
                 (static_cast<uint32_t>(src[2]) << 16);
}

// The initialiser is positional, so the kernels must follow the field order of ConversionKernels.
constexpr ConversionKernels kScalar{"scalar", yuv422, grey16, grey8, grey24, grey32, rgb565, rgb24};

} // namespace

const ConversionKernels& scalarKernels() {
    return kScalar;
}

const std::vector<const ConversionKernels*>& availableKernels() {
    static const std::vector<const ConversionKernels*> list = [] {
        // The list holds the scalar set first, then every SIMD set, emulated ones included, built
        // once.
        std::vector<const ConversionKernels*> l{&kScalar};
        for (const detail::SimdKernels& s : detail::simdKernels())
            l.push_back(s.kernels);
        return l;
    }();
    return list;
}

const ConversionKernels& bestKernels() {
    static const ConversionKernels* best = [] {
        const std::vector<detail::SimdKernels> simd = detail::simdKernels();
        // The first SIMD entry is the best one. Scalar is used when there is no SIMD target or
        // when the best target is emulated. The choice is made once and the pointer is kept.
        return simd.empty() || simd.front().emulated ? &kScalar : simd.front().kernels;
    }();
    return *best;
}

} // namespace tqx::framesource
