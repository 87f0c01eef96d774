// The exact code values of pattern colours: full-range RGB and luma codes, BT.709 limited-range YCbCr.
#include "pattern_pixels.h"

namespace tqx::framesource {

namespace {

// BT.709 luma weights in units of 1/10000.
constexpr int64_t kKr = 2126;
constexpr int64_t kKg = 7152;
constexpr int64_t kKb = 722;
// The three weights add up to kUnit, so white (every component at kLevelScale) gives a luma of
// exactly kUnit x kLevelScale, and the code and colour-difference formulas below land on whole
// values for white and black.
constexpr int64_t kUnit = 10000;

// num / den rounded half away from zero (den > 0).
int64_t roundedQuotient(int64_t num, int64_t den) {
    // Adding den before halving rounds to nearest, and the negative branch mirrors the positive
    // one because integer division truncates toward zero: 7/2 gives (14 + 2) / 4 = 4, and -7/2
    // gives -4.
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// Pins the value to 0..255 before narrowing, so a sum just outside the range cannot wrap around.
uint8_t clampByte(int64_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// No division is done here, so the only rounding happens once, when a caller turns this into a
// code.
int64_t lumaTimesUnit(const Rgb& c) {
    return kKr * c.r + kKg * c.g + kKb * c.b;
}

} // namespace

// Codes above 2^bits - 1 are pinned to the top code, and the product is taken in 64 bits because a
// 16-bit code times kLevelScale exceeds 32 bits. At 8 bits, code 128 gives 128 x 347820 / 255 =
// 174592 with no remainder.
uint32_t levelOfCode(uint32_t code, int bits) {
    const uint32_t max = (1u << bits) - 1;
    return static_cast<uint32_t>(uint64_t{code > max ? max : code} * kLevelScale / max);
}

// Adding half of kLevelScale before dividing rounds halves up: level 174592 at 8 bits gives
// (174592 x 255 + 173910) / 347820 = 128, the code it came from.
uint32_t fullRangeCode(uint32_t level, int bits) {
    const uint64_t max = (uint64_t{1} << bits) - 1;
    return static_cast<uint32_t>((uint64_t{level} * max + kLevelScale / 2) / kLevelScale);
}

// White gives Y 16 + 219 = 235 and Cb = Cr = 128, and black gives 16, 128, 128.
YCbCr toYCbCr709(const Rgb& c) {
    const int64_t scale = kLevelScale;
    const int64_t y = lumaTimesUnit(c); // Y' x kUnit x scale
    // Cb' = (B' - Y') / (2 (1 - Kb)), Cr' = (R' - Y') / (2 (1 - Kr)); the 8-bit limited range puts
    // Y' on 16 + 219 Y' and the colour differences on 128 + 224 C'.
    const int64_t yCode = 16 + roundedQuotient(219 * y, kUnit * scale);
    // Both terms carry the factor kUnit x scale, which cancels. For full blue, B' - Y' is 9278
    // units, and 224 x 9278 / (2 x 9278) = 112, so Cb = 240.
    const int64_t cb = 128 + roundedQuotient(224 * (kUnit * c.b - y), 2 * (kUnit - kKb) * scale);
    const int64_t cr = 128 + roundedQuotient(224 * (kUnit * c.r - y), 2 * (kUnit - kKr) * scale);
    return {clampByte(yCode), clampByte(cb), clampByte(cr)};
}

// Unlike toYCbCr709 there is no 16 offset: white gives exactly 2^bits - 1. The 64-bit product
// stays far from overflow even at 16 bits.
uint32_t lumaCode(const Rgb& c, int bits) {
    const int64_t max = (int64_t{1} << bits) - 1;
    return static_cast<uint32_t>(roundedQuotient(lumaTimesUnit(c) * max, kUnit * int64_t{kLevelScale}));
}

std::optional<PixelFormat> pixelFormatOf(int pictureType) {
    // A default PixelFormat is already 8-bit 4:2:2 with two pixels in four bytes, so the four
    // 4:2:2 cases set only the byte order.
    PixelFormat f;
    f.pictureType = pictureType;
    switch (pictureType) {
    case 0: // YUY2: Y0 Cb Y1 Cr
        f.yuvOffsets = {0, 1, 2, 3};
        return f;
    case 1: // YVYU: Y0 Cr Y1 Cb
        f.yuvOffsets = {0, 3, 2, 1};
        return f;
    case 2: // UYVY: Cb Y0 Cr Y1
        f.yuvOffsets = {1, 0, 3, 2};
        return f;
    case 3: // VYUY: Cr Y0 Cb Y1
        f.yuvOffsets = {1, 2, 3, 0};
        return f;
    // Each of the other layouts holds one pixel per group. The Mono16 codes below differ only in
    // how many bits the luma sample has.
    case 4:
        return PixelFormat{pictureType, PixelLayout::Rgb565, 8, 1, 2, {}};
    case 12:
        return PixelFormat{pictureType, PixelLayout::Rgb24, 8, 1, 3, {}};
    case 5:
        return PixelFormat{pictureType, PixelLayout::Mono8, 8, 1, 1, {}};
    case 6:
        return PixelFormat{pictureType, PixelLayout::Mono16, 10, 1, 2, {}};
    case 7:
        return PixelFormat{pictureType, PixelLayout::Mono16, 12, 1, 2, {}};
    case 10:
        return PixelFormat{pictureType, PixelLayout::Mono16, 14, 1, 2, {}};
    case 11:
        return PixelFormat{pictureType, PixelLayout::Mono16, 16, 1, 2, {}};
    default:
        return std::nullopt;
    }
}

void encodePixels(const PixelFormat& format, const Rgb* pixels, std::size_t count, unsigned char* out) {
    // Returning here is needed because the 4:2:2 branch reads pixels[0] before its loop.
    if (count == 0)
        return;
    switch (format.layout) {
    case PixelLayout::Yuv422: {
        // Patterns repeat colours along a row: the last conversion is kept.
        Rgb last = pixels[0];
        YCbCr lastYuv = toYCbCr709(last);
        const auto convert = [&](const Rgb& c) {
            if (!(c == last)) {
                last = c;
                lastYuv = toYCbCr709(c);
            }
            return lastYuv;
        };
        // Works on whole pairs; a trailing odd pixel is never written. Only the second pixel's
        // luma is used; its chroma is dropped.
        for (std::size_t i = 0; i + 1 < count; i += 2, out += 4) {
            const YCbCr first = convert(pixels[i]);
            const uint8_t y1 = convert(pixels[i + 1]).y;
            out[format.yuvOffsets[0]] = first.y;
            out[format.yuvOffsets[1]] = first.cb;
            out[format.yuvOffsets[2]] = y1;
            out[format.yuvOffsets[3]] = first.cr;
        }
        return;
    }
    case PixelLayout::Rgb565:
        for (std::size_t i = 0; i < count; ++i, out += 2) {
            const uint32_t word = (fullRangeCode(pixels[i].r, 5) << 11) |
                                  (fullRangeCode(pixels[i].g, 6) << 5) | fullRangeCode(pixels[i].b, 5);
            // For white the word is 31 << 11 | 63 << 5 | 31 = 0xFFFF.
            out[0] = static_cast<unsigned char>(word);
            out[1] = static_cast<unsigned char>(word >> 8);
        }
        return;
    case PixelLayout::Rgb24:
        for (std::size_t i = 0; i < count; ++i, out += 3) {
            out[0] = static_cast<unsigned char>(fullRangeCode(pixels[i].b, 8));
            out[1] = static_cast<unsigned char>(fullRangeCode(pixels[i].g, 8));
            out[2] = static_cast<unsigned char>(fullRangeCode(pixels[i].r, 8));
        }
        return;
    case PixelLayout::Mono8:
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<unsigned char>(lumaCode(pixels[i], 8));
        return;
    case PixelLayout::Mono16:
        for (std::size_t i = 0; i < count; ++i, out += 2) {
            const uint32_t sample = lumaCode(pixels[i], format.bits);
            // The high byte goes first, unlike the Rgb565 word.
            out[0] = static_cast<unsigned char>(sample >> 8);
            out[1] = static_cast<unsigned char>(sample);
        }
        return;
    }
}

} // namespace tqx::framesource
