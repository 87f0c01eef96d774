// Colour tables, CYUV/CRGB and the display conversion of every picture type and memory layout.
#include "color.h"
#include "conversion_kernels.h"
#include "fixtures.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tqx::framesource;
using namespace tqx::framesource::test;

namespace {

// Components are ints so an expected value can be written outside 0..255 and clamped with
// clampByte before comparison; the defaulted == compares all three.
struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// Lets gtest print a mismatched Pixel as its three components.
std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(r " << p.r << ", g " << p.g << ", b " << p.b << ")";
}

// Options for one conversion: picture type, memory layout, and for raw files the layout.
struct Settings {
    // The code goes straight to SetPictureType; in the cases below, for example, 0 is YUY2, 4
    // RGB565 and 12 RGB24.
    int pictureType = 0;
    // 16 is the default layout; the cases that use 8 store each sample byte in a two-byte word,
    // with a filler byte beside it.
    int memoryAssign = 16;
    bool raw = false;
    int bitWidth = 16;
    // 1 is the little-endian setting and 0 big-endian, as the case names in the Build tests show.
    int endian = 1;
};

// Builds one frame with fixed options and reads the result back as pixels; each instance has its
// own temporary directory holding the options file.
class Converter {
public:
    // options_ is built from a path inside dir_, so dir_ must already exist; the setters run after
    // Load, so they are the values Build sees.
    explicit Converter(const Settings& s) : dir_(), options_(dir_.path() / "o.ini") {
        options_.Load();
        options_.SetPictureType(s.pictureType);
        options_.SetMemoryAssign(s.memoryAssign);
        options_.SetFileKind(s.raw ? 2 : 0);
        // The first two arguments set the raw layout to 16 by 16, which is why the bitmap header
        // reports 16 by 16 for raw files in BufferSizeHeaderAndReuse.
        options_.SetRawFormat(16, 16, s.bitWidth, s.endian, 0);
    }
    // The defaults of 2 by 1 describe the two pixels most cases supply; FrameDataSize always
    // equals the bytes passed, so Build sees a consistent frame.
    int build(const Bytes& data, uint32_t width = 2, uint32_t height = 1, uint16_t sourceKind = 0) {
        sFrameHeader h;
        h.PictureWidth = width;
        h.PictureHeight = height;
        h.SourceKind = sourceKind;
        h.FrameDataSize = static_cast<int32_t>(data.size());
        return view.Build(h, data.data(), data.size(), options_);
    }
    Pixel pixel(std::size_t i) const {
        // The output buffer holds 4 bytes per pixel in blue, green, red, spare order, so pixel i
        // starts at byte 4*i and is read back reversed.
        const unsigned char* p = view.GetBuffer() + 4 * i;
        return {p[2], p[1], p[0]};
    }
    // The fourth byte of pixel i, which every conversion in these tests is expected to leave at 0.
    int spare(std::size_t i) const { return view.GetBuffer()[4 * i + 3]; }
    CTQXGeneratorViewBulkData view;

private:
    // Must stay declared before options_: members are initialised in declaration order, and
    // options_'s constructor uses dir_.path().
    TempDir dir_;
    CGenOption options_;
};

} // namespace

// Each entry i is factor*(i - bias) truncated toward zero; bias 128 centres the chroma terms, so
// rcr[0] = trunc(1.402 * -128) = trunc(-179.456) = -179, not the -180 that floor would give.
TEST(ColorTables, EqualTheDecimalFactorsTruncated) {
    const ColorTables& t = colorTables();
    struct Row {
        const ColorTable& table;
        double factor;
        int bias;
    };
    const Row rows[] = {{t.yr, 0.299, 0},       {t.yg, 0.587, 0},       {t.yb, 0.114, 0},
                        {t.cbr, -0.169, 0},     {t.cbg, -0.3316, 0},    {t.cbbCrr, 0.5, 0},
                        {t.crg, -0.4186, 0},    {t.crb, -0.0813, 0},    {t.rcr, 1.402, 128},
                        {t.gcb, -0.34414, 128}, {t.gcr, -0.71414, 128}, {t.bcb, 1.772, 128}};
    for (const Row& row : rows) {
        for (int i = 0; i < 256; ++i) {
            // Tables are indexed by the byte value, so all 256 entries are checked.
            ASSERT_EQ(row.table[static_cast<std::size_t>(i)],
                      static_cast<int>(std::trunc(row.factor * (i - row.bias))))
                << "factor " << row.factor << " entry " << i;
        }
    }
}

TEST(ColorClasses, KnownConversions) {
    CRGB rgb;
    uint8_t r, g, b;
    // This Y, Cb, Cr triple and its result (238, 15, 14) recur in most Build cases below, in
    // different byte orders.
    rgb.YuvToRgb(81, 90, 240, &r, &g, &b);
    EXPECT_EQ((Pixel{r, g, b}), (Pixel{238, 15, 14}));
    // Neutral chroma of 128 leaves R, G and B all equal to Y.
    rgb.YuvToRgb(77, 128, 128, &r, &g, &b);
    EXPECT_EQ((Pixel{r, g, b}), (Pixel{77, 77, 77}));

    // With all bits set, the 5-bit fields shift left by 3 to 31 << 3 = 248, and the 6-bit green
    // field shifts by 2 to 63 << 2 = 252.
    rgb.SetFrom565(0xFF, 0xFF);
    EXPECT_EQ((Pixel{rgb.R, rgb.G, rgb.B}), (Pixel{248, 252, 248}));
    CYUV yuv(rgb);
    EXPECT_EQ(yuv.Y, 249);
    EXPECT_EQ(yuv.U, 128);
    EXPECT_EQ(yuv.V, 127);

    CYUV clamped(CRGB(300, -20, 1000)); // out-of-range components are taken as 255, 0, 255
    CYUV same(CRGB(255, 0, 255));
    EXPECT_EQ(clamped.Y, same.Y);
    EXPECT_EQ(clamped.U, same.U);
    EXPECT_EQ(clamped.V, same.V);
}

TEST(Build, KnownPixelPerPictureTypeAndLayout) {
    struct Case {
        const char* name;
        Settings settings;
        Bytes data;
        std::vector<Pixel> expected;
    };
    const Pixel grey12{0x12, 0x12, 0x12}, grey56{0x56, 0x56, 0x56};
    // Settings written as {n} take the defaults: layout 16, not raw. The raw cases keep the top
    // bits of each sample: 10-bit little endian 0x03FF >> 2 = 255 and 0x0200 >> 2 = 128; 12-bit
    // 0x0AF0 >> 4 = 0xAF; 16-bit little endian 0x3412 keeps its high byte 0x34; 24-bit little
    // endian 0x0FF000 >> 12 = 0xFF; 32-bit 0x03FC0000 >> 18 = 0xFF. The RGB565 white result (248,
    // 249, 249) differs from SetFrom565's (248, 252, 248).
    const Case cases[] = {
        {"YUY2", {0}, {81, 90, 81, 240}, {{238, 15, 14}, {238, 15, 14}}},
        {"YVYU", {1}, {81, 240, 81, 90}, {{238, 15, 14}, {238, 15, 14}}},
        {"UYVY", {2}, {90, 81, 240, 81}, {{238, 15, 14}, {238, 15, 14}}},
        {"code 8 reads as UYVY", {8}, {90, 81, 240, 81}, {{238, 15, 14}, {238, 15, 14}}},
        {"grey pair", {0}, {77, 128, 200, 128}, {{77, 77, 77}, {200, 200, 200}}},
        {"VYUY", {3}, {240, 81, 90, 81}, {{238, 15, 14}, {238, 15, 14}}},
        {"RGB565 red", {4}, {0x00, 0xF8}, {{247, 0, 2}}},
        {"RGB565 white", {4}, {0xFF, 0xFF}, {{248, 249, 249}}},
        {"RGB565 black", {4}, {0x00, 0x00}, {{0, 0, 0}}},
        {"RGB565 word layout", {4, 8}, {0x11, 0x00, 0x22, 0xF8}, {{247, 0, 2}}},
        {"RGB24 copies blue green red", {12}, {1, 2, 3, 4, 5, 6}, {{3, 2, 1}, {6, 5, 4}}},
        {"raw 8 bit", {5, 16, true, 8, 0}, {0x12, 0x56}, {grey12, grey56}},
        {"raw 8 bit little endian swaps pairs", {5, 16, true, 8, 1}, {0x56, 0x12}, {grey12, grey56}},
        {"raw 16 bit big endian", {11, 16, true, 16, 0}, {0x12, 0x34, 0x56, 0x78}, {grey12, grey56}},
        {"raw 16 bit little endian",
         {11, 16, true, 16, 1},
         {0x12, 0x34, 0x56, 0x78},
         {{0x34, 0x34, 0x34}, {0x78, 0x78, 0x78}}},
        {"raw 10 bit little endian",
         {6, 16, true, 10, 1},
         {0xFF, 0x03, 0x00, 0x02},
         {{255, 255, 255}, {128, 128, 128}}},
        {"raw 10 bit big endian",
         {6, 16, true, 10, 0},
         {0x03, 0xFF, 0x02, 0x00},
         {{255, 255, 255}, {128, 128, 128}}},
        {"raw 12 bit little endian",
         {7, 16, true, 12, 1},
         {0xF0, 0x0A, 0x10, 0x00},
         {{0xAF, 0xAF, 0xAF}, {0x01, 0x01, 0x01}}},
        {"raw 14 bit big endian",
         {10, 16, true, 14, 0},
         {0x3F, 0xC0, 0x00, 0x40},
         {{0xFF, 0xFF, 0xFF}, {0x01, 0x01, 0x01}}},
        {"raw 24 bit little endian, code 13",
         {13, 16, true, 24, 1},
         {0x00, 0xF0, 0x0F, 0x00, 0xF0, 0x00},
         {{0xFF, 0xFF, 0xFF}, {0x0F, 0x0F, 0x0F}}},
        {"raw 24 bit big endian",
         {13, 16, true, 24, 0},
         {0x0F, 0xF0, 0x00, 0x00, 0xF0, 0x00},
         {{0xFF, 0xFF, 0xFF}, {0x0F, 0x0F, 0x0F}}},
        {"raw 24 bit with code 0 shifts by 2",
         {0, 16, true, 24, 1},
         {0x04, 0x00, 0x00, 0xFC, 0x03, 0x00, 0, 0},
         {{1, 1, 1}, {0xFF, 0xFF, 0xFF}}},
        {"raw 32 bit little endian",
         {14, 16, true, 32, 1},
         {0, 0, 0xFC, 0x03, 0, 0, 0x04, 0},
         {{0xFF, 0xFF, 0xFF}, {1, 1, 1}}},
        {"code 13 packed bytes", {13, 16, true, 16, 0}, {0x12, 0x00, 0x56, 0x00, 0, 0}, {grey12, grey56}},
        {"YUY2 word layout big endian",
         {0, 8},
         {0, 81, 0, 90, 0, 81, 0, 240},
         {{238, 15, 14}, {238, 15, 14}}},
        {"YUY2 word layout little endian",
         {0, 8, true, 16, 1},
         {81, 0, 90, 0, 81, 0, 240, 0},
         {{238, 15, 14}, {238, 15, 14}}},
        {"YUY2 raw little endian", {0, 16, true, 16, 1}, {90, 81, 240, 81}, {{238, 15, 14}, {238, 15, 14}}},
        {"VYUY raw little endian", {3, 16, true, 16, 1}, {81, 240, 81, 90}, {{238, 15, 14}, {238, 15, 14}}},
        {"VYUY word layout big endian",
         {3, 8},
         {0, 240, 0, 81, 0, 90, 0, 81},
         {{238, 15, 14}, {238, 15, 14}}},
        {"raw 16 bit word layout", {11, 8, true, 16, 0}, {0x12, 0, 0x56, 0, 9, 9, 9, 9}, {grey12, grey56}},
    };
    for (const Case& c : cases) {
        Converter conv(c.settings);
        ASSERT_EQ(conv.build(c.data), 1) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            Pixel want = c.expected[i];
            // Brings each expectation into the byte range, the only values the output buffer can
            // hold.
            want = {clampByte(want.r), clampByte(want.g), clampByte(want.b)};
            EXPECT_EQ(conv.pixel(i), want) << c.name << ", pixel " << i;
            EXPECT_EQ(conv.spare(i), 0) << c.name;
        }
    }
}

TEST(Build, ChromaFromByteZeroMatchesTheFormula) {
    // Code 14: Y0 = byte 0, Y1 = byte 2, Cb = Cr = byte 0.
    Converter conv({14});
    // The reference pixels come from CRGB rather than being written out, so this case follows any
    // change to YuvToRgb.
    ASSERT_EQ(conv.build({100, 7, 60, 9}), 1);
    CRGB rgb;
    uint8_t r, g, b;
    rgb.YuvToRgb(100, 100, 100, &r, &g, &b);
    EXPECT_EQ(conv.pixel(0), (Pixel{r, g, b}));
    rgb.YuvToRgb(60, 100, 100, &r, &g, &b);
    EXPECT_EQ(conv.pixel(1), (Pixel{r, g, b}));
}

TEST(Build, BufferSizeHeaderAndReuse) {
    struct Case {
        int pictureType;
        std::size_t dataSize;
        int bufferSize;
    };
    // The buffer size follows the data length rather than width times height. Code 12 reads 3
    // bytes per pixel, so 18 bytes give 6 pixels and 24 bytes, though 4 by 2 would be 8 pixels.
    // Codes 5, 6 and 7 turn 16 bytes into 16 pixels (64 bytes), and codes 0 and 11 turn them into
    // 8 pixels (32 bytes).
    const Case cases[] = {{0, 16, 32},  {5, 16, 64},  {6, 16, 64}, {7, 16, 64},
                          {12, 18, 24}, {13, 18, 24}, {11, 16, 32}};
    for (const Case& c : cases) {
        Converter conv({c.pictureType, 16, true, 16, 1});
        ASSERT_EQ(conv.build(Bytes(c.dataSize, 0x40), 4, 2), 1);
        EXPECT_EQ(conv.view.GetBufferSize(), c.bufferSize) << "type " << c.pictureType;
        const sViewBitmapHeader h = conv.view.GetBitmapHeader();
        EXPECT_EQ(h.header.biSize, 40u);
        EXPECT_EQ(h.header.biBitCount, 24);
        EXPECT_EQ(h.header.biPlanes, 1);
        EXPECT_EQ(h.header.biSizeImage, static_cast<uint32_t>(c.bufferSize));
        EXPECT_EQ(h.header.biXPelsPerMeter, 1);
        EXPECT_EQ(h.header.biWidth, 16); // raw file: the options' layout
        EXPECT_EQ(h.header.biHeight, 16);
    }
    Converter conv({0});
    ASSERT_EQ(conv.build(Bytes(8, 128), 2, 1), 1);
    // Saved to show that a second build of the same size writes into the same buffer.
    const unsigned char* first = conv.view.GetBuffer();
    ASSERT_EQ(conv.build(Bytes(8, 60), 2, 1), 1);
    EXPECT_EQ(conv.view.GetBuffer(), first); // same size: the buffer is reused
    EXPECT_EQ(conv.view.GetPictureWidth(), 2);
}

TEST(Build, NothingToShowKeepsThePreviousPicture) {
    Converter conv({0});
    ASSERT_EQ(conv.build({81, 90, 81, 240}), 1);
    EXPECT_EQ(conv.build({}), 0); // frame data size 0
    sFrameHeader h;
    // A negative FrameDataSize is refused in the same way as zero.
    h.FrameDataSize = -4;
    unsigned char four[4] = {};
    EXPECT_EQ(conv.view.Build(h, four, 4, CGenOption()), 0);
    h.FrameDataSize = 64; // more than the bytes at hand
    EXPECT_EQ(conv.view.Build(h, four, 4, CGenOption()), 0);
    // The pixel and the buffer size from the first, successful build survive all three refused
    // calls.
    EXPECT_EQ(conv.pixel(0), (Pixel{238, 15, 14}));
    EXPECT_EQ(conv.view.GetBufferSize(), 8);
}

// Cases whose step or pixel count disagrees with the buffer: each must stop at the buffer's end (the
// sanitizer build catches a write past it) and fill what it can.
TEST(Build, StopsAtTheEndOfTheBuffer) {
    struct Case {
        const char* name;
        Settings settings;
        std::size_t dataSize;
        uint32_t width, height;
        uint16_t sourceKind;
        std::size_t pixelsSet; // leading pixels expected non-black
    };
    // The data is all 0xFF, so every pixel written is non-black, and the count of leading
    // non-black pixels measures how far the conversion wrote. For code 13 packed, 12 bytes make a
    // buffer of 12/3 = 4 pixels, while two pixels per 4 bytes would want 6, so only 4 may be set.
    const Case cases[] = {
        {"code 13 packed: two pixels per 4 bytes, buffer L/3", {13}, 12, 2, 2, 0, 4},
        {"RGB24 size not a multiple of 3", {12}, 10, 2, 2, 0, 3},
        {"RGB24 AVI picture larger than the data", {12}, 12, 8, 8, 2, 4},
        {"RGB24 AVI picture smaller than the data", {12}, 12, 1, 2, 2, 2},
        {"4:2:2 with a partial last step", {0}, 10, 2, 2, 0, 5},
        {"raw 8 bit odd size", {5, 16, true, 8, 0}, 5, 2, 2, 0, 5},
        {"raw 24 bit partial step", {13, 16, true, 24, 1}, 10, 2, 2, 0, 3},
        {"raw 32 bit code 11", {11, 16, true, 32, 1}, 10, 2, 2, 0, 2},
        {"RGB565 odd size", {4}, 5, 2, 2, 0, 2},
        {"word layout 4:2:2", {2, 8}, 12, 2, 2, 0, 4},
    };
    for (const Case& c : cases) {
        Converter conv(c.settings);
        // Source kind 2 marks the AVI cases, whose width and height disagree with what the data
        // holds.
        ASSERT_EQ(conv.build(Bytes(c.dataSize, 0xFF), c.width, c.height, c.sourceKind), 1) << c.name;
        const std::size_t pixels = static_cast<std::size_t>(conv.view.GetBufferSize()) / 4;
        std::size_t lit = 0;
        // Counts up to the first black pixel; pixels past what the conversion wrote are expected
        // to stay black.
        while (lit < pixels && !(conv.pixel(lit) == Pixel{0, 0, 0}))
            ++lit;
        EXPECT_EQ(lit, c.pixelsSet) << c.name << " (buffer of " << pixels << " pixels)";
    }
}

// Every kernel set against CRGB::YuvToRgb for every chroma pair, with luma pairs at both ends of the
// clamp and in the middle, in each of the step layouts.
TEST(ConversionKernels, YCbCrMatchesYuvToRgbForEveryChromaPair) {
    const std::pair<int, int> lumaPairs[] = {{0, 255}, {1, 254}, {16, 235}, {128, 127}, {60, 200}};
    // Byte offsets of Y0, Y1, Cb, Cr in a step for each layout.
    struct LayoutCase {
        Yuv422Layout layout;
        int y0, y1, cb, cr;
    };
    // When the bool is true the chroma bytes come first, as the offsets show: Cb and Cr move to
    // bytes 0 and 2, and the lumas to bytes 1 and 3.
    const LayoutCase layouts[] = {
        {{false, ChromaOrder::CbCr}, 0, 2, 1, 3},
        {{false, ChromaOrder::CrCb}, 0, 2, 3, 1},
        {{true, ChromaOrder::CbCr}, 1, 3, 0, 2},
        {{true, ChromaOrder::CrCb}, 1, 3, 2, 0},
    };
    CRGB reference;
    for (const LayoutCase& lc : layouts) {
        Bytes frame;
        // 256 × 256 chroma pairs × 5 luma pairs × 4 bytes = 1,310,720 bytes, or 327,680 steps.
        frame.reserve(256 * 256 * std::size(lumaPairs) * 4);
        for (int cb = 0; cb < 256; ++cb) {
            for (int cr = 0; cr < 256; ++cr) {
                for (const auto& [y0, y1] : lumaPairs) {
                    unsigned char step[4];
                    step[lc.y0] = static_cast<unsigned char>(y0);
                    step[lc.y1] = static_cast<unsigned char>(y1);
                    step[lc.cb] = static_cast<unsigned char>(cb);
                    step[lc.cr] = static_cast<unsigned char>(cr);
                    frame.insert(frame.end(), step, step + 4);
                }
            }
        }
        const std::size_t steps = frame.size() / 4;
        std::vector<uint32_t> want(2 * steps);
        for (std::size_t i = 0; i < steps; ++i) {
            const unsigned char* s = frame.data() + 4 * i;
            for (int half = 0; half < 2; ++half) {
                uint8_t r, g, b;
                reference.YuvToRgb(s[half ? lc.y1 : lc.y0], s[lc.cb], s[lc.cr], &r, &g, &b);
                want[2 * i + static_cast<std::size_t>(half)] =
                    b | (g << 8) | (static_cast<uint32_t>(r) << 16);
            }
        }
        for (const ConversionKernels* kernels : availableKernels()) {
            // 0xDEADBEEF has a non-zero top byte, so a slot a kernel leaves unwritten cannot match
            // the reference.
            std::vector<uint32_t> got(want.size(), 0xDEADBEEF);
            kernels->yuv422(frame.data(), steps, lc.layout, got.data());
            for (std::size_t i = 0; i < got.size(); ++i) {
                // FAIL returns from the test at the first mismatch and reports the kernel, layout
                // and inputs, instead of producing up to 655,360 separate failures.
                if (got[i] != want[i]) {
                    const unsigned char* s = frame.data() + 4 * (i / 2);
                    FAIL() << kernels->name << ", layout " << lc.y0 << lc.y1 << lc.cb << lc.cr << ": Y "
                           << int(s[i % 2 ? lc.y1 : lc.y0]) << " Cb " << int(s[lc.cb]) << " Cr "
                           << int(s[lc.cr]);
                }
            }
        }
    }
}

// On x86-64 the SIMD kernels are built and chosen: a build that lost them would still pass every
// comparison above on the scalar set alone.
TEST(ConversionKernels, SimdSetsAreBuiltAndChosen) {
    ASSERT_FALSE(availableKernels().empty());
    // The scalar set is expected first in the list; the x86-64 checks add that a second set exists
    // and that bestKernels picks one other than scalar.
    EXPECT_EQ(availableKernels().front(), &scalarKernels());
#if defined(__x86_64__)
    EXPECT_GE(availableKernels().size(), 2u);
    EXPECT_NE(&bestKernels(), &scalarKernels());
#endif
}
