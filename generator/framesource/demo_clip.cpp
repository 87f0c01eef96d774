// The generated demo clip.
#include "demo_clip.h"

#include "color.h"
#include "digit_font.h"
#include "frame_header.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tqx::framesource {

namespace {

struct Yuv {
    unsigned char y, cb, cr;
};

// Y, U and V are each cast to unsigned char to fill the three bytes of one 4:2:2 pair.
Yuv yuvOf(int r, int g, int b) {
    // The display's own tables, so the bars show the colours they were made from.
    const CYUV yuv(CRGB(r, g, b));
    return {static_cast<unsigned char>(yuv.Y), static_cast<unsigned char>(yuv.U),
            static_cast<unsigned char>(yuv.V)};
}

// Canvas draws into a UYVY buffer it does not own. The buffer has width*height*2 bytes, and each
// row is width*2 bytes long.
class Canvas {
public:
    Canvas(const DemoClipSize& clip, unsigned char* bytes) : w_(clip.width), h_(clip.height), bytes_(bytes) {}

    // Fills [x0, x1) x [y0, y1), clipped; x0 and x1 are taken to even pixels so chroma pairs stay whole.
    void fill(int x0, int y0, int x1, int y1, Yuv c) {
        // Rounding happens before clamping: x0 = 5 becomes 4 and x1 = 9 becomes 10. A fill
        // therefore covers whole U Y V Y pairs and can be up to one pixel wider on each side than
        // asked.
        x0 = std::clamp(x0 & ~1, 0, w_);
        x1 = std::clamp((x1 + 1) & ~1, 0, w_);
        y0 = std::clamp(y0, 0, h_);
        y1 = std::clamp(y1, 0, h_);
        const std::array<unsigned char, 4> pair{c.cb, c.y, c.cr, c.y}; // U Y0 V Y1
        for (int y = y0; y < y1; ++y) {
            // The row start is computed in size_t, so the product is not formed in int.
            unsigned char* row = bytes_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) * 2;
            // Each step writes 4 bytes, which make two pixels that share one Cb/Cr pair.
            for (int x = x0; x < x1; x += 2)
                std::copy(pair.begin(), pair.end(), row + static_cast<std::size_t>(x) * 2);
        }
    }

    // Draws text of digits with cells of `scale` pixels, its top left corner at (x, y).
    void digits(const std::string& text, int x, int y, int scale, Yuv c) {
        // Each character is passed to digitCell as ch - '0'. Each lit cell becomes a
        // scale-by-scale square.
        for (const char ch : text) {
            for (int row = 0; row < kDigitRows; ++row)
                for (int col = 0; col < kDigitColumns; ++col)
                    if (digitCell(ch - '0', col, row))
                        fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale,
                             c);
            // The advance is a fixed 6 cells per character. Five characters span 30*scale, which
            // is why renderDemoFrame starts the number at w/2 - 15*scale.
            x += 6 * scale;
        }
    }

private:
    int w_, h_;
    unsigned char* bytes_;
};

// These are the bounds writeDemoClip checks before drawing. An even width keeps chroma pairs
// whole. The 16384 cap keeps one frame at no more than 16384*16384*2 = 536,870,912 bytes, which
// fits FrameDataSize's int32.
bool drawable(const DemoClipSize& clip) {
    return clip.width >= 64 && clip.width % 2 == 0 && clip.height >= 64 && clip.frames >= 1 &&
           clip.width <= 16384 && clip.height <= 16384;
}

} // namespace

// Two bytes per pixel, so 1920x1080 gives 4,147,200 bytes.
std::size_t demoFrameBytes(const DemoClipSize& clip) {
    return static_cast<std::size_t>(clip.width) * static_cast<std::size_t>(clip.height) * 2;
}

// Every pixel is painted on each call, because the bars cover full width down to barsBottom and
// the bottom band covers the rest. The buffer needs no clearing between frames.
void renderDemoFrame(const DemoClipSize& clip, int frameNo, unsigned char* uyvy) {
    Canvas canvas(clip, uyvy);
    const int w = clip.width;
    const int h = clip.height;
    // For h = 1080 this is 720.
    const int barsBottom = h * 2 / 3;

    // 75 % bars: white, yellow, cyan, green, magenta, red, blue, black.
    constexpr std::array<std::array<int, 3>, 8> kBars{{{191, 191, 191},
                                                       {191, 191, 0},
                                                       {0, 191, 191},
                                                       {0, 191, 0},
                                                       {191, 0, 191},
                                                       {191, 0, 0},
                                                       {0, 0, 191},
                                                       {0, 0, 0}}};
    for (int i = 0; i < 8; ++i) {
        const auto& c = kBars[static_cast<std::size_t>(i)];
        // Bar edges come from integer division of w: 1920 gives 240-pixel bars. The last edge is
        // exactly w.
        canvas.fill(w * i / 8, 0, w * (i + 1) / 8, barsBottom, yuvOf(c[0], c[1], c[2]));
    }
    canvas.fill(0, barsBottom, w, h, yuvOf(24, 28, 36));

    // The marker crosses the full width once over the clip, and a line through the bars goes with it.
    const int markerSize = std::max(h / 12, 8);
    // Travel stops one marker width short of w, so on the last frame the marker touches the right
    // edge. For h = 1080 the marker is 90 pixels and travel is 1830.
    const int travel = w - markerSize;
    // The product is taken in int64. With 180 frames, frame 90 sits at 1830*90/179 = 920. A
    // one-frame clip stays at 0, which avoids dividing by zero.
    const int x =
        clip.frames > 1 ? static_cast<int>(static_cast<int64_t>(travel) * frameNo / (clip.frames - 1)) : 0;
    // This line is nominally 4 pixels wide, centred on the marker. fill's even rounding can widen
    // it to 6.
    canvas.fill(x + markerSize / 2 - 2, 0, x + markerSize / 2 + 2, barsBottom, yuvOf(255, 255, 255));
    // For h = 1080 this is 720 + 360/6 = 780.
    const int markerTop = barsBottom + (h - barsBottom) / 6;
    canvas.fill(x, markerTop, x + markerSize, markerTop + markerSize, yuvOf(255, 255, 255));

    // The frame number under the marker's track.
    char number[16];
    // The number is zero-padded to five digits. Frame numbers above 99999 print more digits and
    // shift right of centre.
    std::snprintf(number, sizeof number, "%05d", frameNo);
    // For h = 1080 the scale is 12.
    const int scale = std::max(h / 90, 1);
    // This centres a text 7*scale high in the space below the marker. For h = 1080: 780 + 90 =
    // 870, then (1080 - 870 - 84)/2 = 63, so the text top is 933.
    const int textTop = markerTop + markerSize + (h - markerTop - markerSize - 7 * scale) / 2;
    canvas.digits(number, w / 2 - 15 * scale, textTop, scale, yuvOf(255, 208, 64));
}

// Records go to path + ".partial", which is renamed onto path only after every write and the close
// succeed.
std::error_code writeDemoClip(const std::filesystem::path& path, const DemoClipSize& clip) {
    if (!drawable(clip))
        return std::make_error_code(std::errc::invalid_argument);
    const std::filesystem::path partial = path.string() + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr)
        return {errno, std::generic_category()};
    // One frame buffer is reused for every record. Each frame is fully redrawn into it before
    // being written.
    std::vector<unsigned char> frame(demoFrameBytes(clip));
    unsigned char header[kFrameHeaderSize];
    // Fields not set here keep the struct's zero defaults. Only FrameNo changes per record.
    sFrameHeader h;
    h.PictureWidth = static_cast<uint32_t>(clip.width);
    h.PictureHeight = static_cast<uint32_t>(clip.height);
    h.Gradation = 8;
    h.FrameDataSize = static_cast<int32_t>(frame.size());
    std::error_code error;
    // The loop stops after the first failed write.
    for (int n = 0; n < clip.frames && !error; ++n) {
        h.FrameNo = static_cast<uint32_t>(n);
        encodeFrameHeader(h, header);
        renderDemoFrame(clip, n, frame.data());
        if (std::fwrite(header, 1, sizeof header, out) != sizeof header ||
            std::fwrite(frame.data(), 1, frame.size(), out) != frame.size())
            error = {errno != 0 ? errno : EIO, std::generic_category()};
    }
    // fclose flushes buffered data, so its failure counts as a failed write. An earlier error is
    // kept in preference.
    if (std::fclose(out) != 0 && !error)
        error = {errno, std::generic_category()};
    if (!error)
        std::filesystem::rename(partial, path, error);
    if (error)
        std::filesystem::remove(partial);
    return error;
}

} // namespace tqx::framesource
