// Positioned reading from a file or from memory, so that the parsers run the same on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tqx::platform {
class ReadFile;
}

namespace tqx::framesource {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Reads up to buffer.size() bytes at offset: the count read (smaller at the end, 0 past it), or -1
    // on an I/O error.
    virtual int64_t readAt(uint64_t offset, std::span<unsigned char> buffer) const = 0;
};

class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
    int64_t readAt(uint64_t offset, std::span<unsigned char> buffer) const override;

private:
    std::span<const unsigned char> bytes_;
};

// Reads through an open file; the size is the one given at attach time.
class FileByteSource final : public ByteSource {
public:
    FileByteSource(const tqx::platform::ReadFile& file, int64_t size) : file_(file), size_(size) {}
    int64_t size() const override { return size_; }
    int64_t readAt(uint64_t offset, std::span<unsigned char> buffer) const override;

private:
    const tqx::platform::ReadFile& file_;
    int64_t size_;
};

} // namespace tqx::framesource
