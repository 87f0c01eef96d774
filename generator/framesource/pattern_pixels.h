// Colour levels of the test patterns and their exact code values in each picture type a board takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tqx::framesource {

// Full scale of a level. Divisible by 4, 255 and 1023, so 75 %, every 8-bit code and every 10-bit
// code of a ramp is a whole level and converts back to its own code exactly.
inline constexpr uint32_t kLevelScale = 347820;

// R', G', B' (gamma-encoded, as a signal carries them) in 0 .. kLevelScale.
struct Rgb {
    uint32_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The level of an n-bit full-range code (code / (2^n - 1) of full scale).
uint32_t levelOfCode(uint32_t code, int bits);
inline Rgb rgb8(int r, int g, int b) {
    return {levelOfCode(static_cast<uint32_t>(r), 8), levelOfCode(static_cast<uint32_t>(g), 8),
            levelOfCode(static_cast<uint32_t>(b), 8)};
}

// round(level x (2^bits - 1) / kLevelScale), halves rounded up: a full-range code.
uint32_t fullRangeCode(uint32_t level, int bits);

// BT.709 luma and colour differences at 8 bits in the limited ("video") range: Y' 16..235,
// Cb and Cr 16..240 around 128, rounded half away from zero, in exact integer arithmetic.
struct YCbCr {
    uint8_t y = 0, cb = 0, cr = 0;
    friend bool operator==(const YCbCr&, const YCbCr&) = default;
};
YCbCr toYCbCr709(const Rgb& c);

// The full-range BT.709 luma code of n bits (a raw sample): round(Y' x (2^n - 1)).
uint32_t lumaCode(const Rgb& c, int bits);

// How a picture type stores pixels.
enum class PixelLayout {
    Yuv422, // two pixels in four bytes; the order of Y0, Cb, Y1, Cr per picture type
    Rgb565, // a 16-bit word, low byte first: red bits 15-11, green 10-5, blue 4-0
    Rgb24,  // blue, green, red bytes
    Mono8,  // one luma byte
    Mono16, // a luma sample of 10 to 16 bits in a 16-bit word, most significant byte first
};

struct PixelFormat {
    int pictureType = 2;
    PixelLayout layout = PixelLayout::Yuv422;
    int bits = 8;                // bits of a sample (the raw codes), 8 for the others
    std::size_t groupPixels = 2; // pixels of the smallest unit that stands alone (a 4:2:2 pair)
    std::size_t groupBytes = 4;
    std::array<uint8_t, 4> yuvOffsets{}; // Yuv422: byte offsets of Y0, Cb, Y1, Cr in a group
};

// The format of a picture type code, or nullopt when patterns are not made in it.
std::optional<PixelFormat> pixelFormatOf(int pictureType);

// Encodes `pixels` pixels (a whole number of groups) into out. A 4:2:2 pair takes its chroma from its
// first pixel (chroma co-sited with the even luma samples; no filter).
void encodePixels(const PixelFormat& format, const Rgb* pixels, std::size_t count, unsigned char* out);

} // namespace tqx::framesource
