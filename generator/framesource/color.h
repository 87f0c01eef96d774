// CYUV and CRGB: colour values and the fixed-point tables that define every colour conversion.
#pragma once

#include <array>
#include <cstdint>

namespace tqx::framesource {

using ColorTable = std::array<int, 256>;

// Entry i of each table, "trunc" rounding toward zero (exact rational arithmetic, so the values are
// those of the decimal factors).
struct ColorTables {
    ColorTable yr, yg, yb;       // trunc(0.299 i), trunc(0.587 i), trunc(0.114 i)
    ColorTable cbr, cbg, cbbCrr; // trunc(-0.169 i), trunc(-0.3316 i), trunc(0.5 i)
    ColorTable crg, crb;         // trunc(-0.4186 i), trunc(-0.0813 i)
    ColorTable rcr, gcb, gcr,
        bcb; // trunc(1.402 (i-128)), trunc(-0.34414 (i-128)), trunc(-0.71414 (i-128)), trunc(1.772 (i-128))
};

const ColorTables& colorTables();

inline constexpr int clampByte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace tqx::framesource

class CRGB;

// Y, U (Cb), V (Cr), each 0..255 after a conversion.
class CYUV {
public:
    CYUV() = default;
    // RGB to YCbCr through the tables; components outside 0..255 are taken as 0 or 255.
    explicit CYUV(const CRGB& rgb);
    virtual ~CYUV() = default;
    CYUV(const CYUV&) = default;
    CYUV& operator=(const CYUV&) = default;

    int Y = 0;
    int U = 0;
    int V = 0;
};

class CRGB {
public:
    CRGB() = default;
    CRGB(int r, int g, int b) : R(r), G(g), B(b) {}
    virtual ~CRGB() = default;
    CRGB(const CRGB&) = default;
    CRGB& operator=(const CRGB&) = default;

    // From the two bytes of an RGB565 pixel stored low byte first (a first in memory); no bit
    // replication into the low bits.
    void SetFrom565(uint8_t a, uint8_t b);
    // YCbCr (each taken as a byte) to RGB, clamped.
    void SetFromYuv(int y, int cb, int cr);
    // SetFromYuv, and also stores the components through the three pointers.
    void YuvToRgb(int y, int cb, int cr, uint8_t* r, uint8_t* g, uint8_t* b);

    int R = 0;
    int G = 0;
    int B = 0;
};
