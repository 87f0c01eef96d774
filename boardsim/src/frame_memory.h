// The board's frame memory: 128 or 256 MiB, allocated in 1 MiB pages on first write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tqx::boardsim {

// Addresses wrap at the memory size (the upper address lines are not connected).
// Pages never written read as zero. Not thread-safe; the board's lock guards it.
class FrameMemory {
public:
    static constexpr uint32_t kPageBytes = 1u << 20;

    explicit FrameMemory(unsigned sizeMiB);

    [[nodiscard]] uint32_t sizeBytes() const { return static_cast<uint32_t>(pages_.size()) * kPageBytes; }
    void write(uint32_t address, std::span<const uint8_t> bytes);
    void read(uint32_t address, std::span<uint8_t> out) const;
    // CRC-32 (zlib polynomial) of length bytes from address.
    [[nodiscard]] uint32_t crc32(uint32_t address, uint32_t length) const;

private:
    std::vector<std::unique_ptr<uint8_t[]>> pages_;
};

} // namespace tqx::boardsim
