// The display conversion against a second, deliberately plain implementation of the same rules:
// floating-point factors truncated per term, one byte at a time, every write checked against the
// buffer. Random frames over every picture type, memory layout, byte order and raw bit width, through
// Build and through every kernel set the processor runs (the scalar one and each SIMD target).
#include "color.h"
#include "conversion_kernels.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each term is truncated toward zero before terms are summed, so negative products round up.
// term(-0.34414, 100) = trunc(-34.414) = -34.
int term(double factor, int i) {
    return static_cast<int>(std::trunc(factor * i));
}
int clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// sourceKindWord holds the source kind in its low 16 bits and the reserved word in its high 16
// bits.
struct RefSettings {
    int t = 0;  // picture type
    int m = 16; // memory assign
    bool raw = false;
    int bw = 16; // raw bit width
    int e = 0;   // raw byte order, 1 little endian
    uint32_t w = 0, h = 0;
    uint32_t sourceKindWord = 0;
};

// The display buffer of frame bytes s (L bytes; bytes after L read as 0).
std::vector<uint8_t> referenceBuild(const RefSettings& c, const std::vector<uint8_t>& frame) {
    const int t = c.t;
    const bool word = c.m == 8;
    // Byte order and bit width apply only to raw files. Other files are read as order 0 with 16
    // bits.
    const int E = c.raw ? c.e : 0;
    const int Bw = c.raw ? c.bw : 16;
    const long L = static_cast<long>(frame.size());
    // d is the bytes per pixel: 1 for types 5 to 7, 3 for 12 and 13, 2 otherwise. The output holds
    // 4 bytes per whole pixel, so type 12 with L = 97 gives 32 pixels and 128 bytes.
    const long d = (t == 5 || t == 6 || t == 7) ? 1 : (t == 12 || t == 13) ? 3 : 2;
    std::vector<uint8_t> out(static_cast<std::size_t>(4 * (L / d)), 0);
    // Reads past L give 0, so a group running off the frame end still converts.
    auto S = [&](long i) -> int { return i < L ? frame[static_cast<std::size_t>(i)] : 0; };
    // Pixels whose 4 bytes do not fit are dropped. Bytes go out as B, G, R. Byte 3 is written only
    // for YUV paths; the RGB paths rely on the buffer being zeroed.
    auto put = [&](long pixel, int r, int g, int b, bool spare) {
        if (4 * pixel + 3 >= static_cast<long>(out.size()))
            return;
        uint8_t* p = out.data() + 4 * pixel;
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        if (spare)
            p[3] = 0;
    };
    // The YCbCr to RGB formulas use per-term truncation. For y = 100, cb = 128, cr = 200: r = 100
    // + trunc(100.944) = 200.
    auto yuvPut = [&](long pixel, int y, int cb, int cr) {
        const int r = clamp255(y + term(1.402, cr - 128));
        const int g = clamp255(y + term(-0.34414, cb - 128) + term(-0.71414, cr - 128));
        const int b = clamp255(y + term(1.772, cb - 128));
        put(pixel, r, g, b, true);
    };

    long px = 0;
    // RGB565 from a low byte a and a high byte b; word layout takes bytes 1 and 3 of each 4. For a
    // = b = 0xFF: R = 0xF8, G = 0xFC, B = 0xF8. The colour is then round-tripped through YCbCr
    // with truncated terms.
    if (t == 4) {
        const long step = word ? 4 : 2;
        for (long k = 0; k < L; k += step) {
            const int a = word ? S(k + 1) : S(k);
            const int b = word ? S(k + 3) : S(k + 1);
            const int R = b & 0xF8, G = ((b & 7) << 5) | ((a >> 3) & 0x1C), B = (a & 0x1F) << 3;
            const int Y = clamp255(term(0.299, R) + term(0.587, G) + term(0.114, B));
            const int Cb = clamp255(term(-0.169, R) + term(-0.3316, G) + term(0.5, B) + 128);
            const int Cr = clamp255(term(0.5, R) + term(-0.4186, G) + term(-0.0813, B) + 128);
            const int r = clamp255(Y + term(1.402, Cr - 128));
            const int g = clamp255(Y + term(-0.34414, Cb - 128) + term(-0.71414, Cr - 128));
            const int bl = clamp255(Y + term(1.772, Cb - 128));
            put(px++, r, g, bl, false);
        }
    } else if (t == 12) {
        const long n = c.sourceKindWord == 2 ? static_cast<long>(c.w) * c.h : (L - 1) / 3 + 1;
        for (long i = 0; i < n; ++i)
            put(i, S(3 * i + 2), S(3 * i + 1), S(3 * i), false);
    } else if (Bw == 24 || Bw == 32) {
        const long step = Bw / 4;
        auto sample = [&](long k, int bytes) {
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v |= static_cast<uint32_t>(S(k + i)) << (8 * (E == 1 ? i : bytes - 1 - i));
            return v;
        };
        for (long k = 0; k < L; k += step) {
            const int bytes = Bw / 8;
            const unsigned shift = t == 0 ? 2 : (Bw == 24 ? 12 : 18);
            const int y0 = static_cast<int>((sample(k, bytes) >> shift) & 0xFF);
            const int y1 = static_cast<int>((sample(k + bytes, bytes) >> shift) & 0xFF);
            yuvPut(px++, y0, 128, 128);
            yuvPut(px++, y1, 128, 128);
        }
    } else {
        // Type 5 takes one byte per pixel, so 2 per step. The others take 4 bytes per two pixels.
        // Word layout doubles the step.
        const long step = (t == 5 ? 2 : 4) * (word ? 2 : 1);
        for (long k = 0; k < L; k += step) {
            const int S0 = S(k), S1 = S(k + 1), S2 = S(k + 2), S3 = S(k + 3);
            int y0, y1, cb = 128, cr = 128;
            // Two-byte samples keep 8 bits starting hi bits below the top of the first byte. For
            // type 6 (hi = 6), 0x03 0xB5 gives (3 << 6) + (0xB5 >> 2) = 237. Order 1 swaps which
            // byte comes first.
            if (t == 6 || t == 7 || t == 10 || t == 11) {
                const int hi = t == 6 ? 6 : t == 7 ? 4 : t == 10 ? 2 : 0;
                if (E == 1) {
                    y0 = (S1 << hi) + (S0 >> (8 - hi));
                    y1 = (S3 << hi) + (S2 >> (8 - hi));
                } else {
                    y0 = (S0 << hi) + (S1 >> (8 - hi));
                    y1 = (S2 << hi) + (S3 >> (8 - hi));
                }
                y0 &= 0xFF;
                y1 &= 0xFF;
            } else {
                // These are byte offsets of the four components. Word layout with order 0 reads
                // the odd bytes of 8. Byte layout with order 1 swaps each pair.
                int p[4] = {0, 1, 2, 3};
                if (word && E == 0) {
                    p[0] = 1, p[1] = 3, p[2] = 5, p[3] = 7;
                } else if (word) { // not settled by the rules; this system's choice
                    p[0] = 0, p[1] = 2, p[2] = 4, p[3] = 6;
                } else if (E == 1) {
                    p[0] = 1, p[1] = 0, p[2] = 3, p[3] = 2;
                }
                auto at = [&](int i) { return S(k + p[i]); };
                switch (t) {
                case 0:
                    y0 = at(0), y1 = at(2), cb = at(1), cr = at(3);
                    break;
                case 1:
                    y0 = at(0), y1 = at(2), cb = at(3), cr = at(1);
                    break;
                case 2:
                case 8:
                    y0 = at(1), y1 = at(3), cb = at(0), cr = at(2);
                    break;
                case 3: // VYUY: shown as 4:2:2 (the classic display left it black)
                    y0 = at(1), y1 = at(3), cb = at(2), cr = at(0);
                    break;
                case 5:
                    y0 = at(0), y1 = at(1);
                    break;
                case 13:
                    y0 = at(0), y1 = at(2);
                    break;
                // Types 9 and 14 to 17 land here. They use the raw first byte S0 as both chroma
                // values, ignoring the offsets.
                default:
                    y0 = at(0), y1 = at(2), cb = cr = S0;
                    break;
                }
            }
            // Both pixels of a group share one Cb and Cr.
            yuvPut(px++, y0, cb, cr);
            yuvPut(px++, y1, cb, cr);
        }
    }
    return out;
}

// The first differing byte of got against want, or "" when they are equal.
std::string firstDifference(const uint8_t* got, const std::vector<uint8_t>& want) {
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (got[i] != want[i]) {
            return "byte " + std::to_string(i) + " is " + std::to_string(got[i]) + ", want " +
                   std::to_string(want[i]);
        }
    }
    return "";
}

// The settings Build derives from the options and the header, for calling a kernel set directly.
tqx::framesource::ConvertSettings convertSettings(const RefSettings& c) {
    tqx::framesource::ConvertSettings s;
    s.pictureType = c.t;
    s.wordLayout = c.m == 8;
    s.endian = c.raw ? c.e : 0;
    s.bitWidth = c.raw ? c.bw : 16;
    s.sourceKindWord = c.sourceKindWord;
    s.width = c.w;
    s.height = c.h;
    return s;
}

TEST(Build, MatchesAPlainImplementationOnRandomFrames) {
    const auto dir = std::filesystem::temp_directory_path() / "tqx-reference-conversion";
    CGenOption options(dir / "absent.ini");
    options.Load();
    // A fixed seed makes any failing round reproducible by its number.
    std::mt19937 rng(20240605);
    auto pick = [&](std::initializer_list<int> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
    };
    for (int round = 0; round < 6000; ++round) {
        RefSettings c;
        c.t = std::uniform_int_distribution<int>(0, 17)(rng);
        // Only 8 selects word layout; 16, 0 and 6 all read bytes.
        c.m = pick({16, 8, 0, 6});
        c.raw = rng() % 2 == 0;
        c.bw = pick({8, 10, 12, 14, 16, 20, 24, 32});
        c.e = static_cast<int>(rng() % 2);
        c.w = std::uniform_int_distribution<uint32_t>(1, 12)(rng);
        c.h = std::uniform_int_distribution<uint32_t>(1, 12)(rng);
        const uint16_t sourceKind = static_cast<uint16_t>(pick({0, 2, 3}));
        // One draw in four sets the reserved word. The source kind word then differs from 2 even
        // for source kind 2.
        const uint16_t reserved = static_cast<uint16_t>(pick({0, 0, 0, 1}));
        c.sourceKindWord = sourceKind | (static_cast<uint32_t>(reserved) << 16);
        // 5000 short frames of 1 to 97 bytes test partial groups. The last 1000 rounds use 1000 to
        // 5000 bytes, long enough for the SIMD paths.
        const std::size_t size = round < 5000 ? std::uniform_int_distribution<std::size_t>(1, 97)(rng)
                                              : std::uniform_int_distribution<std::size_t>(1000, 5000)(rng);
        std::vector<uint8_t> frame(size);
        for (auto& b : frame)
            b = static_cast<uint8_t>(rng());

        options.SetPictureType(c.t);
        options.SetMemoryAssign(c.m);
        options.SetFileKind(c.raw ? 2 : 1);
        options.SetRawFormat(static_cast<int>(c.w), static_cast<int>(c.h), c.bw, c.e, 0);
        sFrameHeader h;
        h.PictureWidth = c.raw ? 7 : c.w; // a raw file takes the options' width and height
        h.PictureHeight = c.raw ? 9 : c.h;
        h.SourceKind = sourceKind;
        h.Reserved12 = reserved;
        h.FrameDataSize = static_cast<int32_t>(size);

        const std::vector<uint8_t> want = referenceBuild(c, frame);
        CTQXGeneratorViewBulkData view;
        const int built = view.Build(h, frame.data(), frame.size(), options);
        // An empty reference means the frame is shorter than one pixel, and Build must then
        // refuse.
        if (want.empty()) {
            EXPECT_EQ(built, 0) << "type " << c.t << " size " << size;
            continue;
        }
        ASSERT_EQ(built, 1) << "type " << c.t << " size " << size;
        ASSERT_EQ(view.GetBufferSize(), static_cast<int>(want.size())) << "type " << c.t;
        EXPECT_EQ(view.GetPictureWidth(), static_cast<int>(c.w));
        EXPECT_EQ(view.GetPictureHeight(), static_cast<int>(c.h));
        auto describe = [&] {
            std::ostringstream os;
            os << "round " << round << ": type " << c.t << ", memory assign " << c.m << ", raw " << c.raw
               << ", bits " << c.bw << ", endian " << c.e << ", size " << size << ", source kind word "
               << c.sourceKindWord << ": ";
            return os.str();
        };
        if (const std::string diff = firstDifference(view.GetBuffer(), want); !diff.empty())
            FAIL() << "Build, " << describe() << diff;

        // Every kernel set, into a cleared buffer as Build's is when allocated.
        const auto settings = convertSettings(c);
        for (const tqx::framesource::ConversionKernels* kernels : tqx::framesource::availableKernels()) {
            // Zeroed like Build's buffer, because the RGB paths leave byte 3 unwritten.
            std::vector<uint32_t> out(want.size() / 4, 0);
            tqx::framesource::convertFrame(settings, frame.data(), frame.size(), out.data(), out.size(),
                                           *kernels);
            const std::string diff = firstDifference(reinterpret_cast<const uint8_t*>(out.data()), want);
            if (!diff.empty())
                FAIL() << kernels->name << ", " << describe() << diff;
        }
    }
}

// Every RGB565 value once, against the plain decode and round trip.
TEST(Build, EveryRgb565ValueMatchesAPlainImplementation) {
    // One 256 x 256 frame holds each 16-bit value once, low byte first. The default settings mean
    // byte layout on a non-raw file.
    CGenOption options(std::filesystem::temp_directory_path() / "tqx-reference-conversion" / "absent.ini");
    options.Load();
    options.SetPictureType(4);
    options.SetFileKind(1);
    std::vector<uint8_t> frame(2 * 65536);
    for (std::size_t v = 0; v < 65536; ++v) {
        frame[2 * v] = static_cast<uint8_t>(v);
        frame[2 * v + 1] = static_cast<uint8_t>(v >> 8);
    }
    sFrameHeader h;
    h.PictureWidth = 256;
    h.PictureHeight = 256;
    h.FrameDataSize = static_cast<int32_t>(frame.size());
    CTQXGeneratorViewBulkData view;
    ASSERT_EQ(view.Build(h, frame.data(), frame.size(), options), 1);
    RefSettings c;
    c.t = 4;
    const std::vector<uint8_t> want = referenceBuild(c, frame);
    ASSERT_EQ(view.GetBufferSize(), static_cast<int>(want.size()));
    EXPECT_EQ(firstDifference(view.GetBuffer(), want), "");
    for (const tqx::framesource::ConversionKernels* kernels : tqx::framesource::availableKernels()) {
        std::vector<uint32_t> out(65536, 0);
        // The RGB565 kernel is called directly with a pixel count of 65536.
        kernels->rgb565(frame.data(), out.size(), out.data());
        EXPECT_EQ(firstDifference(reinterpret_cast<const uint8_t*>(out.data()), want), "") << kernels->name;
    }
}

} // namespace
