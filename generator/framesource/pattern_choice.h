// The text form of a test pattern (NAME[,key=value|flag...]) and the reserved path form "pattern:TEXT".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tqx::framesource {

// A path that starts with this opens a generated test pattern instead of a file.
inline constexpr std::string_view kPatternPathPrefix = "pattern:";

enum class PatternKind {
    ColorBars75,
    ColorBars100,
    RampHorizontal,
    RampVertical,
    Crosshatch,
    Checkerboard,
    Solid, // red, green, blue, white, black and solid,rgb=R:G:B
    ZonePlate,
    MovingBox,
    ScrollingBar,
};

struct PatternChoice {
    PatternKind kind = PatternKind::ColorBars100;
    std::string name;                       // the pattern's name as written in lower case
    std::array<int, 3> rgb{0, 0, 0};        // Solid: 8-bit red, green, blue
    int bits = 8;                           // ramps: 8 or 10 (steps of the ramp)
    std::optional<int> step;                // crosshatch, checkerboard: pixels between lines, square size
    std::optional<int> frames;              // frames of the sequence
    bool stamp = false;                     // the frame number laid over the picture
    std::optional<std::array<int, 2>> size; // width, height instead of the timing's active size
    std::optional<int> pictureType;         // picture type code instead of the player options'

    // Frames when none are asked for: 60 for moving patterns and stamped ones, else 1.
    int frameCount() const;
    // Whether frames differ from each other.
    bool moving() const {
        return kind == PatternKind::MovingBox || kind == PatternKind::ScrollingBar || stamp;
    }
};

// Parses NAME[,option...]. Names and keys are case-insensitive; see docs/test-patterns.md. On failure
// nullopt and a one-line reason in error.
std::optional<PatternChoice> parsePatternChoice(std::string_view text, std::string& error);

// Whether path is the reserved form "pattern:TEXT".
bool isPatternPath(std::string_view path);
// TEXT of "pattern:TEXT" ("" for any other path).
std::string_view patternTextOf(std::string_view path);
// Whether path is a pattern that takes its size from the timing file (it names no size).
bool patternFollowsTiming(std::string_view path);

// Picture type codes a pattern is made in, with their names as the type= option takes them.
struct PictureTypeName {
    int code;
    std::string_view name;
};
const std::vector<PictureTypeName>& patternPictureTypes();
// The name of a code ("" when patterns are not made in it).
std::string_view patternPictureTypeName(int code);
// A picture type by name ("uyvy", "raw10", ...) or by decimal code; nullopt when patterns have none such.
std::optional<int> parsePatternPictureType(std::string_view text);

// The pattern names, in the order a list shows them.
const std::vector<std::string_view>& patternNames();

} // namespace tqx::framesource
