// The board library's diagnostic log: category lines on stderr, off unless TQX_LOG switches them on.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tqx::board::diag {

// Transport: requests to the USB driver or the simulator client (open, pipe list, bulk read and write).
// Protocol: board commands (register, memory, frame, serial-bus and boot-memory) and their answers.
enum class Category : int { Transport, Protocol };
enum class Level : int { Debug, Info, Warning, Error };

// The log is a side channel for a person looking at a misbehaving board: results still travel only as
// result codes, nothing here throws, and with the log off a call costs one relaxed atomic load.
// Thread contract: every function may be called from any thread.

// Whether a line of that category and level is written. The first call of any function here reads the
// settings from TQX_LOG, unless configure() came first.
bool enabled(Category category, Level level) noexcept;

// Writes one line "tqx <category> <level>: <text>" when enabled; text is printf-formatted.
void log(Category category, Level level, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));

// Logs a failure at level error: "<text>: result 0xXXXXXXXX (<result text>)".
void logFailure(Category category, uint32_t result, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));

// Replaces the settings by those of a TQX_LOG text: comma-separated "category:level" items, category
// "transport", "protocol" or "*", level "debug", "info", "warn", "error" or "off"; a level alone applies
// to every category. Unknown items are ignored; categories not named stay off.
void configure(std::string_view settings) noexcept;

// Where lines go (each without its line end); an empty function restores stderr. For tests.
void setSink(std::function<void(std::string_view)> sink);

} // namespace tqx::board::diag
