// The Test Pattern dialog's choices and the path form they open, without Qt.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tqx::shell {

struct TestPatternForm {
    std::string pattern = "colorbars100";
    int pictureType = 2; // a code patterns are made in
    int frames = 0;      // 0: the pattern's own default
    bool stamp = false;
    int bits = 8;                          // ramps
    std::array<int, 3> rgb{255, 255, 255}; // solid
    int step = 0;                          // crosshatch, checkerboard; 0: the default step
};

// Which options a pattern takes.
bool patternTakesBits(std::string_view pattern);
bool patternTakesRgb(std::string_view pattern);
bool patternTakesStep(std::string_view pattern);

// The path form the choices open: "pattern:NAME,type=TYPE" and the options that apply and differ from
// the defaults, in the order bits, rgb, step, frames, stamp.
std::string testPatternPath(const TestPatternForm& form);

// The choices of a path form (the document's current file), or the defaults in the given picture type
// when path is no pattern; a picture type patterns are not made in becomes UYVY.
TestPatternForm testPatternFormOf(std::string_view path, int pictureType);

} // namespace tqx::shell
