// Parsing the text form of a test pattern and the reserved path form.
#include "pattern_choice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace tqx::framesource {

namespace {

// Large enough for any frame sequence a board memory or a soak test plays; keeps counts in an int.
constexpr int kMaxPatternFrames = 1000000;
// This upper bound applies both to size sides and to step.
constexpr int kMaxPatternSide = 16384;

// One row of the name table. rgb only matters for Solid rows; the others carry zeros.
struct NamedKind {
    std::string_view name;
    PatternKind kind;
    std::array<int, 3> rgb;
};

// Names are matched exactly after lower-casing. "solid" starts black, like "black", until an rgb
// option changes it.
constexpr std::array<NamedKind, 15> kNamedKinds{{
    {"colorbars75", PatternKind::ColorBars75, {0, 0, 0}},
    {"colorbars100", PatternKind::ColorBars100, {0, 0, 0}},
    {"ramp-h", PatternKind::RampHorizontal, {0, 0, 0}},
    {"ramp-v", PatternKind::RampVertical, {0, 0, 0}},
    {"crosshatch", PatternKind::Crosshatch, {0, 0, 0}},
    {"checkerboard", PatternKind::Checkerboard, {0, 0, 0}},
    {"red", PatternKind::Solid, {255, 0, 0}},
    {"green", PatternKind::Solid, {0, 255, 0}},
    {"blue", PatternKind::Solid, {0, 0, 255}},
    {"white", PatternKind::Solid, {255, 255, 255}},
    {"black", PatternKind::Solid, {0, 0, 0}},
    {"solid", PatternKind::Solid, {0, 0, 0}},
    {"zoneplate", PatternKind::ZonePlate, {0, 0, 0}},
    {"moving-box", PatternKind::MovingBox, {0, 0, 0}},
    {"scrolling-bar", PatternKind::ScrollingBar, {0, 0, 0}},
}};

// Each byte is lower-cased with std::tolower.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// std::from_chars accepts no leading '+' or whitespace, and the whole text must be consumed.
// "12a", "" and out-of-int values all fail, and "-1" parses but falls below a min of 0.
std::optional<int> parseInt(std::string_view text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

// The result always has at least one part. "" gives [""], "a,,b" gives a, "", b, and a trailing
// separator adds an empty last part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// Codes 8 and 9 are not listed, so parsePatternPictureType rejects them even as numbers.
const std::vector<PictureTypeName> kPictureTypes{
    {0, "yuy2"}, {1, "yvyu"},  {2, "uyvy"},  {3, "vyuy"},   {4, "rgb565"}, {12, "rgb24"},
    {5, "raw8"}, {6, "raw10"}, {7, "raw12"}, {10, "raw14"}, {11, "raw16"},
};

bool applyOption(PatternChoice& choice, std::string_view key, std::string_view value, bool hasValue,
                 std::string& error) {
    // Every failure message is prefixed with the lower-cased pattern name, and the lambda returns
    // false.
    const auto bad = [&](std::string_view why) {
        error = "pattern " + choice.name + ": " + std::string(why);
        return false;
    };
    // Keys are matched case-insensitively; values are lower-cased only for size and type.
    const std::string k = lower(key);
    if (k == "stamp") {
        if (hasValue)
            return bad("stamp takes no value");
        choice.stamp = true;
        return true;
    }
    // Every key but stamp needs an '='. "frames=" has an empty value and then fails parseInt.
    if (!hasValue)
        return bad("option \"" + std::string(key) + "\" needs a value (key=value)");
    // Each key overwrites earlier settings, so "frames=5,frames=7" keeps 7.
    if (k == "frames") {
        const auto n = parseInt(value, 1, kMaxPatternFrames);
        if (!n)
            return bad("frames must be 1 to " + std::to_string(kMaxPatternFrames));
        choice.frames = *n;
    } else if (k == "bits") {
        // The kind is already known here, because the name is resolved before any option is
        // applied.
        if (choice.kind != PatternKind::RampHorizontal && choice.kind != PatternKind::RampVertical)
            return bad("bits applies to the ramps only");
        const auto n = parseInt(value, 8, 10);
        // The range 8 to 10 would also let 9 through, so the value is checked against the two
        // allowed depths.
        if (!n || (*n != 8 && *n != 10))
            return bad("bits must be 8 or 10");
        choice.bits = *n;
    } else if (k == "rgb") {
        if (choice.kind != PatternKind::Solid)
            return bad("rgb applies to the solid colours only");
        // "rgb=10:20:30" gives three parts. A missing or extra component fails the count.
        const std::vector<std::string_view> parts = split(value, ':');
        if (parts.size() != 3)
            return bad("rgb wants R:G:B, each 0 to 255");
        for (std::size_t i = 0; i < 3; ++i) {
            const auto c = parseInt(parts[i], 0, 255);
            if (!c)
                return bad("rgb wants R:G:B, each 0 to 255");
            choice.rgb[i] = *c;
        }
    } else if (k == "step") {
        if (choice.kind != PatternKind::Crosshatch && choice.kind != PatternKind::Checkerboard)
            return bad("step applies to the crosshatch and the checkerboard only");
        const auto n = parseInt(value, 2, kMaxPatternSide);
        if (!n)
            return bad("step must be 2 to " + std::to_string(kMaxPatternSide));
        choice.step = *n;
    } else if (k == "size") {
        const std::string size = lower(value);
        // Lower-casing lets "1920X1080" split on 'x'. "1920x1080x2" gives three parts and is
        // rejected.
        const std::vector<std::string_view> parts = split(size, 'x');
        const auto w = parts.size() == 2 ? parseInt(parts[0], 1, kMaxPatternSide) : std::nullopt;
        const auto h = parts.size() == 2 ? parseInt(parts[1], 1, kMaxPatternSide) : std::nullopt;
        if (!w || !h)
            return bad("size wants WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxPatternSide));
        choice.size = std::array<int, 2>{*w, *h};
    } else if (k == "type") {
        const auto code = parsePatternPictureType(value);
        if (!code)
            return bad("no picture type \"" + std::string(value) + "\" for patterns");
        choice.pictureType = *code;
    } else {
        return bad("unknown option \"" + std::string(key) + "\"");
    }
    return true;
}

} // namespace

// An explicit frames option wins. Otherwise a pattern where moving() holds gets 60 frames and a
// still one gets 1.
int PatternChoice::frameCount() const {
    return frames ? *frames : (moving() ? 60 : 1);
}

// "ramp-h,bits=10,frames=30" gives the name ramp-h and two options applied in order. error is set
// only when nullopt is returned.
std::optional<PatternChoice> parsePatternChoice(std::string_view text, std::string& error) {
    const std::vector<std::string_view> parts = split(text, ',');
    PatternChoice choice;
    choice.name = lower(parts[0]);
    const NamedKind* found = nullptr;
    for (const NamedKind& named : kNamedKinds)
        if (named.name == choice.name)
            found = &named;
    if (found == nullptr) {
        // The message quotes the name as typed, before lower-casing. An empty name gets its own
        // message.
        error = choice.name.empty() ? std::string("no pattern name given")
                                    : "unknown pattern \"" + std::string(parts[0]) + "\"";
        return std::nullopt;
    }
    choice.kind = found->kind;
    // The table's rgb is only a starting value; a later rgb option replaces it.
    choice.rgb = found->rgb;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        // Each part is cut at its first '='. An empty part, as from a trailing comma, has key ""
        // and no value, and fails as needing a value.
        const std::size_t eq = part.find('=');
        const bool hasValue = eq != std::string_view::npos;
        if (!applyOption(choice, part.substr(0, eq), hasValue ? part.substr(eq + 1) : std::string_view(),
                         hasValue, error))
            return std::nullopt;
    }
    return choice;
}

bool isPatternPath(std::string_view path) {
    // The prefix match is case-sensitive, unlike pattern names and options.
    return path.starts_with(kPatternPathPrefix);
}

std::string_view patternTextOf(std::string_view path) {
    // A path that is not a pattern path gives "", which parsePatternChoice rejects as naming no
    // pattern.
    return isPatternPath(path) ? path.substr(kPatternPathPrefix.size()) : std::string_view();
}

// True only for a pattern path that parses and gives no size. A path that fails to parse yields
// false.
bool patternFollowsTiming(std::string_view path) {
    std::string error;
    const std::optional<PatternChoice> choice =
        isPatternPath(path) ? parsePatternChoice(patternTextOf(path), error) : std::nullopt;
    return choice && !choice->size;
}

const std::vector<PictureTypeName>& patternPictureTypes() {
    return kPictureTypes;
}

// An unknown code gives an empty view, which parsePatternPictureType uses as its membership test.
std::string_view patternPictureTypeName(int code) {
    for (const PictureTypeName& t : kPictureTypes)
        if (t.code == code)
            return t.name;
    return {};
}

// Names are tried first, then a number that must be in the table: "uyvy" and "2" both give 2, and
// "8" gives nullopt.
std::optional<int> parsePatternPictureType(std::string_view text) {
    const std::string name = lower(text);
    for (const PictureTypeName& t : kPictureTypes)
        if (t.name == name)
            return t.code;
    // A min of 0 rejects negative numbers before the table lookup.
    const auto code = parseInt(text, 0, std::numeric_limits<int>::max());
    if (code && !patternPictureTypeName(*code).empty())
        return code;
    return std::nullopt;
}

const std::vector<std::string_view>& patternNames() {
    // Built once on first use, in table order. The views refer to the table's string literals,
    // which live for the whole program.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        all.reserve(kNamedKinds.size());
        for (const NamedKind& named : kNamedKinds)
            all.push_back(named.name);
        return all;
    }();
    return names;
}

} // namespace tqx::framesource
