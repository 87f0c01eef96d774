// The control-script reader and interpreter.
#include "control_script.h"

#include "TQX09USB30/TQXControlMin.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

namespace tqx::playback {

namespace {

// One stored line holds at most this many characters. A longer input line is split into several
// entries.
constexpr std::size_t kReaderLineChars = 4095;     // a 4096-byte line buffer
// Lines are cut to this length before any keyword is matched.
constexpr std::size_t kInterpreterLineChars = 511; // what the interpreter looks at
// A data line uses at most this many tokens. The first is the address, the rest are value bytes.
constexpr std::size_t kMaxDataTokens = 29;
// Writes to this slave number go to board registers instead of I2C.
constexpr uint32_t kBoardRegisterSlave = 8;

// Non-alphanumeric characters give 99, which is at least any accepted base, so they end a number.
int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// digits false means nothing was read. The caller then ignores magnitude and end.
struct Number {
    bool digits = false;
    bool negative = false;
    uint64_t magnitude = 0; // saturated at the 64-bit maximum, as strtoul does
    std::size_t end = 0;    // index after the last character used
};

// strtoul's reading of a number: blanks, a sign, the base's prefix, digits.
Number scanNumber(std::string_view text, int base) {
    Number n;
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        n.negative = text[i] == '-';
        ++i;
    }
    if (base != 0 && (base < 2 || base > 36))
        return n;
    const bool hexPrefix = i + 2 < text.size() && text[i] == '0' &&
                           (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2]) < 16;
    if (base == 0)
        base = hexPrefix ? 16 : (i < text.size() && text[i] == '0') ? 8 : 10;
    if (base == 16 && hexPrefix)
        i += 2;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    for (; i < text.size() && digitValue(text[i]) < base; ++i) {
        const auto d = static_cast<uint64_t>(digitValue(text[i]));
        n.digits = true;
        // Overflow check before multiplying. Once saturated, later digits keep the magnitude at
        // the maximum.
        if (n.magnitude > (kMax - d) / static_cast<uint64_t>(base))
            n.magnitude = kMax;
        else
            n.magnitude = n.magnitude * static_cast<uint64_t>(base) + d;
        n.end = i + 1;
    }
    return n;
}

// A saturated value gives all ones even when negative. Otherwise a minus sign wraps, so "-1" gives
// 0xFFFFFFFF and "-2" gives 0xFFFFFFFE.
uint32_t low32(const Number& n) {
    if (n.magnitude == std::numeric_limits<uint64_t>::max())
        return 0xFFFFFFFFu;
    const uint64_t v = n.negative ? (0 - n.magnitude) : n.magnitude;
    return static_cast<uint32_t>(v);
}

// The keyword must be followed by a space or comma, so a bare "wt" or "SETX" does not match.
bool startsWithKeyword(std::string_view line, std::string_view keyword) {
    return line.size() > keyword.size() && line.substr(0, keyword.size()) == keyword &&
           (line[keyword.size()] == ' ' || line[keyword.size()] == ',');
}

// "%x, %x": two hexadecimal numbers, the comma right after the first.
bool scanRegisterPair(std::string_view text, uint32_t& address, uint32_t& value) {
    const Number first = scanNumber(text, 16);
    if (!first.digits || first.end >= text.size() || text[first.end] != ',')
        return false;
    const Number second = scanNumber(text.substr(first.end + 1), 16);
    if (!second.digits)
        return false;
    address = low32(first);
    value = low32(second);
    return true;
}

// Runs of spaces, commas and tabs all separate tokens, so empty fields never yield a token.
std::vector<std::string_view> dataTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size() && tokens.size() < kMaxDataTokens) {
        while (i < line.size() && (line[i] == ' ' || line[i] == ',' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != ',' && line[i] != '\t')
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

void formatError(tqx::generator::MessageSink& sink, std::string_view line) {
    tqx::generator::Message m;
    m.caption = "A";
    m.text = "Wrong format [" + std::string(line) + "]";
    m.icon = tqx::generator::MessageIcon::None;
    sink.show(m);
}

// Passes interpreter actions straight to the control object. I2C writes pass the data length and a
// final 0.
class ControlTarget final : public ScriptTarget {
public:
    explicit ControlTarget(CTQXControlMin& control) : control_(control) {}
    void writeRegister(uint32_t address, uint32_t value) override { control_.WriteReg(address, value); }
    void writeI2c(uint32_t slave, uint8_t registerNumber, const std::vector<uint8_t>& data) override {
        control_.I2CWrite(slave, registerNumber, static_cast<uint32_t>(data.size()), data.data(), 0);
    }
    void waitMilliseconds(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    CTQXControlMin& control_;
};

} // namespace

// Gives 0 when no digits are found, so a non-numeric token becomes a zero byte or address.
uint32_t convertScriptNumber(std::string_view text, int base, bool* digitsFound) {
    const Number n = scanNumber(text, base);
    if (digitsFound != nullptr)
        *digitsFound = n.digits;
    return n.digits ? low32(n) : 0;
}

std::vector<std::string> readScriptLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // One read of the line reader: up to the line feed (kept) or 4095 characters.
        std::size_t end = pos;
        // The line feed stays in the entry, and the blank trimming below removes it.
        while (end < text.size() && end - pos < kReaderLineChars) {
            if (text[end++] == '\n')
                break;
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        // Text after a NUL byte is dropped from that entry.
        if (const auto nul = line.find('\0'); nul != std::string_view::npos)
            line = line.substr(0, nul);
        // The markers are cut in turn, each at its first occurrence, so "a;b//c" keeps only "a".
        for (std::string_view marker : {"//", ";", "#"}) {
            if (const auto cut = line.find(marker); cut != std::string_view::npos)
                line = line.substr(0, cut);
        }
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!line.empty() && blank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && blank(line.back()))
            line.remove_suffix(1);
        if (!line.empty())
            lines.emplace_back(line);
    }
    return lines;
}

bool interpretControlScript(const std::vector<std::string>& lines, ScriptTarget& target,
                            tqx::generator::MessageSink& sink) {
    // State carried across lines: the number base, 16 until UNIT; the I2C slave, 0x3C until SLAVE;
    // and word addressing until BYTE.
    int base = 16;
    uint32_t slave = 0x3C;
    bool byteMode = false;
    for (const std::string& whole : lines) {
        const std::string_view line = std::string_view(whole).substr(0, kInterpreterLineChars);
        // Comment lines are checked again here because the lines need not come from
        // readScriptLines.
        if (line.empty() || line[0] == '#' || line[0] == '/' || line[0] == ';')
            continue;
        if (startsWithKeyword(line, "wt")) {
            // The offset skips the keyword and its separator. The wait uses the current UNIT base.
            const Number n = scanNumber(line.substr(3), base);
            // A negative wait does not wait.
            if (n.digits && !n.negative)
                target.waitMilliseconds(low32(n));
            continue;
        }
        if (startsWithKeyword(line, "UNIT")) {
            const Number n = scanNumber(line.substr(5), 10);
            if (!n.digits) {
                formatError(sink, line);
                return false;
            }
            // A base the conversion does not know (not 0 or 2..36) makes every later number 0.
            base = n.negative || n.magnitude > 36 ? 1 : static_cast<int>(n.magnitude);
            continue;
        }
        // Matched as a bare prefix, without a separator, so "BYTES" also switches mode.
        if (line.substr(0, 4) == "BYTE") {
            byteMode = true;
            continue;
        }
        if (line.substr(0, 4) == "WORD") {
            byteMode = false;
            continue;
        }
        // "LAVE" is accepted as well as "SLAVE".
        const bool lave = startsWithKeyword(line, "LAVE");
        if (lave || startsWithKeyword(line, "SLAVE")) {
            // The slave is read in decimal only when UNIT is exactly 10. Any other UNIT reads it
            // in hex.
            const Number n = scanNumber(line.substr(lave ? 5 : 6), base == 10 ? 10 : 16);
            if (!n.digits) {
                formatError(sink, line);
                return false;
            }
            slave = low32(n);
            continue;
        }
        if (startsWithKeyword(line, "SET")) {
            uint32_t address = 0;
            uint32_t value = 0;
            if (!scanRegisterPair(line.substr(4), address, value)) {
                formatError(sink, line);
                return false;
            }
            target.writeRegister(address, value);
            continue;
        }

        const std::vector<std::string_view> tokens = dataTokens(line);
        if (tokens.empty())
            continue;
        const uint32_t address = convertScriptNumber(tokens[0], base);
        std::vector<uint8_t> bytes;
        // Word mode on an I2C slave sends two address bytes, high byte first. Address 0x1234 gives
        // 0x12, 0x34. Byte mode and the board slave send one byte.
        if (!byteMode && slave != kBoardRegisterSlave) {
            bytes.push_back(static_cast<uint8_t>(address >> 8));
            bytes.push_back(static_cast<uint8_t>(address));
        } else {
            bytes.push_back(static_cast<uint8_t>(address));
        }
        for (std::size_t t = 1; t < tokens.size(); ++t)
            bytes.push_back(static_cast<uint8_t>(convertScriptNumber(tokens[t], base)));
        if (slave == kBoardRegisterSlave) {
            // Value bytes not given count as 0.
            uint32_t value = 0;
            // The board value is built big-endian from bytes 1 to 4. "10 12 34" gives bytes {0x10,
            // 0x12, 0x34}, so the value is 0x12340000. The address keeps all 32 bits of the token.
            for (std::size_t b = 1; b <= 4; ++b)
                value = (value << 8) | (b < bytes.size() ? bytes[b] : 0u);
            target.writeRegister(address, value);
        } else {
            // The first byte becomes the register number. In word mode the address low byte leads
            // the data.
            target.writeI2c(slave, bytes[0], std::vector<uint8_t>(bytes.begin() + 1, bytes.end()));
        }
    }
    return true;
}

// Gives -1 when the file cannot be opened, is a directory or the read fails. Otherwise it gives 0
// whatever the interpreter returns; format errors are reported through the sink only.
int32_t RunControlScript(CTQXControlMin& control, const std::filesystem::path& file,
                         tqx::generator::MessageSink& sink) {
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file))
        return -1;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return -1;
    ControlTarget target(control);
    interpretControlScript(readScriptLines(text), target, sink);
    return 0;
}

} // namespace tqx::playback
