// Register scripts of the Device Debug dialog.
#include "register_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tqx::playback {

namespace {

bool isSeparator(char c) {
    return c == '\t' || c == ' ' || c == ',';
}

// Only lower-case digits are accepted, since parseRegisterScriptLine lowercases the line first; an
// empty field is not hexadecimal.
bool isHexField(std::string_view field) {
    return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// No overflow check: each digit shifts the older ones left, so more than eight digits keep only
// the last eight, "123456789" giving 0x23456789.
uint32_t hexValue(std::string_view field) {
    uint32_t v = 0;
    for (char c : field)
        v = (v << 4) | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return v;
}

std::size_t skipSeparators(std::string_view s, std::size_t i) {
    while (i < s.size() && isSeparator(s[i]))
        ++i;
    return i;
}

} // namespace

RegisterScriptLine parseRegisterScriptLine(std::string_view raw) {
    RegisterScriptLine result;
    // At most 255 characters are looked at, and everything from the first carriage return or line
    // feed is dropped.
    std::string line(raw.substr(0, 255));
    const std::size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos)
        line.resize(end);
    for (char& c : line)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (line.empty() || line[0] == '#' || line[0] == ';')
        return result;
    // A line whose only field has no separator after it, such as a bare "wait", is skipped.
    const std::size_t firstEnd = line.find_first_of("\t ,");
    if (firstEnd == std::string::npos)
        return result; // nothing after the first field
    const std::string_view text(line);
    const std::string_view first = text.substr(0, firstEnd);
    // Compared over the first field's length, so "w" and "wai" count as waits too.
    if (std::string_view("wt").starts_with(first) || std::string_view("wait").starts_with(first)) {
        const std::size_t from = skipSeparators(text, firstEnd);
        std::size_t to = from;
        while (to < text.size() && !isSeparator(text[to]))
            ++to;
        result.kind = RegisterScriptLine::Kind::Wait;
        // strtol reads the leading decimal digits; a missing, non-numeric or negative count gives
        // a 0 ms wait.
        const long ms = std::strtol(std::string(text.substr(from, to - from)).c_str(), nullptr, 10);
        result.waitMs = ms > 0 ? static_cast<uint32_t>(ms) : 0;
        return result;
    }
    if (!isHexField(first))
        return result;
    const std::size_t addressFrom = skipSeparators(text, firstEnd);
    std::size_t addressTo = addressFrom;
    while (addressTo < text.size() && !isSeparator(text[addressTo]))
        ++addressTo;
    // The address ends at any separator but the value only at a tab or space, so "0,10000010,1,2"
    // yields the value "1,2", which fails the hex check and skips the line.
    const std::size_t valueFrom = skipSeparators(text, addressTo);
    std::size_t valueTo = valueFrom;
    while (valueTo < text.size() && text[valueTo] != '\t' && text[valueTo] != ' ')
        ++valueTo;
    const std::string_view address = text.substr(addressFrom, addressTo - addressFrom);
    const std::string_view value = text.substr(valueFrom, valueTo - valueFrom);
    if (!isHexField(address) || !isHexField(value))
        return result;
    result.kind = RegisterScriptLine::Kind::Write;
    result.address = hexValue(address);
    result.value = hexValue(value);
    return result;
}

std::vector<std::string> registerScriptLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        current.push_back(c);
        // Each piece keeps its line feed; a 300-character line with no line feed becomes one
        // 255-character piece and one of 45, each parsed as its own line.
        if (c == '\n' || current.size() == 255) {
            lines.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

bool runRegisterScript(std::string_view text, RegisterScriptTarget& target) {
    // Skipped lines do nothing; lines after a failed write are never run, and empty text returns
    // true.
    for (const std::string& raw : registerScriptLines(text)) {
        const RegisterScriptLine line = parseRegisterScriptLine(raw);
        if (line.kind == RegisterScriptLine::Kind::Wait)
            target.sleepMs(line.waitMs);
        else if (line.kind == RegisterScriptLine::Kind::Write &&
                 !target.writeRegister(line.address, line.value))
            return false;
    }
    return true;
}

} // namespace tqx::playback
