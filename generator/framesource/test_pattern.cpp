// Rendering the test patterns: a still background made once, the moving parts drawn over it per frame.
#include "test_pattern.h"

#include "digit_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

namespace tqx::framesource {

namespace {

constexpr uint32_t kFull = kLevelScale;
// kLevelScale is divisible by 4, so this is exactly 86955 x 3 = 260865 with nothing lost.
constexpr uint32_t kThreeQuarters = kLevelScale / 4 * 3;
const Rgb kWhite{kFull, kFull, kFull};
const Rgb kBlack{0, 0, 0};

// White, yellow, cyan, green, magenta, red, blue, black at level a.
std::array<Rgb, 8> barColours(uint32_t a) {
    // The order is the bar order from left to right; index 7 is black.
    return {{{a, a, a}, {a, a, 0}, {0, a, a}, {0, a, 0}, {a, 0, a}, {a, 0, 0}, {0, 0, a}, {0, 0, 0}}};
}

// A height of 1080 gives 10; any height below 432 gives 2.
int stampScale(int height) {
    // Even, so that digit cells stay whole 4:2:2 pairs.
    return std::max(2, 2 * (height / 216));
}

} // namespace

int colourBarEdge(int width, int bar) {
    // Halving first makes every edge even. At width 1920, bar 1 starts at 2 x (960 x 1 / 8) = 240.
    return 2 * static_cast<int>(static_cast<int64_t>(width / 2) * bar / 8);
}

int defaultGridStep(int height) {
    // For example, 1080 gives 120, and a height below 18 gives 2.
    return std::max(2, height / 9);
}

int movingEdge(int width, int frame, int frames) {
    // The edge is rounded down to even, and a frame count of zero or less counts as 1. At width
    // 1920 with 60 frames, frame 1 is at 32 and frame 59 is at 1888.
    return static_cast<int>(static_cast<int64_t>(frame) * width / std::max(frames, 1)) & ~1;
}

// The checks run in order (picture type, size, even 4:2:2 width, frame bytes within int32), and
// each failure sets error and returns null. The background is rendered only after every check
// passes.
std::unique_ptr<TestPattern> TestPattern::create(const PatternChoice& choice, int width, int height,
                                                 int pictureType, std::string& error) {
    const std::optional<PixelFormat> format = pixelFormatOf(pictureType);
    if (!format) {
        std::string names;
        for (const PictureTypeName& t : patternPictureTypes())
            names += (names.empty() ? "" : ", ") + std::string(t.name) + " " + std::to_string(t.code);
        error = "test patterns are not made in picture type " + std::to_string(pictureType) + " (only in " +
                names + ")";
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        error = "a test pattern needs a size; the active size is " + std::to_string(width) + " x " +
                std::to_string(height);
        return nullptr;
    }
    if (format->layout == PixelLayout::Yuv422 && width % 2 != 0) {
        error = "the 4:2:2 picture types need an even width; the active width is " + std::to_string(width);
        return nullptr;
    }
    // For example, 1920 x 1080 in a 4:2:2 type gives 960 x 4 x 1080 = 4147200 bytes.
    const uint64_t bytes = static_cast<uint64_t>(width) / format->groupPixels * format->groupBytes *
                           static_cast<uint64_t>(height);
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        error = "a frame of " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
        return nullptr;
    }
    std::unique_ptr<TestPattern> pattern(new TestPattern(choice, width, height, *format));
    pattern->renderBackground();
    return pattern;
}

TestPattern::TestPattern(PatternChoice choice, int width, int height, const PixelFormat& format)
    : choice_(std::move(choice)), width_(width), height_(height), format_(format),
      rowBytes_(static_cast<std::size_t>(width) / format.groupPixels * format.groupBytes),
      background_(rowBytes_ * static_cast<std::size_t>(height)) {}

void TestPattern::renderBackground() {
    const int w = width_;
    const int h = height_;
    std::vector<Rgb> row(static_cast<std::size_t>(w));
    const int step = choice_.step.value_or(defaultGridStep(h));
    // The position is scaled to 2^bits steps and capped at the top code. In an 8-bit ramp 1920
    // wide, x = 960 gives code 128 and x = 1919 gives 255.
    const int steps = 1 << choice_.bits;
    const auto rampLevel = [&](int pos, int extent) {
        const int64_t code = std::min<int64_t>(static_cast<int64_t>(pos) * steps / extent, steps - 1);
        const uint32_t level = levelOfCode(static_cast<uint32_t>(code), choice_.bits);
        return Rgb{level, level, level};
    };
    const int cx = w / 2;
    const int cy = h / 2;
    const auto bars = barColours(choice_.kind == PatternKind::ColorBars75 ? kThreeQuarters : kFull);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgb& p = row[static_cast<std::size_t>(x)];
            switch (choice_.kind) {
            case PatternKind::ColorBars75:
            case PatternKind::ColorBars100: {
                // The loop walks down to the rightmost bar whose edge is at or left of x. At width
                // 1920 and x = 250 it stops at bar 1 (edge 240), which is yellow.
                int bar = 7;
                while (bar > 0 && x < colourBarEdge(w, bar))
                    --bar;
                p = bars[static_cast<std::size_t>(bar)];
                break;
            }
            case PatternKind::RampHorizontal:
                p = rampLevel(x, w);
                break;
            case PatternKind::RampVertical:
                p = rampLevel(y, h);
                break;
            case PatternKind::Crosshatch:
                // The last column and row are lit as well, so the grid is closed on the right and
                // bottom even when the size is not a multiple of step.
                p = (x % step == 0 || x == w - 1 || y % step == 0 || y == h - 1) ? kWhite : kBlack;
                break;
            case PatternKind::Checkerboard:
                p = ((x / step + y / step) % 2 == 0) ? kWhite : kBlack;
                break;
            case PatternKind::Solid:
                p = rgb8(choice_.rgb[0], choice_.rgb[1], choice_.rgb[2]);
                break;
            case PatternKind::ZonePlate: {
                // The phase grows with the square of the distance from the centre, so the frequency rises
                // linearly to half the pixel rate at the left and right edges.
                const double dx = x - cx;
                const double dy = y - cy;
                // At the centre v is 1, so the centre is white.
                const double v = 0.5 + 0.5 * std::cos(std::numbers::pi * (dx * dx + dy * dy) / w);
                const auto level = static_cast<uint32_t>(std::lround(v * kLevelScale));
                p = Rgb{level, level, level};
                break;
            }
            case PatternKind::MovingBox:
            case PatternKind::ScrollingBar:
                // The moving parts are drawn per frame by render, over this black.
                p = kBlack;
                break;
            }
        }
        // Each row is encoded as soon as it is built, so only one row of Rgb values is ever held.
        encodePixels(format_, row.data(), row.size(),
                     background_.data() + rowBytes_ * static_cast<std::size_t>(y));
    }
}

void TestPattern::fillRect(unsigned char* frame, int x0, int y0, int x1, int y1, const Rgb& colour) const {
    // Horizontal edges are widened outward to whole groups and clamped to the frame: with g = 2,
    // x0 = 3 and x1 = 8 become 2 and 8. A rectangle that ends up empty or off the frame draws
    // nothing.
    const int g = static_cast<int>(format_.groupPixels);
    x0 = std::clamp(x0 / g * g, 0, width_);
    x1 = std::clamp((x1 + g - 1) / g * g, 0, width_);
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, 0, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Two copies are needed so a 4:2:2 pair encodes both pixels. Four bytes covers the largest
    // group any format has.
    const std::array<Rgb, 2> pixels{colour, colour};
    std::array<unsigned char, 4> group{};
    encodePixels(format_, pixels.data(), format_.groupPixels, group.data());
    const std::size_t first = static_cast<std::size_t>(x0 / g) * format_.groupBytes;
    const std::size_t bytes = static_cast<std::size_t>((x1 - x0) / g) * format_.groupBytes;
    unsigned char* row0 = frame + rowBytes_ * static_cast<std::size_t>(y0) + first;
    // Only the first row is filled group by group; each later row is copied from it in one memcpy.
    for (std::size_t k = 0; k < bytes; k += format_.groupBytes)
        std::memcpy(row0 + k, group.data(), format_.groupBytes);
    for (int y = y0 + 1; y < y1; ++y)
        std::memcpy(frame + rowBytes_ * static_cast<std::size_t>(y) + first, row0, bytes);
}

void TestPattern::drawStamp(unsigned char* frame, int frameNo) const {
    char text[16];
    // The number is zero-padded to five digits; a larger frame number gets more digits and a wider
    // plate.
    std::snprintf(text, sizeof text, "%05d", frameNo);
    const int digits = static_cast<int>(std::strlen(text));
    const int s = stampScale(height_);
    // A black plate one cell wider than the digits on every side, two cells from the corner.
    const int left = 2 * s;
    const int top = 2 * s;
    fillRect(frame, left, top, left + (digits * (kDigitColumns + 1) + 1) * s, top + (kDigitRows + 2) * s,
             kBlack);
    for (int d = 0; d < digits; ++d) {
        const int x = left + s + d * (kDigitColumns + 1) * s;
        for (int row = 0; row < kDigitRows; ++row)
            for (int col = 0; col < kDigitColumns; ++col)
                if (digitCell(text[d] - '0', col, row))
                    fillRect(frame, x + col * s, top + s + row * s, x + (col + 1) * s,
                             top + s + (row + 1) * s, kWhite);
    }
}

void TestPattern::render(int frame, unsigned char* dst) const {
    // dst must hold at least background_.size() bytes.
    std::memcpy(dst, background_.data(), background_.size());
    const int frames = frameCount();
    if (choice_.kind == PatternKind::MovingBox || choice_.kind == PatternKind::ScrollingBar) {
        const bool box = choice_.kind == PatternKind::MovingBox;
        // The side is kept even and at least 2: an eighth of the height for the box, and a
        // thirty-second of the width for the bar.
        const int side = box ? std::max(2, (height_ / 8) & ~1) : std::max(2, (width_ / 32) & ~1);
        const int top = box ? (height_ - side) / 2 : 0;
        const int bottom = box ? top + side : height_;
        const int x = movingEdge(width_, frame, frames);
        // The part that leaves on the right comes back on the left, so a loop of the frames is seamless.
        fillRect(dst, x, top, x + side, bottom, kWhite);
        // The second copy is shifted left by the width. Until the first copy runs past the right
        // edge it lies wholly left of 0, and fillRect clamps it to nothing.
        fillRect(dst, x - width_, top, x + side - width_, bottom, kWhite);
    }
    if (choice_.stamp)
        drawStamp(dst, frame);
}

} // namespace tqx::framesource
