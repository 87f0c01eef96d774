// File kinds by extension and frame-index names.
#include "file_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tqx::framesource {

namespace {

// Lengths are compared first, so std::equal never reads past b. Bytes are widened to unsigned char
// before tolower, so chars with negative values stay in its domain.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string_view extensionOf(std::string_view path) {
    // The last dot in the whole path is used, including dots in folder names. "/a.b/c" yields
    // ".b/c", which matches no kind.
    std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : path.substr(dot);
}

// This differs from kindOfNamedFile in two ways: ".avit" counts as an index here, and ".dat" is
// unsupported here.
int kindOfOpenedPath(std::string_view path) {
    std::string_view ext = extensionOf(path);
    if (ext.empty())
        return kKindUnsupported;
    if (equalsNoCase(ext, ".frmt") || equalsNoCase(ext, ".avit"))
        return kKindFrameIndex;
    if (equalsNoCase(ext, ".frm"))
        return kKindFrameFile;
    if (equalsNoCase(ext, ".avi"))
        return kKindAvi;
    if (equalsNoCase(ext, ".raw") || equalsNoCase(ext, ".bw"))
        return kKindRaw;
    return kKindUnsupported;
}

int kindOfNamedFile(std::string_view path) {
    std::string_view ext = extensionOf(path);
    if (ext.empty())
        return kKindUnsupported;
    if (equalsNoCase(ext, ".frmt"))
        return kKindFrameIndex;
    if (equalsNoCase(ext, ".frm"))
        return kKindFrameFile;
    if (equalsNoCase(ext, ".avi"))
        return kKindAvi;
    if (equalsNoCase(ext, ".raw") || equalsNoCase(ext, ".bw") || equalsNoCase(ext, ".dat"))
        return kKindRaw;
    return kKindUnsupported;
}

// "/list.frmt" gives "". "a.frm", which has no slash, gives "a.frm" itself.
std::string folderOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

std::string_view kindName(int kind) {
    switch (kind) {
    case kKindFrameFile:
        return "frame file";
    case kKindFrameIndex:
        return "frame index";
    case kKindAvi:
        return "AVI file";
    case kKindRaw:
        return "raw file";
    case kKindPattern:
        return "test pattern";
    default:
        return "unsupported";
    }
}

// "a\r\nb\n\nc" gives a, b, c: the empty piece between CR and LF is skipped, like the blank line.
std::vector<std::string> splitIndexNames(std::string_view text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string> names;
    std::size_t start = 0;
    // The <= lets a final name that runs to the end be taken. When end is text.size(), start
    // becomes size+1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Paths starting with '/' and "" are returned unchanged, and so is the input when
// std::filesystem::absolute reports an error.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path.starts_with('/'))
        return path;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.string();
}

std::string resolveIndexName(std::string_view indexPath, std::string_view name) {
    // An index path without a slash is taken as being in the current directory, so the name is
    // returned unchanged.
    if (name.starts_with('/') || indexPath.find('/') == std::string_view::npos)
        return std::string(name);
    // An index at the root ("/list.frmt") has the folder "".
    const std::string folder = folderOf(indexPath);
    std::string joined;
    joined.reserve(folder.size() + 1 + name.size());
    // With the root folder "", this yields "/name".
    joined.append(folder).append(1, '/').append(name);
    return joined;
}

} // namespace tqx::framesource
