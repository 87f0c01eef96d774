// Register scripts of the Device Debug dialog: lines of register writes and waits, parsed and run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tqx::playback {

struct RegisterScriptLine {
    enum class Kind { Skip, Wait, Write };
    Kind kind = Kind::Skip;
    uint32_t waitMs = 0;
    uint32_t address = 0;
    uint32_t value = 0;

    bool operator==(const RegisterScriptLine&) const = default;
};

// One line (without or with its line end): "# ..." and "; ..." are comments; "wait 100" (or "wt")
// pauses; "0, 10000010, 1" writes 1 to 0x10000010 (the first field is any hexadecimal number and not
// used). Fields are separated by runs of tabs, spaces and commas, except that the value ends only at a
// tab or a space. Anything malformed is skipped.
RegisterScriptLine parseRegisterScriptLine(std::string_view line);

// Splits a script's text into its lines as a 256-byte line reader sees them: a line longer than 255
// characters is read as several.
std::vector<std::string> registerScriptLines(std::string_view text);

// What a script runs against.
class RegisterScriptTarget {
public:
    virtual ~RegisterScriptTarget() = default;
    virtual bool writeRegister(uint32_t address, uint32_t value) = 0;
    virtual void sleepMs(uint32_t milliseconds) = 0;
};

// Runs the lines in order; stops at the first failed write. false then.
bool runRegisterScript(std::string_view text, RegisterScriptTarget& target);

} // namespace tqx::playback
