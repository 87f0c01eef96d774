// Paged frame memory with wrap-around addressing.
#include "frame_memory.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace tqx::boardsim {

// One empty page pointer per MiB; storage for a page is allocated only when it is first written.
FrameMemory::FrameMemory(unsigned sizeMiB) : pages_(sizeMiB) {}

// The address wraps modulo the memory size and the copy is split at page boundaries. On 128 MiB,
// 0x08000010 lands at 0x10, and a write running past the end continues at address 0.
void FrameMemory::write(uint32_t address, std::span<const uint8_t> bytes)
{
    const uint32_t size = sizeBytes();
    uint32_t at = address % size;
    while (!bytes.empty()) {
        const uint32_t page = at / kPageBytes;
        const uint32_t offset = at % kPageBytes;
        const std::size_t n = std::min<std::size_t>(bytes.size(), kPageBytes - offset);
        auto& p = pages_[page];
        if (!p) {
            p = std::make_unique<uint8_t[]>(kPageBytes); // value-initialised: zero
        }
        std::memcpy(p.get() + offset, bytes.data(), n);
        bytes = bytes.subspan(n);
        at = static_cast<uint32_t>((at + n) % size);
    }
}

// A never-written page reads as zeros and is not allocated by reading.
void FrameMemory::read(uint32_t address, std::span<uint8_t> out) const
{
    const uint32_t size = sizeBytes();
    uint32_t at = address % size;
    while (!out.empty()) {
        const uint32_t page = at / kPageBytes;
        const uint32_t offset = at % kPageBytes;
        const std::size_t n = std::min<std::size_t>(out.size(), kPageBytes - offset);
        if (const auto& p = pages_[page])
            std::memcpy(out.data(), p.get() + offset, n);
        else
            std::memset(out.data(), 0, n);
        out = out.subspan(n);
        at = static_cast<uint32_t>((at + n) % size);
    }
}

// Walks the memory like read. Unallocated pages are fed from one shared zero page, so the CRC
// equals that of zero-filled memory. A length above the memory size wraps and covers bytes again.
uint32_t FrameMemory::crc32(uint32_t address, uint32_t length) const
{
    static const std::vector<uint8_t> zeros(kPageBytes, 0);
    const uint32_t size = sizeBytes();
    // crc32 with a null buffer returns zlib's initial value.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    uint32_t at = address % size;
    while (length > 0) {
        const uint32_t page = at / kPageBytes;
        const uint32_t offset = at % kPageBytes;
        const uint32_t n = std::min(length, kPageBytes - offset);
        const uint8_t* src = pages_[page] ? pages_[page].get() + offset : zeros.data();
        crc = ::crc32(crc, src, n);
        length -= n;
        at = (at + n) % size;
    }
    return static_cast<uint32_t>(crc);
}

} // namespace tqx::boardsim
