// Read-only file access with 64-bit sizes and offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace tqx::platform {

// Owns a file descriptor opened for reading. Not safe for concurrent use.
class ReadFile {
public:
    ReadFile() = default;
    ~ReadFile();
    ReadFile(ReadFile&& other) noexcept;
    ReadFile& operator=(ReadFile&& other) noexcept;
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    [[nodiscard]] std::error_code open(const std::filesystem::path& file);
    void close();
    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
    [[nodiscard]] int64_t size() const { return size_; }

    // Reads up to buffer.size() bytes at offset (pread, retried on EINTR and short reads).
    // The number of bytes read (smaller only at end of file), or -1 with ec set.
    int64_t readAt(int64_t offset, std::span<std::byte> buffer, std::error_code& ec) const;

    // Sequential reading from the current position.
    [[nodiscard]] int64_t position() const { return position_; }
    void seek(int64_t offset) { position_ = offset; }
    int64_t read(std::span<std::byte> buffer, std::error_code& ec);

private:
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// Replaces file with data so that readers see either the old or the new content, never a part: writes a
// temporary file in the same folder, flushes it and renames it over the file. An existing file keeps its
// permission bits; a symbolic link is followed and its target replaced. When the folder cannot take a
// temporary file but the file itself is writable, the file is rewritten in place instead.
[[nodiscard]] std::error_code writeFileAtomically(const std::filesystem::path& file, std::string_view data);

// The allocation granularity for aligned staging memory: the page size, at least 64 KiB.
std::size_t allocationGranularity();

} // namespace tqx::platform
