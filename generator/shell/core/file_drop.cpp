// What a drop of files on the main window does.
#include "file_drop.h"

#include <algorithm>
#include <cctype>

namespace tqx::shell {

namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // Each char passes through unsigned char, so tolower never sees a negative value.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::vector<std::string> filterExtensions(std::string_view filter) {
    std::vector<std::string> extensions;
    // Only the text between the first and second '|' is read; with no '|' the list is empty, and
    // with no second '|' the rest of the text is taken.
    const std::size_t first = filter.find('|');
    if (first == std::string_view::npos)
        return extensions;
    const std::size_t second = filter.find('|', first + 1);
    std::string_view patterns = filter.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    while (!patterns.empty()) {
        const std::size_t semicolon = patterns.find(';');
        const std::string_view pattern = patterns.substr(0, semicolon);
        // The first character is dropped whatever it is, so "*.frm" gives ".frm"; empty pieces,
        // such as those from ";;", are skipped.
        if (!pattern.empty())
            extensions.push_back(lowerCase(pattern.substr(1)));
        if (semicolon == std::string_view::npos)
            break;
        patterns.remove_prefix(semicolon + 1);
    }
    return extensions;
}

DropDecision decideDrop(const std::vector<std::string>& paths) {
    // Too many files is checked before an empty list; no paths returns both fields empty, so
    // nothing opens and no message is set.
    if (paths.size() > 1)
        return {{}, "There are many files."};
    if (paths.empty())
        return {};
    const std::string& path = paths.front();
    // The extension of the file name only: a dot in a folder name is no extension.
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // Only '/' separates folders: in "/data/v1.2/clip" the last dot comes before the last slash,
    // so the file has no extension and is refused.
    const std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                      ? std::string()
                                      : lowerCase(path.substr(dot));
    const std::vector<std::string> extensions = filterExtensions();
    if (!extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
        return {path, {}};
    return {{}, "The specified extension is not supported."};
}

} // namespace tqx::shell
