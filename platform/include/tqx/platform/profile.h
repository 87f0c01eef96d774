// INI ("profile") files: case-insensitive sections and keys; everything not written is kept as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tqx::platform {

// A profile file held as its lines, so that unknown sections, keys and comment lines survive a save
// and a replaced value stays in its place.
class Profile {
public:
    // Reads a file. A missing file is an error (ec set) and gives an empty profile.
    static Profile load(const std::filesystem::path& file, std::error_code& ec);

    // The value text of section/key (names compared case-insensitively), or nullopt.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    // Replaces the value in place, or appends the key to its section, creating the section at the end.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Writes atomically (temporary file in the same folder, then rename).
    std::error_code save(const std::filesystem::path& file) const;

private:
    std::vector<std::string> lines_;
};

// One-shot helpers with the semantics of the classic private-profile functions.

// The value, or defaultValue when the file, section or key is missing; cut to bufferSize - 1 characters.
std::string getProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::size_t bufferSize);
// The value's leading decimal integer (lenient, as atoi), or defaultValue when missing.
int getProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue);
// Sets one key (creating file and section as needed). The error of the write, if any.
std::error_code writeProfileString(const std::filesystem::path& file, std::string_view section,
                                   std::string_view key, std::string_view value);

} // namespace tqx::platform
