// TestPattern: the frames of a generated test pattern at a given size, in one picture type.
#pragma once

#include "pattern_choice.h"
#include "pattern_pixels.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tqx::framesource {

// Thread contract: immutable after create; render may run on several threads at once.
class TestPattern {
public:
    // The pattern of choice at width x height pixels in the picture type's layout (choice.size and
    // choice.pictureType, when set, have been applied by the caller). Null with a one-line reason in
    // error when the picture type carries no pattern, a 4:2:2 width is odd or the frame is too large.
    static std::unique_ptr<TestPattern> create(const PatternChoice& choice, int width, int height,
                                               int pictureType, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    int frameCount() const { return choice_.frameCount(); }
    std::size_t frameBytes() const { return background_.size(); }
    const PixelFormat& format() const { return format_; }
    const PatternChoice& choice() const { return choice_; }

    // Writes frame `frame` (0 .. frameCount() - 1) into dst, frameBytes() bytes.
    void render(int frame, unsigned char* dst) const;

private:
    TestPattern(PatternChoice choice, int width, int height, const PixelFormat& format);
    void renderBackground();
    // Fills [x0, x1) x [y0, y1), clipped, widened to whole pixel groups (4:2:2 pairs).
    void fillRect(unsigned char* frame, int x0, int y0, int x1, int y1, const Rgb& colour) const;
    void drawStamp(unsigned char* frame, int frameNo) const;

    PatternChoice choice_;
    int width_;
    int height_;
    PixelFormat format_;
    std::size_t rowBytes_;
    std::vector<unsigned char> background_; // everything that does not move
};

// Geometry shared by the renderer, the docs and the tests.
// Left edge of colour bar i (0..8; 8 is the right edge of the last bar): 2 x floor((W / 2) x i / 8).
int colourBarEdge(int width, int bar);
// Default step of the crosshatch and the checkerboard: the height / 9, at least 2 (120 at 1080 lines:
// 16 x 9 squares on a 1920 x 1080 picture).
int defaultGridStep(int height);
// Left edge of the moving box and the scrolling bar in frame n: floor(n x W / frames), made even.
int movingEdge(int width, int frame, int frames);

} // namespace tqx::framesource
