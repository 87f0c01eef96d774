// Settings, formatting and sink of the board library's diagnostic log.
#include "board/log/diagnostic_log.h"

#include "TQX09USB30/TQXResultCodes.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace tqx::board::diag {

namespace {

// Levels run from 0 (Debug) to 3 (Error), so a threshold of 4 lets no line through.
constexpr int kOff = 4; // one above the highest level
constexpr std::array<const char*, 2> kCategoryNames{"transport", "protocol"};
constexpr std::array<const char*, 4> kLevelNames{"debug", "info", "warning", "error"};

struct LogState {
    // The lowest level written per category; kOff writes nothing.
    std::array<std::atomic<int>, kCategoryNames.size()> thresholds{kOff, kOff};
    std::once_flag environmentRead;
    std::mutex sinkMutex;
    std::function<void(std::string_view)> sink; // guarded by sinkMutex; empty = stderr
};

LogState& logState() {
    static LogState state;
    return state;
}

// Matches are exact and case-sensitive. "warn"/"warning" and "off"/"none" are aliases, and
// anything else yields nullopt so the item is skipped.
std::optional<int> parseLevel(std::string_view text) {
    if (text == "debug")
        return static_cast<int>(Level::Debug);
    if (text == "info")
        return static_cast<int>(Level::Info);
    if (text == "warn" || text == "warning")
        return static_cast<int>(Level::Warning);
    if (text == "error")
        return static_cast<int>(Level::Error);
    if (text == "off" || text == "none")
        return kOff;
    return std::nullopt;
}

void apply(std::string_view settings) {
    // Starts from all-off, so a category that no item names ends up off instead of keeping its
    // earlier threshold.
    std::array<int, kCategoryNames.size()> levels{kOff, kOff};
    while (!settings.empty()) {
        const auto comma = settings.find(',');
        std::string_view item = settings.substr(0, comma);
        // After the last item settings becomes empty and the loop ends. A trailing comma leaves an
        // empty item whose level does not parse.
        settings = comma == std::string_view::npos ? std::string_view{} : settings.substr(comma + 1);
        const auto colon = item.find(':');
        // An item without a colon is a bare level for every category.
        const std::string_view category = colon == std::string_view::npos ? "*" : item.substr(0, colon);
        const auto level = parseLevel(colon == std::string_view::npos ? item : item.substr(colon + 1));
        if (!level)
            continue;
        // Items apply in order and later ones win: "protocol:debug,*:error" ends with both
        // categories at error. An unknown category name matches nothing.
        for (std::size_t i = 0; i < kCategoryNames.size(); ++i)
            if (category == "*" || category == kCategoryNames[i])
                levels[i] = *level;
    }
    // Each threshold is stored separately, so a concurrent reader may briefly see old and new
    // values mixed.
    for (std::size_t i = 0; i < levels.size(); ++i)
        logState().thresholds[i].store(levels[i], std::memory_order_relaxed);
}

void readEnvironmentOnce() {
    // TQX_LOG is read at most once per process, and never after configure() has used up the flag.
    // An unset variable leaves every category off.
    std::call_once(logState().environmentRead, [] {
        if (const char* settings = std::getenv("TQX_LOG"))
            apply(settings);
    });
}

void emit(Category category, Level level, const char* text) noexcept {
    // The line is cut at 639 characters by snprintf.
    char line[640];
    std::snprintf(line, sizeof line, "tqx %s %s: %s", kCategoryNames[static_cast<std::size_t>(category)],
                  kLevelNames[static_cast<std::size_t>(level)], text);
    try {
        LogState& state = logState();
        // The sink runs with sinkMutex held, so lines from several threads reach it one at a time.
        // A sink must not log or call setSink, because the mutex is not recursive.
        const std::lock_guard lock(state.sinkMutex);
        if (state.sink) {
            state.sink(line);
            return;
        }
    } catch (...) {
        return; // a failing test sink must not reach the library's caller
    }
    // One call per line: the stream's lock keeps lines of several threads apart.
    std::fprintf(stderr, "%s\n", line);
}

// The result code and its text: the errno text for 0xE0000000 | errno, the library's text otherwise.
void describeResult(uint32_t result, char* out, std::size_t size) noexcept {
    std::string text;
    try {
        text = GetResultCodeText(result);
        // For OS errors the errno text replaces the library's text. The low 24 bits hold errno, so
        // 0xE0000000 | EPROTO gives EPROTO's text.
        if (TQXIsOsError(result)) {
            char buffer[128];
            text = strerror_r(static_cast<int>(result & 0xFFFFFFu), buffer, sizeof buffer);
        }
    } catch (...) {
        // After any exception the text is empty and the line still shows the code, followed by
        // "()".
        text.clear();
    }
    std::snprintf(out, size, "result 0x%08X (%s)", result, text.c_str());
}

} // namespace

// Example: with TQX_LOG=protocol:warn, Protocol Warning (2) and Error (3) pass, Debug and Info do
// not, and every Transport level fails against 4.
bool enabled(Category category, Level level) noexcept {
    try {
        // The first call of any log function triggers the environment read; if that throws, the
        // line counts as disabled.
        readEnvironmentOnce();
    } catch (...) {
        return false;
    }
    return static_cast<int>(level) >=
           logState().thresholds[static_cast<std::size_t>(category)].load(std::memory_order_relaxed);
}

void log(Category category, Level level, const char* format, ...) noexcept {
    if (!enabled(category, level))
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    emit(category, level, text);
}

void logFailure(Category category, uint32_t result, const char* format, ...) noexcept {
    // The check comes before any formatting, so a disabled log formats nothing.
    if (!enabled(category, Level::Error))
        return;
    char what[320];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    char resultText[160];
    describeResult(result, resultText, sizeof resultText);
    char text[512];
    // The two parts, at most 319 and 159 characters, fit the 512-byte line together with ": ".
    std::snprintf(text, sizeof text, "%s: %s", what, resultText);
    emit(category, Level::Error, text);
}

void configure(std::string_view settings) noexcept {
    try {
        // The empty call_once marks the flag as done, so a later enabled() does not read TQX_LOG
        // over these settings. If the environment was already read, apply() below overrides it.
        std::call_once(logState().environmentRead,
                       [] {}); // the environment no longer overrides these settings
    } catch (...) {
        // std::call_once can only fail to start a thread-safe once; the settings below still apply
    }
    apply(settings);
}

void setSink(std::function<void(std::string_view)> newSink) {
    LogState& state = logState();
    const std::lock_guard lock(state.sinkMutex);
    // The sink is swapped under sinkMutex, so a line being written finishes with the old sink
    // first.
    state.sink = std::move(newSink);
}

} // namespace tqx::board::diag
