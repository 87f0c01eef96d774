// I2C control scripts: the small text files that write board registers and I2C devices at fixed moments.
#pragma once

#include "message_sink.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CTQXControlMin;

namespace tqx::playback {

// The script names and when they run.
inline constexpr const char* kControlInitScript = "Control_Init.txt";   // the engine has started
inline constexpr const char* kControlPlayScript = "Control_Play.txt";   // start of PlayDevice
inline constexpr const char* kControlStartScript = "Control_Start.txt"; // the board accepted the start
inline constexpr const char* kControlStopScript = "Control_Stop.txt";   // output stopped, workers idle

// What a script does to the outside world. RunControlScript drives a board control object; tests and
// the fuzz target record the calls instead.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void writeRegister(uint32_t address, uint32_t value) = 0;
    // I2C write with 8-bit register numbers: slave (the board keeps its low 7 bits), register, data.
    virtual void writeI2c(uint32_t slave, uint8_t registerNumber, const std::vector<uint8_t>& data) = 0;
    virtual void waitMilliseconds(uint32_t milliseconds) = 0;
};

// The line reader with all three options: each line cut at "//", then ";", then "#", trimmed of blanks,
// tabs, CR and LF at both ends, empty lines dropped. Lines longer than 4095 characters are read in
// pieces of 4095, as a line reader with a 4 KiB buffer does.
std::vector<std::string> readScriptLines(std::string_view text);

// Interprets the lines (already read). A malformed UNIT, SLAVE, LAVE or SET line shows
// "Wrong format [line]" (caption "A", no icon) and stops the script.
// Returns false when the script stopped at a format error.
bool interpretControlScript(const std::vector<std::string>& lines, ScriptTarget& target,
                            tqx::generator::MessageSink& sink);

// Reads a script file and interprets it against the board control object. -1 when the file cannot be
// opened for reading (nothing runs, no message), otherwise 0, also after a format error.
// Waits sleep on the calling thread. The board library serialises each write with any other thread's
// board traffic, so a script may run while the playback engine's workers use the board.
int32_t RunControlScript(CTQXControlMin& control, const std::filesystem::path& file,
                         tqx::generator::MessageSink& sink);

// The standard string-to-integer conversion of the scripts (strtoul semantics, 32-bit result):
// base 2..36, or 0 for C prefixes; base 16 takes an optional 0x. Stops at the first non-digit; no digit
// gives 0 and digitsFound false. Other bases convert nothing.
uint32_t convertScriptNumber(std::string_view text, int base, bool* digitsFound = nullptr);

} // namespace tqx::playback
