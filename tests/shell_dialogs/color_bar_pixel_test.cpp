// The Color Bar dialog's pixel values for each picture type and layout.
#include "color_bar_pixel.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tqx::shell {
namespace {

// A frame whose byte i holds i (mod 256), so every value tells where it was read.
std::vector<unsigned char> countingFrame(std::size_t size) {
    std::vector<unsigned char> frame(size);
    std::iota(frame.begin(), frame.end(), static_cast<unsigned char>(0));
    return frame;
}

TEST(ColorBarPixel, ReadsLumaAndChromaAtThePairOffsetsOfEachType) {
    constexpr int w = 8;
    const auto frame = countingFrame(4 * w * 2);
    const struct {
        int type, memoryAssign, x, y;
        int luma, cb, cr;
    } cases[] = {
        // YUY2: x = 5 reads Y from byte 2 of the pair at 2 x (4 + y w).
        {0, 16, 5, 1, 2 * (4 + w) + 2, 2 * (4 + w) + 1, 2 * (4 + w) + 3},
        {0, 16, 4, 1, 2 * (4 + w) + 0, 2 * (4 + w) + 1, 2 * (4 + w) + 3},
        {1, 0, 3, 0, 4 + 2, 4 + 3, 4 + 1},   // YVYU
        {2, 0, 2, 0, 4 + 1, 4 + 0, 4 + 2},   // UYVY
        {8, 0, 3, 0, 4 + 3, 4 + 0, 4 + 2},   // read like UYVY
        {2, 8, 3, 0, 8 + 7, 8 + 1, 8 + 5},   // UYVY, one sample per 16-bit word
        {5, 0, 3, 1, (2 + w) + 1, 128, 128}, // raw 8 bit: one byte a pixel
        {6, 0, 1, 0, 2, 128, 128},           // raw 10 bit
        {13, 0, 0, 0, 0, 128, 128},          // raw 20 bit
        {11, 0, 1, 0, 2, 0, 0},              // raw 16 bit: chroma from byte 0
        {14, 0, 3, 0, 4 + 2, 4, 4},          // 8bit/NA: chroma from byte 0 of the pair
    };
    for (const auto& c : cases) {
        const auto v = pixelValues(frame.data(), frame.size(), w, c.x, c.y, c.type, c.memoryAssign);
        ASSERT_TRUE(v) << "type " << c.type;
        EXPECT_EQ(v->x, c.x);
        EXPECT_EQ(v->y, c.y);
        EXPECT_EQ(v->luma, c.luma) << "type " << c.type << " x " << c.x;
        EXPECT_EQ(v->cb, c.cb) << "type " << c.type << " x " << c.x;
        EXPECT_EQ(v->cr, c.cr) << "type " << c.type << " x " << c.x;
    }
}

TEST(ColorBarPixel, ColourFollowsTheDisplayConversion) {
    // YUY2 81, 90, 81, 240 is the red of the display conversion: 238, 15, 14.
    const std::vector<unsigned char> yuy2{81, 90, 81, 240};
    const auto red = pixelValues(yuy2.data(), yuy2.size(), 2, 1, 0, 0, 0);
    ASSERT_TRUE(red);
    EXPECT_EQ((std::array{red->r, red->g, red->b}), (std::array{238, 15, 14}));

    // A grey pair (raw 8 bit) gives R = G = B = Y.
    const std::vector<unsigned char> grey{77, 200};
    const auto g = pixelValues(grey.data(), grey.size(), 2, 1, 0, 5, 0);
    ASSERT_TRUE(g);
    EXPECT_EQ((std::array{g->r, g->g, g->b}), (std::array{200, 200, 200}));
}

TEST(ColorBarPixel, Rgb565OddPixelShowsThePixelBefore) {
    // Pixel 2 pure red (bytes 0x00, 0xF8), pixel 3 pure blue (0x1F, 0x00).
    const std::vector<unsigned char> frame{0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00};
    for (const int x : {2, 3}) {
        const auto v = pixelValues(frame.data(), frame.size(), 4, x, 0, 4, 0);
        ASSERT_TRUE(v);
        EXPECT_EQ((std::array{v->r, v->g, v->b}), (std::array{248, 0, 0})) << "x " << x;
        EXPECT_EQ((std::array{v->luma, v->cb, v->cr}), (std::array{74, 87, 252})) << "x " << x;
    }
    // In the 16-bit-word layout the two bytes are the low bytes of two words.
    const std::vector<unsigned char> words{0xAA, 0x00, 0xAA, 0xF8};
    const auto v = pixelValues(words.data(), words.size(), 1, 0, 0, 4, 8);
    ASSERT_TRUE(v);
    EXPECT_EQ((std::array{v->r, v->g, v->b}), (std::array{248, 0, 0}));
}

TEST(ColorBarPixel, Rgb24ReadsTheThreeBytesOfThePixel) {
    // Pixel 1 of a line: blue 10, green 20, red 250.
    const std::vector<unsigned char> frame{1, 2, 3, 10, 20, 250};
    const auto v = pixelValues(frame.data(), frame.size(), 2, 1, 0, 12, 0);
    ASSERT_TRUE(v);
    EXPECT_EQ((std::array{v->r, v->g, v->b}), (std::array{250, 20, 10}));
    EXPECT_EQ(v->luma, 74 + 11 + 1); // trunc(0.299 x 250) + trunc(0.587 x 20) + trunc(0.114 x 10)
}

TEST(ColorBarPixel, PointBeyondTheFrameDataGivesNothing) {
    const auto frame = countingFrame(16); // 4 x 2 pixels of YUY2
    EXPECT_TRUE(pixelValues(frame.data(), frame.size(), 4, 3, 1, 0, 0));
    EXPECT_FALSE(pixelValues(frame.data(), frame.size(), 4, 0, 2, 0, 0));
    EXPECT_FALSE(pixelValues(frame.data(), frame.size(), 4, 1, 1, 0, 8)); // word layout needs twice the bytes
    EXPECT_FALSE(pixelValues(frame.data(), frame.size(), 4, 2, 3, 12, 0));
    EXPECT_FALSE(pixelValues(nullptr, 0, 4, 0, 0, 0, 0));
    EXPECT_FALSE(pixelValues(frame.data(), frame.size(), 0, 0, 0, 0, 0));
}

} // namespace
} // namespace tqx::shell
