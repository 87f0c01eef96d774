// The colour tables and the conversions of CYUV and CRGB.
#include "color.h"

namespace tqx::framesource {

namespace {

// trunc(numerator / denominator x i) for i = 0..255 (or i - 128): integer division truncates toward
// zero, and the products never fall within a rounding error of an integer, so these are exactly the
// decimal factors' values.
constexpr ColorTable scaled(int numerator, int denominator, int bias) {
    ColorTable t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] = numerator * (i - bias) / denominator;
    return t;
}

constexpr ColorTables kTables{
    scaled(299, 1000, 0),        scaled(587, 1000, 0),        scaled(114, 1000, 0),
    scaled(-169, 1000, 0),       scaled(-3316, 10000, 0),     scaled(5, 10, 0),
    scaled(-4186, 10000, 0),     scaled(-813, 10000, 0),      scaled(1402, 1000, 128),
    scaled(-34414, 100000, 128), scaled(-71414, 100000, 128), scaled(1772, 1000, 128),
};

} // namespace

const ColorTables& colorTables() {
    return kTables;
}

} // namespace tqx::framesource

using tqx::framesource::clampByte;

CYUV::CYUV(const CRGB& rgb) {
    const auto& t = tqx::framesource::colorTables();
    const auto r = static_cast<std::size_t>(clampByte(rgb.R));
    const auto g = static_cast<std::size_t>(clampByte(rgb.G));
    const auto b = static_cast<std::size_t>(clampByte(rgb.B));
    Y = clampByte(t.yr[r] + t.yg[g] + t.yb[b]);
    U = clampByte(t.cbr[r] + t.cbg[g] + t.cbbCrr[b] + 128);
    V = clampByte(t.cbbCrr[r] + t.crg[g] + t.crb[b] + 128);
}

void CRGB::SetFrom565(uint8_t a, uint8_t b) {
    R = b & 0xF8;
    G = ((b & 7) << 5) | ((a >> 3) & 0x1C);
    B = (a & 0x1F) << 3;
}

void CRGB::SetFromYuv(int y, int cb, int cr) {
    const auto& t = tqx::framesource::colorTables();
    const int yy = y & 0xFF;
    const auto u = static_cast<std::size_t>(cb & 0xFF);
    const auto v = static_cast<std::size_t>(cr & 0xFF);
    R = clampByte(yy + t.rcr[v]);
    G = clampByte(yy + t.gcb[u] + t.gcr[v]);
    B = clampByte(yy + t.bcb[u]);
}

void CRGB::YuvToRgb(int y, int cb, int cr, uint8_t* r, uint8_t* g, uint8_t* b) {
    SetFromYuv(y, cb, cr);
    *r = static_cast<uint8_t>(R);
    *g = static_cast<uint8_t>(G);
    *b = static_cast<uint8_t>(B);
}
