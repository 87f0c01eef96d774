// Table-driven pixels of the scalar conversion, shared by the scalar kernels and the 16-bit-word layout.
#pragma once

#include "color.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tqx::framesource {

// Clamp tables that place the clamped component at its byte of the output pixel (blue byte 0, green
// byte 1, red byte 2), and chroma terms with the clamp bias folded in: a pixel is three lookups.
struct ScalarYuvTables {
    static constexpr int kClampBias = 512; // Y + table terms lie in -226..480
    std::array<uint32_t, 1024> red{}, green{}, blue{};
    std::array<int, 256> rFromCr{}, gFromCb{}, gFromCr{}, bFromCb{};
};

const ScalarYuvTables& scalarYuvTables();

// Two pixels from Y0, Y1 and one chroma pair: exactly CRGB::YuvToRgb of each.
inline void yuvPairPixels(const ScalarYuvTables& f, unsigned y0, unsigned y1, unsigned cb, unsigned cr,
                          uint32_t* out) {
    const int rc = f.rFromCr[cr];
    const int gc = f.gFromCb[cb] + f.gFromCr[cr];
    const int bc = f.bFromCb[cb];
    const int l0 = static_cast<int>(y0);
    const int l1 = static_cast<int>(y1);
    // The sums are offsets into the clamping tables, well inside int; nothing is lost before the cast.
    // NOLINTBEGIN(bugprone-misplaced-widening-cast)
    out[0] = f.red[static_cast<std::size_t>(l0 + rc)] | f.green[static_cast<std::size_t>(l0 + gc)] |
             f.blue[static_cast<std::size_t>(l0 + bc)];
    out[1] = f.red[static_cast<std::size_t>(l1 + rc)] | f.green[static_cast<std::size_t>(l1 + gc)] |
             f.blue[static_cast<std::size_t>(l1 + bc)];
    // NOLINTEND(bugprone-misplaced-widening-cast)
}

// The display pixel of every RGB565 value (low byte | high byte << 8): decoded, to YCbCr and back.
const std::array<uint32_t, 65536>& rgb565Table();

inline uint32_t greyPixel(unsigned y) {
    return (y & 0xFFu) * 0x010101u;
}

} // namespace tqx::framesource
