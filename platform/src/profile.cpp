// Profile (INI) files with the semantics of the classic private-profile functions.
#include "tqx/platform/profile.h"

#include "tqx/platform/file_io.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace tqx::platform {

namespace {

// Profile files are small; anything larger is not one and is treated as unreadable.
constexpr int64_t kMaxProfileSize = int64_t{64} * 1024 * 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

ParsedLine parseLine(std::string_view line, bool first) {
    if (first && line.starts_with(kUtf8Bom))
        line.remove_prefix(kUtf8Bom.size());
    line = trim(line);
    ParsedLine parsed;
    if (line.empty() || line.front() == ';' || line.front() == '#')
        return parsed;
    if (line.front() == '[') {
        // The name runs to the last ']'; without one the line is no section line (and is read as a key line,
        // so "[Broken" does not open a section).
        if (const auto close = line.rfind(']'); close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = trim(line.substr(1, close - 1));
            return parsed;
        }
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = trim(line.substr(0, equals));
    parsed.value = trim(line.substr(equals + 1));
    return parsed;
}

// A value enclosed in matching quotes is read without them.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string oneLine(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\n', ' ');
    std::replace(out.begin(), out.end(), '\r', ' ');
    return out;
}

} // namespace

Profile Profile::fromText(std::string_view text) {
    Profile profile;
    std::size_t start = 0;
    while (start < text.size()) {
        // A line ends at LF, CR LF or a CR alone (files from old Macintosh editors; the classic reader
        // accepts all three).
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            profile.lines_.emplace_back(text.substr(start));
            profile.endings_.emplace_back();
            break;
        }
        const std::size_t endingSize = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        profile.lines_.emplace_back(text.substr(start, end - start));
        profile.endings_.emplace_back(text.substr(end, endingSize));
        start = end + endingSize;
    }
    if (!profile.endings_.empty() && !profile.endings_.front().empty())
        profile.newline_ = profile.endings_.front();
    return profile;
}

Profile Profile::load(const std::filesystem::path& file, std::error_code& ec) {
    // Only regular files: opening a FIFO would wait for a writer, and a device may never end.
    std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec)
        return {};
    if (std::filesystem::is_directory(status)) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return {};
    }
    if (!std::filesystem::is_regular_file(status)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    ReadFile reader;
    ec = reader.open(file);
    if (ec)
        return {};
    if (reader.size() > kMaxProfileSize) {
        ec = std::make_error_code(std::errc::file_too_large);
        return {};
    }
    std::string text;
    // Read to the end rather than trusting size(): the file may grow or shrink meanwhile.
    std::string chunk(std::size_t{64} * 1024, '\0');
    for (;;) {
        const int64_t n = reader.read(std::as_writable_bytes(std::span(chunk)), ec);
        if (n < 0)
            return {};
        if (n == 0)
            break;
        text.append(chunk.data(), static_cast<std::size_t>(n));
        if (static_cast<int64_t>(text.size()) > kMaxProfileSize) {
            ec = std::make_error_code(std::errc::file_too_large);
            return {};
        }
    }
    return fromText(text);
}

namespace {

std::string lowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

} // namespace

void Profile::buildIndex() const {
    keyLines_.clear();
    sectionLines_.clear();
    SectionLines* current = nullptr; // the first section of its name, or null
    std::string currentName;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine line = parseLine(lines_[i], i == 0);
        if (line.kind == LineKind::Section) {
            currentName = lowerText(line.name);
            const auto [entry, inserted] = sectionLines_.try_emplace(currentName, SectionLines{i, i});
            current = inserted ? &entry->second : nullptr;
            continue;
        }
        if (current == nullptr)
            continue;
        if (!trim(lines_[i]).empty())
            current->lastContent = i;
        if (line.kind == LineKind::Key && !line.name.empty())
            keyLines_.try_emplace(currentName + '\n' + lowerText(line.name),
                                  i); // the first key of a name wins
    }
    indexed_ = true;
}

std::optional<std::string> Profile::get(std::string_view section, std::string_view key) const {
    key = trim(key);
    if (key.empty())
        return std::nullopt;
    if (!indexed_)
        buildIndex();
    const auto found = keyLines_.find(lowerText(trim(section)) + '\n' + lowerText(key));
    if (found == keyLines_.end())
        return std::nullopt;
    const ParsedLine line = parseLine(lines_[found->second], found->second == 0);
    return std::string(unquote(line.value));
}

bool Profile::hasSection(std::string_view section) const {
    section = trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine line = parseLine(lines_[i], i == 0);
        if (line.kind == LineKind::Section && equalNoCase(line.name, section))
            return true;
    }
    return false;
}

void Profile::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sectionName = oneLine(trim(section));
    const std::string keyName = oneLine(trim(key));
    const std::string newValue = oneLine(value);
    if (!indexed_)
        buildIndex();

    const auto foundSection = sectionLines_.find(lowerText(sectionName));
    if (foundSection == sectionLines_.end()) {
        lines_.push_back("[" + sectionName + "]");
        endings_.push_back(newline_);
        lines_.push_back(keyName + "=" + newValue);
        endings_.push_back(newline_);
        indexed_ = false;
        return;
    }

    if (const auto foundKey = keyLines_.find(lowerText(sectionName) + '\n' + lowerText(keyName));
        foundKey != keyLines_.end()) {
        // Keep the key as the file spells it, and the line's own ending and leading byte-order mark. No
        // line moves, so the index stays valid.
        const std::size_t i = foundKey->second;
        const ParsedLine line = parseLine(lines_[i], i == 0);
        std::string replaced(i == 0 && lines_[i].starts_with(kUtf8Bom) ? kUtf8Bom : std::string_view{});
        replaced += std::string(line.name) + "=" + newValue;
        lines_[i] = std::move(replaced);
        return;
    }

    // A new key goes after the section's last non-blank line, so blank separator lines stay in front of
    // the next section.
    const auto at = static_cast<std::ptrdiff_t>(foundSection->second.lastContent + 1);
    lines_.insert(lines_.begin() + at, keyName + "=" + newValue);
    endings_.insert(endings_.begin() + at, newline_);
    indexed_ = false;
}

std::string Profile::text() const {
    std::string out;
    std::size_t size = 0;
    for (const auto& line : lines_)
        size += line.size() + 2;
    out.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        // A last line without an ending gets one, so that a line added after it stays a line of its own.
        out += endings_[i].empty() ? newline_ : endings_[i];
    }
    return out;
}

std::error_code Profile::save(const std::filesystem::path& file) const {
    return writeFileAtomically(file, text());
}

int parseProfileInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > static_cast<int64_t>(INT_MAX) + 1)
            magnitude = static_cast<int64_t>(INT_MAX) + 1; // saturate; clamped below
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

std::string getProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue, std::size_t bufferSize) {
    if (bufferSize == 0)
        return {};
    std::error_code ec;
    const Profile profile = Profile::load(file, ec);
    std::optional<std::string> value;
    if (!ec)
        value = profile.get(section, key);
    std::string result;
    if (value) {
        result = std::move(*value);
    } else {
        // The default keeps its leading blanks; only trailing ones are dropped.
        std::string_view fallback = defaultValue;
        while (!fallback.empty() && isBlank(fallback.back()))
            fallback.remove_suffix(1);
        result = fallback;
    }
    if (result.size() > bufferSize - 1)
        result.resize(bufferSize - 1);
    return result;
}

namespace {

// The classic integer reader's number: like atoi, but the digits accumulate in 32 bits without a check, so
// a number beyond the range wraps modulo 2^32 (and a minus sign negates the wrapped value).
int parseProfileIntWrapping(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative)
        magnitude = 0u - magnitude;
    return static_cast<int>(magnitude); // the two's-complement reading of the 32 bits
}

} // namespace

int getProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue) {
    std::error_code ec;
    const Profile profile = Profile::load(file, ec);
    if (ec)
        return defaultValue;
    const std::optional<std::string> value = profile.get(section, key);
    return value ? parseProfileIntWrapping(*value) : defaultValue;
}

std::error_code writeProfileString(const std::filesystem::path& file, std::string_view section,
                                   std::string_view key, std::string_view value) {
    if (trim(section).empty() || trim(key).empty() || key.find('=') != std::string_view::npos)
        return std::make_error_code(std::errc::invalid_argument);
    std::error_code ec;
    Profile profile = Profile::load(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return ec; // never replace a file that exists but could not be read
    profile.set(section, key, value);
    return profile.save(file);
}

} // namespace tqx::platform
