// INI ("profile") files: case-insensitive sections and keys; everything not written is kept as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace tqx::platform {

// A profile file held as its lines, so that unknown sections, keys and comment lines survive a save
// and a replaced value stays in its place.
//
// Syntax as the classic private-profile functions read it: "[Section]" lines (a line that starts with '['
// but has no ']' is no section line) and "key=value" lines; names and values are trimmed of blanks; a
// value enclosed in matching double (or single) quotes is read without them; lines starting with ';' or
// '#' are comments. When a section or key occurs more than once, the first occurrence is the one read and
// written. Lines may end in LF, CR LF or CR alone; each keeps its ending when the file is saved.
// Not safe for concurrent use of one object.
class Profile {
public:
    // Reads a file. A missing file is an error (ec set) and gives an empty profile.
    static Profile load(const std::filesystem::path& file, std::error_code& ec);

    // The value text of section/key (names compared case-insensitively; trimmed, quotes removed), or nullopt.
    // A line without '=' is no key.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    // Replaces the value in place, or appends the key to its section, creating the section at the end.
    // Line breaks in the texts are replaced by blanks so that one call always writes one line.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Writes atomically (temporary file in the same folder, then rename; an existing file keeps its mode).
    [[nodiscard]] std::error_code save(const std::filesystem::path& file) const;

    // The file's text as save() writes it.
    std::string text() const;
    // Parses text as if it had been read from a file.
    static Profile fromText(std::string_view text);

private:
    void buildIndex() const;

    std::vector<std::string> lines_;   // without their line ending
    std::vector<std::string> endings_; // "\n", "\r\n", "\r", or "" (the last line had none)
    std::string newline_ = "\n";       // for new lines: the ending of the file's first line
    // Built on first use after a change that moves lines: the line of each key of the first section of
    // each name, by "section\nkey" in lower case, and of each such section its header line and its last
    // non-blank line, by lower-case name.
    struct SectionLines {
        std::size_t header;
        std::size_t lastContent;
    };
    mutable std::unordered_map<std::string, std::size_t> keyLines_;
    mutable std::unordered_map<std::string, SectionLines> sectionLines_;
    mutable bool indexed_ = false;
};

// The leading decimal integer of text as atoi reads it: leading blanks, an optional sign, digits up to the
// first other character; 0 when there is no number; clamped to the int range on overflow.
int parseProfileInt(std::string_view text);

// One-shot helpers with the semantics of the classic private-profile functions.

// The value, or defaultValue (without trailing blanks) when the file, section or key is missing; cut to
// bufferSize - 1 characters. A file that cannot be read counts as missing.
std::string getProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue, std::size_t bufferSize);
// The value's leading decimal integer as the classic integer reader takes it: leading blanks, an optional
// sign, digits up to the first other character, 0 when there is none, and a number beyond 32 bits wrapped
// modulo 2^32 (4294967297 -> 1, 4294967295 -> -1), unlike parseProfileInt. defaultValue when the file,
// section or key is missing (a present but empty or garbled value gives 0).
int getProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue);
// Sets one key (creating file and section as needed). The error of the write, if any.
[[nodiscard]] std::error_code writeProfileString(const std::filesystem::path& file, std::string_view section,
                                                 std::string_view key, std::string_view value);

} // namespace tqx::platform
