// Test patterns: code values per pattern and picture type, the geometry, the text form and the frame list.
#include "bulk_data_list.h"
#include "file_kind.h"
#include "fixtures.h"
#include "pattern_choice.h"
#include "test_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tqx::framesource::test {
namespace {

std::unique_ptr<TestPattern> makePattern(const std::string& text, int width, int height, int pictureType) {
    std::string error;
    const auto choice = parsePatternChoice(text, error);
    EXPECT_TRUE(choice) << text << ": " << error;
    if (!choice)
        return nullptr;
    auto pattern = TestPattern::create(*choice, width, height, pictureType, error);
    EXPECT_NE(pattern, nullptr) << text << ": " << error;
    return pattern;
}

Bytes frameOf(const TestPattern& pattern, int frame) {
    Bytes bytes(pattern.frameBytes());
    pattern.render(frame, bytes.data());
    return bytes;
}

// The bytes of the pixel group that holds pixel (x, y).
Bytes groupAt(const TestPattern& pattern, const Bytes& frame, int x, int y) {
    const PixelFormat& f = pattern.format();
    const std::size_t row = static_cast<std::size_t>(pattern.width()) / f.groupPixels * f.groupBytes;
    const std::size_t at =
        row * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) / f.groupPixels * f.groupBytes;
    return Bytes(frame.begin() + static_cast<std::ptrdiff_t>(at),
                 frame.begin() + static_cast<std::ptrdiff_t>(at + f.groupBytes));
}

struct PixelCase {
    const char* pattern;
    int pictureType;
    int x, y;
    Bytes expected;
};

// 1920 x 1080 unless the pattern names a size. Colour-bar centres lie at x = 120 + 240 i. The YCbCr
// values are the published BT.709 limited-range ones; raw samples are full-range BT.709 luma.
TEST(TestPattern, KnownCodeValuesPerPatternAndPictureType) {
    const PixelCase cases[] = {
        // 100 % bars, UYVY (Cb Y Cr Y): white, yellow, cyan, green, magenta, red, blue, black.
        {"colorbars100", 2, 120, 500, {128, 235, 128, 235}},
        {"colorbars100", 2, 360, 500, {16, 219, 138, 219}},
        {"colorbars100", 2, 600, 500, {154, 188, 16, 188}},
        {"colorbars100", 2, 840, 500, {42, 173, 26, 173}},
        {"colorbars100", 2, 1080, 500, {214, 78, 230, 78}},
        {"colorbars100", 2, 1320, 500, {102, 63, 240, 63}},
        {"colorbars100", 2, 1560, 500, {240, 32, 118, 32}},
        {"colorbars100", 2, 1800, 500, {128, 16, 128, 16}},
        // 75 % bars in the four 4:2:2 orders.
        {"colorbars75", 2, 120, 0, {128, 180, 128, 180}},
        {"colorbars75", 0, 360, 0, {168, 44, 168, 136}}, // YUY2: Y Cb Y Cr
        {"colorbars75", 1, 600, 0, {145, 44, 145, 147}}, // YVYU: Y Cr Y Cb
        {"colorbars75", 3, 840, 0, {52, 133, 63, 133}},  // VYUY: Cr Y Cb Y
        {"colorbars75", 2, 1080, 0, {193, 63, 204, 63}},
        {"colorbars75", 2, 1320, 0, {109, 51, 212, 51}},
        {"colorbars75", 2, 1560, 0, {212, 28, 120, 28}},
        // 75 % bars in RGB565 (low byte first), RGB24 (B G R), raw 8 and raw 10 (big-endian words).
        {"colorbars75", 4, 360, 0, {0xE0, 0xBD}}, // red 23, green 47, blue 0
        {"colorbars75", 4, 1560, 0, {0x17, 0x00}},
        {"colorbars75", 12, 360, 0, {0, 191, 191}},
        {"colorbars75", 12, 1080, 0, {191, 0, 191}},
        {"colorbars75", 5, 120, 0, {191}},
        {"colorbars75", 5, 360, 0, {177}},
        {"colorbars75", 6, 120, 0, {0x02, 0xFF}},  // 767
        {"colorbars75", 6, 360, 0, {0x02, 0xC8}},  // 712
        {"colorbars75", 6, 1560, 0, {0x00, 0x37}}, // 55
        {"colorbars100", 6, 360, 0, {0x03, 0xB5}}, // 949
        {"colorbars100", 11, 120, 0, {0xFF, 0xFF}},
        {"colorbars100", 4, 120, 0, {0xFF, 0xFF}},
        // Ramps: one code per pixel at a width of 2^bits, one code per line at a height of 2^bits.
        {"ramp-h,size=256x4", 5, 77, 3, {77}},
        {"ramp-h,size=256x4", 2, 128, 0, {128, 126, 128, 127}}, // Y = 16 + round(219 x code / 255)
        {"ramp-h,size=256x4", 11, 1, 0, {0x01, 0x01}},          // 8-bit code 1 = 257 of 65535
        {"ramp-h,bits=10,size=1024x2", 6, 1023, 1, {0x03, 0xFF}},
        {"ramp-h,bits=10,size=1024x2", 6, 513, 0, {0x02, 0x01}},
        {"ramp-h,bits=10,size=2048x2", 6, 1027, 0, {0x02, 0x01}},
        {"ramp-h,bits=10,size=1024x2", 5, 512, 0, {128}},        // round(512 x 255 / 1023)
        {"ramp-v,bits=10,size=4x1024", 7, 3, 700, {0x0A, 0xF2}}, // round(700 x 4095 / 1023) = 2802
        {"ramp-v,size=4x512", 12, 0, 511, {255, 255, 255}},
        // Solid colours.
        {"red", 2, 10, 10, {102, 63, 240, 63}},
        {"green", 12, 10, 10, {0, 255, 0}},
        {"blue", 4, 10, 10, {0x1F, 0x00}},
        {"white", 10, 10, 10, {0x3F, 0xFF}},
        {"black", 2, 10, 10, {128, 16, 128, 16}},
        {"solid,rgb=255:128:0", 12, 5, 5, {0, 128, 255}},
        {"solid,rgb=255:128:0", 4, 5, 5, {0x00, 0xFC}}, // red 31, green round(128 x 63 / 255) = 32
        // Grids: white lines every 120 pixels and at the last row and column; 120-pixel squares.
        {"crosshatch", 5, 0, 7, {255}},
        {"crosshatch", 5, 1, 7, {0}},
        {"crosshatch", 5, 240, 7, {255}},
        {"crosshatch", 5, 1919, 7, {255}},
        {"crosshatch", 5, 7, 1079, {255}},
        {"crosshatch,step=10", 5, 30, 7, {255}},
        {"checkerboard", 5, 0, 0, {255}},
        {"checkerboard", 5, 120, 0, {0}},
        {"checkerboard", 5, 130, 125, {255}},
        {"checkerboard,step=4", 5, 5, 1, {0}},
        // Zone plate: white at the centre, black where the phase is pi (r^2 = W).
        {"zoneplate,size=100x100", 5, 50, 50, {255}},
        {"zoneplate,size=100x100", 5, 60, 50, {0}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " type " + std::to_string(c.pictureType) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        std::string error;
        auto choice = parsePatternChoice(c.pattern, error);
        ASSERT_TRUE(choice) << error;
        const auto size = choice->size.value_or(std::array<int, 2>{1920, 1080});
        auto pattern = makePattern(c.pattern, size[0], size[1], c.pictureType);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(groupAt(*pattern, frameOf(*pattern, 0), c.x, c.y), c.expected);
    }
}

TEST(TestPattern, FrameSizesAndHeaderBitsFollowThePictureType) {
    const struct {
        int type;
        std::size_t bytes;
        int bits;
    } cases[] = {{0, 1920 * 1080 * 2, 8}, {4, 1920 * 1080 * 2, 8},  {12, 1920 * 1080 * 3, 8},
                 {5, 1920 * 1080, 8},     {7, 1920 * 1080 * 2, 12}, {11, 1920 * 1080 * 2, 16}};
    for (const auto& c : cases) {
        auto pattern = makePattern("colorbars100", 1920, 1080, c.type);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->frameBytes(), c.bytes) << c.type;
        EXPECT_EQ(pattern->format().bits, c.bits) << c.type;
    }
}

// The moving parts start at x = floor(n x W / frames) (even) and wrap to the left edge.
TEST(TestPattern, MovingBoxAndScrollingBarMoveAndWrap) {
    auto box = makePattern("moving-box,frames=8", 64, 32, 5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frameCount(), 8);
    // The box is 4 x 4 (height / 8) at lines 14..17.
    const Bytes f0 = frameOf(*box, 0);
    EXPECT_EQ(groupAt(*box, f0, 0, 14), Bytes{255});
    EXPECT_EQ(groupAt(*box, f0, 3, 17), Bytes{255});
    EXPECT_EQ(groupAt(*box, f0, 4, 14), Bytes{0});
    EXPECT_EQ(groupAt(*box, f0, 0, 13), Bytes{0});
    const Bytes f3 = frameOf(*box, 3);
    EXPECT_EQ(groupAt(*box, f3, 24, 15), Bytes{255});
    EXPECT_EQ(groupAt(*box, f3, 0, 15), Bytes{0});

    // 62 wide so that the last frame's bar (x = 54, 2 pixels wide at 62 / 32 -> 2) stays whole, and a
    // 4:2:2 width: the bar edge in frame 7 is 7 x 62 / 8 = 54.
    auto bar = makePattern("scrolling-bar,frames=8", 62, 8, 2);
    ASSERT_NE(bar, nullptr);
    const Bytes last = frameOf(*bar, 7);
    EXPECT_EQ(groupAt(*bar, last, 54, 7), (Bytes{128, 235, 128, 235}));
    EXPECT_EQ(groupAt(*bar, last, 52, 7), (Bytes{128, 16, 128, 16}));

    // A box that reaches past the right edge shows its rest on the left.
    auto over = makePattern("moving-box,frames=16", 16, 64, 5); // box of 8 at x = 14 in frame 15
    ASSERT_NE(over, nullptr);
    const Bytes o = frameOf(*over, 15);
    EXPECT_EQ(groupAt(*over, o, 15, 32), Bytes{255});
    EXPECT_EQ(groupAt(*over, o, 0, 32), Bytes{255});
    EXPECT_EQ(groupAt(*over, o, 5, 32), Bytes{255});
    EXPECT_EQ(groupAt(*over, o, 6, 32), Bytes{0});
}

// The stamp changes only its plate in the top left corner; the rest is the pattern without it.
TEST(TestPattern, StampShowsTheFrameNumberOverThePattern) {
    auto plain = makePattern("colorbars75", 640, 480, 2);
    auto stamped = makePattern("colorbars75,stamp", 640, 480, 2);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(stamped, nullptr);
    EXPECT_EQ(plain->frameCount(), 1);
    EXPECT_EQ(stamped->frameCount(), 60);
    const Bytes base = frameOf(*plain, 0);
    const Bytes f0 = frameOf(*stamped, 0);
    const Bytes f8 = frameOf(*stamped, 8);
    EXPECT_NE(f0, f8);
    // Cells of 4 pixels (480 / 216 -> 2, doubled): the plate spans x 8..132, y 8..44.
    const int plateRight = 8 + (5 * 6 + 1) * 4;
    const int plateBottom = 8 + 9 * 4;
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 2) {
            const bool inPlate = x >= 8 && x < plateRight && y >= 8 && y < plateBottom;
            if (!inPlate) {
                ASSERT_EQ(groupAt(*stamped, f8, x, y), groupAt(*plain, base, x, y)) << x << "," << y;
            }
        }
    // The last digit of frame 8 is an "8": its top row has the middle three cells set, and the top
    // left cell of the first digit ("0") is clear.
    const int lastDigit = 8 + 4 + 4 * 6 * 4;
    EXPECT_EQ(groupAt(*stamped, f8, lastDigit + 4, 12), (Bytes{128, 235, 128, 235}));
    EXPECT_EQ(groupAt(*stamped, f8, lastDigit, 12), (Bytes{128, 16, 128, 16}));
    EXPECT_EQ(groupAt(*stamped, f8, 12, 12), (Bytes{128, 16, 128, 16}));
}

TEST(PatternChoice, OptionsAndTheirErrors) {
    std::string error;
    auto choice = parsePatternChoice("Ramp-V,BITS=10,frames=5,stamp,size=640X480,type=raw12", error);
    ASSERT_TRUE(choice) << error;
    EXPECT_EQ(choice->kind, PatternKind::RampVertical);
    EXPECT_EQ(choice->bits, 10);
    EXPECT_EQ(choice->frameCount(), 5);
    EXPECT_TRUE(choice->stamp);
    EXPECT_EQ(choice->size, (std::array<int, 2>{640, 480}));
    EXPECT_EQ(choice->pictureType, 7);
    EXPECT_EQ(parsePatternChoice("solid,type=4", error)->pictureType, 4);
    EXPECT_EQ(parsePatternChoice("moving-box", error)->frameCount(), 60);
    EXPECT_EQ(parsePatternChoice("white", error)->frameCount(), 1);

    const std::pair<const char*, const char*> bad[] = {
        {"", "no pattern name"},
        {"plaid", "unknown pattern \"plaid\""},
        {"ramp-h,bits=9", "bits must be 8 or 10"},
        {"colorbars75,bits=10", "bits applies to the ramps only"},
        {"solid,rgb=1:2", "rgb wants R:G:B"},
        {"solid,rgb=1:2:256", "rgb wants R:G:B"},
        {"colorbars75,step=8", "step applies to"},
        {"crosshatch,step=1", "step must be"},
        {"white,frames=0", "frames must be"},
        {"white,size=640", "size wants WIDTHxHEIGHT"},
        {"white,type=13", "no picture type \"13\""},
        {"white,stamp=1", "stamp takes no value"},
        {"white,frames", "needs a value"},
        {"white,speed=3", "unknown option \"speed\""},
    };
    for (const auto& [text, reason] : bad) {
        error.clear();
        EXPECT_FALSE(parsePatternChoice(text, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
}

TEST(TestPattern, RefusesPictureTypesAndSizesItCannotMake) {
    std::string error;
    const PatternChoice choice = *parsePatternChoice("white", error);
    const struct {
        int width, height, type;
        const char* reason;
    } cases[] = {
        {64, 64, 13, "not made in picture type 13"},
        {64, 64, 8, "not made in picture type 8"},
        {63, 64, 2, "need an even width"},
        {0, 64, 2, "needs a size"},
        {40000, 20000, 12, "too large"},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_EQ(TestPattern::create(choice, c.width, c.height, c.type, error), nullptr) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_NE(TestPattern::create(choice, 63, 64, 5, error), nullptr) << "odd widths are fine outside 4:2:2";
}

// The frame list opens the path form like a file: every way of reading a frame gives the rendered one.
TEST(PatternFrameList, OpensThePathFormAndReadsRenderedFrames) {
    RecordingSink sink;
    CTQXBulkDataList list(sink);
    list.SetPatternFormat(64, 32, 0);
    ASSERT_EQ(list.Open("pattern:moving-box,frames=4,stamp"), 1);
    EXPECT_EQ(list.GetKind(), kKindPattern);
    EXPECT_EQ(list.GetTotalFrames(), 4);
    EXPECT_EQ(list.GetFileName(0), "pattern:moving-box,frames=4,stamp");
    EXPECT_FALSE(list.IsRawFrame(0));
    sFrameHeader h;
    ASSERT_EQ(list.GetFirstHeader(h), 1);
    EXPECT_EQ(h.PictureWidth, 64u);
    EXPECT_EQ(h.PictureHeight, 32u);
    EXPECT_EQ(h.Gradation, 8);
    EXPECT_EQ(h.FrameDataSize, 64 * 32 * 2);
    EXPECT_EQ(h.SourceKind, 0);

    auto reference = makePattern("moving-box,frames=4,stamp", 64, 32, 0);
    ASSERT_NE(reference, nullptr);
    const std::size_t n = reference->frameBytes();
    const auto current = [&] { return Bytes(list.GetCurrentFrame(), list.GetCurrentFrame() + n); };
    EXPECT_EQ(current(), frameOf(*reference, 0));
    ASSERT_NE(list.Next(), 0);
    EXPECT_EQ(current(), frameOf(*reference, 1));
    ASSERT_NE(list.Seek(3), 0);
    EXPECT_EQ(current(), frameOf(*reference, 3));

    // The engine's fill: a run of slots with room after each frame, through the loop wrap.
    list.SetLoop(1);
    list.Seek(2);
    const std::size_t stride = n + 64;
    Bytes slots(stride * 3, 0xAA);
    EXPECT_EQ(list.CopyFramesAndNext(slots.data(), stride, stride, 3), 3u);
    for (int k = 0; k < 3; ++k) {
        const auto at = slots.begin() + static_cast<std::ptrdiff_t>(stride) * k;
        EXPECT_EQ(Bytes(at, at + static_cast<std::ptrdiff_t>(n)), frameOf(*reference, (2 + k) % 4)) << k;
        EXPECT_EQ(Bytes(at + static_cast<std::ptrdiff_t>(n), at + static_cast<std::ptrdiff_t>(stride)),
                  Bytes(64, 0));
    }
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(current(), frameOf(*reference, 1));
    EXPECT_TRUE(sink.messages.empty());
}

TEST(PatternFrameList, PathOptionsWinAndFailuresSayWhy) {
    RecordingSink sink;
    CTQXBulkDataList list(sink);
    list.SetPatternFormat(64, 32, 2);
    ASSERT_EQ(list.Open("pattern:white,size=8x4,type=rgb24"), 1);
    sFrameHeader h;
    list.GetFirstHeader(h);
    EXPECT_EQ(h.PictureWidth, 8u);
    EXPECT_EQ(h.FrameDataSize, 8 * 4 * 3);

    ASSERT_EQ(list.Open("pattern:plaid"), 0);
    EXPECT_EQ(list.GetTotalFrames(), 0);
    EXPECT_EQ(list.GetFailedName(), "pattern:plaid");
    list.SetPatternFormat(64, 32, 13);
    ASSERT_EQ(list.Open("pattern:white"), 0);
    ASSERT_EQ(sink.texts().size(), 2u);
    EXPECT_EQ(sink.texts()[0], "The test pattern cannot be made: unknown pattern \"plaid\"");
    EXPECT_NE(sink.texts()[1].find("not made in picture type 13"), std::string::npos);
}

} // namespace
} // namespace tqx::framesource::test
