// The Test Pattern dialog's choices and their path form.
#include "test_pattern_form.h"

#include "pattern_choice.h"

#include <optional>

namespace tqx::shell {

bool patternTakesBits(std::string_view pattern) {
    return pattern == "ramp-h" || pattern == "ramp-v";
}

bool patternTakesRgb(std::string_view pattern) {
    return pattern == "solid";
}

bool patternTakesStep(std::string_view pattern) {
    return pattern == "crosshatch" || pattern == "checkerboard";
}

// Only options that apply to the pattern and differ from the defaults are added. For example, a
// form of ramp-h with 10 bits and 30 frames gives prefix + "ramp-h,type=" + type name +
// ",bits=10,frames=30".
std::string testPatternPath(const TestPatternForm& form) {
    std::string path = std::string(framesource::kPatternPathPrefix) + form.pattern +
                       ",type=" + std::string(framesource::patternPictureTypeName(form.pictureType));
    if (patternTakesBits(form.pattern) && form.bits != 8)
        path += ",bits=" + std::to_string(form.bits);
    // Unlike bits and step, the colour has no default to leave out: a solid pattern always carries
    // its rgb, e.g. ",rgb=255:255:255".
    if (patternTakesRgb(form.pattern))
        path += ",rgb=" + std::to_string(form.rgb[0]) + ":" + std::to_string(form.rgb[1]) + ":" +
                std::to_string(form.rgb[2]);
    if (patternTakesStep(form.pattern) && form.step > 0)
        path += ",step=" + std::to_string(form.step);
    if (form.frames > 0)
        path += ",frames=" + std::to_string(form.frames);
    if (form.stamp)
        path += ",stamp";
    return path;
}

TestPatternForm testPatternFormOf(std::string_view path, int pictureType) {
    TestPatternForm form;
    // A picture type with no pattern type name falls back to code 2.
    form.pictureType = framesource::patternPictureTypeName(pictureType).empty() ? 2 : pictureType;
    std::string error;
    const std::optional<framesource::PatternChoice> choice =
        framesource::isPatternPath(path)
            ? framesource::parsePatternChoice(framesource::patternTextOf(path), error)
            : std::nullopt;
    // Not a pattern path, or one that fails to parse: the defaults, in the picture type chosen
    // above.
    if (!choice)
        return form;
    form.pattern = choice->name;
    if (choice->pictureType)
        form.pictureType = *choice->pictureType;
    form.frames = choice->frames.value_or(0);
    form.stamp = choice->stamp;
    form.bits = choice->bits;
    // Only a solid pattern takes its colour, so for other patterns the form keeps its white
    // default.
    if (choice->kind == framesource::PatternKind::Solid)
        form.rgb = choice->rgb;
    form.step = choice->step.value_or(0);
    return form;
}

} // namespace tqx::shell
