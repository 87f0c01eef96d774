// Memory and file byte sources.
#include "byte_source.h"

#include <tqx/platform/file_io.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>

namespace tqx::framesource {

// A memory read copies the smaller of buffer.size() and the bytes left after offset. For example,
// 10 bytes read at offset 8 into a 4-byte buffer copy 2. Any offset at or past the end gives 0.
int64_t MemoryByteSource::readAt(uint64_t offset, std::span<unsigned char> buffer) const {
    if (offset >= bytes_.size())
        return 0;
    std::size_t n = std::min<std::size_t>(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer.data(), bytes_.data() + offset, n);
    return static_cast<int64_t>(n);
}

int64_t FileByteSource::readAt(uint64_t offset, std::span<unsigned char> buffer) const {
    // An offset beyond int64_t cannot be passed to the file read, so it reads as past the end (0)
    // rather than as an error.
    if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return 0;
    std::error_code ec;
    int64_t n = file_.readAt(static_cast<int64_t>(offset), std::as_writable_bytes(buffer), ec);
    // Any error code gives -1, whatever count came back.
    return ec ? -1 : n;
}

} // namespace tqx::framesource
