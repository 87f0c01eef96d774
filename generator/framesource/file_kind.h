// File kinds by extension, folder of a path, and the names of a frame index.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tqx::framesource {

enum FileKindCode : int {
    kKindUnsupported = 0,
    kKindFrameFile = 1,
    kKindFrameIndex = 2,
    kKindAvi = 3,
    kKindRaw = 4,
    kKindPattern = 5, // a generated test pattern ("pattern:TEXT"), never by extension
};

// The text from the last "." of the path to its end ("" when there is none).
std::string_view extensionOf(std::string_view path);
// Kind of a path opened as a whole: ".frm" 1, ".frmt" and ".avit" 2, ".avi" 3, ".raw" and ".bw" 4.
int kindOfOpenedPath(std::string_view path);
// Kind of a file named by itself or inside an index: ".frmt" 2, ".frm" 1, ".avi" 3, ".raw", ".bw", ".dat" 4.
int kindOfNamedFile(std::string_view path);
// The path up to, not including, its last "/", or the whole path when it has none.
std::string folderOf(std::string_view path);
// A readable name of a kind code ("frame file", "frame index", "AVI file", "raw file", "test pattern",
// "unsupported").
std::string_view kindName(int kind);

// The most names a frame index may hold.
inline constexpr std::size_t kMaxIndexNames = 8192;
// Frame indexes larger than this are refused (8192 names of the longest path fit easily).
inline constexpr std::size_t kMaxIndexFileBytes = 64u << 20;

// Splits the text of a frame index into names at every CR and LF, skipping empty names; nothing else
// is trimmed. The text ends at its first NUL byte; a leading UTF-8 byte-order mark is dropped.
std::vector<std::string> splitIndexNames(std::string_view text);

// The path made absolute against the current directory (lexically; "" stays "").
std::string absolutePath(const std::string& path);

// A named file resolved against the folder of its index: relative names are joined to the folder
// (when the index path had a folder at all), absolute names stay.
std::string resolveIndexName(std::string_view indexPath, std::string_view name);

} // namespace tqx::framesource
