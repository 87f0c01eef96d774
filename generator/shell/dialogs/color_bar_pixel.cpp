// The pixel values behind the Color Bar dialog.
#include "color_bar_pixel.h"

#include "color.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tqx::shell {

namespace {

constexpr int kWordLayout = 8; // MemoryAssign: every 8-bit sample in its own 16-bit word

struct PairOffsets {
    std::size_t y0, y1, cb, cr;
    bool greyChroma; // Cb and Cr are 128, not read
};

// The component offsets within a pair for picture type t, big-endian base offsets.
PairOffsets pairOffsets(int t, bool wordLayout) {
    const std::array<std::size_t, 4> p =
        wordLayout ? std::array<std::size_t, 4>{1, 3, 5, 7} : std::array<std::size_t, 4>{0, 1, 2, 3};
    switch (t) {
    case 0:
        return {p[0], p[2], p[1], p[3], false};
    case 1:
        return {p[0], p[2], p[3], p[1], false};
    case 2:
    case 8:
        return {p[1], p[3], p[0], p[2], false};
    case 5:
        return {p[0], p[1], 0, 0, true};
    case 6:
    case 7:
    case 13:
        return {p[0], p[2], 0, 0, true};
    default:
        return {p[0], p[2], 0, 0, false}; // chroma from byte 0 of the pair
    }
}

} // namespace

std::optional<PixelValues> pixelValues(const unsigned char* data, std::size_t size, int width, int x, int y,
                                       int pictureType, int memoryAssign) {
    const int t = pictureType;
    const int m = memoryAssign;
    if (data == nullptr || width <= 0 || x < 0 || y < 0)
        return std::nullopt;
    PixelValues v;
    v.x = x;
    v.y = y;
    const uint64_t pixel = static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * static_cast<uint64_t>(width);

    if (t == 12) {
        // RGB24 holds 3 bytes per pixel (blue, green, red, as the picture shows them); the 4:2:2 pair
        // arithmetic would read across pixel boundaries.
        const uint64_t at = 3 * pixel;
        if (at + 3 > size)
            return std::nullopt;
        v.b = data[at];
        v.g = data[at + 1];
        v.r = data[at + 2];
        const CYUV yuv(CRGB(v.r, v.g, v.b));
        v.luma = yuv.Y;
        v.cb = yuv.U;
        v.cr = yuv.V;
        return v;
    }

    const bool wordLayout = m == kWordLayout;
    const uint64_t unit = wordLayout ? (t == 5 ? 2 : 4) : (t == 5 ? 1 : 2);
    const uint64_t start = unit * (pixel - static_cast<uint64_t>(x % 2));

    if (t == 4) {
        const std::size_t offA = wordLayout ? 1 : 0;
        const std::size_t offB = wordLayout ? 3 : 1;
        if (start + offB >= size)
            return std::nullopt;
        CRGB rgb;
        rgb.SetFrom565(data[start + offA], data[start + offB]);
        const CYUV yuv(rgb);
        v.r = rgb.R;
        v.g = rgb.G;
        v.b = rgb.B;
        v.luma = yuv.Y;
        v.cb = yuv.U;
        v.cr = yuv.V;
        return v;
    }

    const PairOffsets o = pairOffsets(t, wordLayout);
    const std::size_t furthest = std::max({o.y0, o.y1, o.cb, o.cr});
    if (start + furthest >= size)
        return std::nullopt;
    const unsigned char* s = data + start;
    v.luma = x % 2 == 1 ? s[o.y1] : s[o.y0];
    v.cb = o.greyChroma ? 128 : s[o.cb];
    v.cr = o.greyChroma ? 128 : s[o.cr];
    CRGB rgb;
    rgb.SetFromYuv(v.luma, v.cb, v.cr);
    v.r = rgb.R;
    v.g = rgb.G;
    v.b = rgb.B;
    return v;
}

} // namespace tqx::shell
