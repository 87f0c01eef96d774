// Register-file I2C devices with auto-increment.
#include "i2c_bus.h"

namespace tqx::boardsim {

// Any register width other than 2 is treated as 1. The register file starts as 256 or 65536 zero
// bytes.
I2cDevice::I2cDevice(int registerBytes)
    : registerBytes_(registerBytes == 2 ? 2 : 1), memory_(registerBytes_ == 2 ? 65536 : 256, 0)
{
}

// The first registerBytes bytes form the register number, high byte first and reduced modulo the
// file size; the remaining bytes are stored from there. On a 2-byte device, {0x01, 0x02, 0xAA}
// stores 0xAA at 0x0102 and leaves the pointer at 0x0103. An empty write leaves the pointer
// unchanged.
void I2cDevice::write(std::span<const uint8_t> bytes)
{
    // Fewer register bytes than the device uses set the pointer from what arrived.
    std::size_t i = 0;
    if (!bytes.empty()) {
        uint32_t reg = 0;
        for (; i < bytes.size() && i < static_cast<std::size_t>(registerBytes_); ++i)
            reg = (reg << 8) | bytes[i];
        pointer_ = reg % memory_.size();
    }
    for (; i < bytes.size(); ++i) {
        memory_[pointer_] = bytes[i];
        pointer_ = static_cast<uint32_t>((pointer_ + 1) % memory_.size());
    }
}

void I2cDevice::read(std::span<uint8_t> out)
{
    for (auto& b : out) {
        b = memory_[pointer_];
        pointer_ = static_cast<uint32_t>((pointer_ + 1) % memory_.size());
    }
}

// Reads with wrap-around but does not move the pointer.
std::vector<uint8_t> I2cDevice::peek(uint32_t reg, std::size_t n) const
{
    std::vector<uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = memory_[(reg + i) % memory_.size()];
    return out;
}

// Addresses are masked to 7 bits. A later entry for the same address replaces an earlier one.
I2cBus::I2cBus(const std::vector<I2cDeviceConfig>& devices)
{
    for (const auto& d : devices)
        devices_.insert_or_assign(static_cast<uint8_t>(d.address & 0x7F), I2cDevice(d.registerBytes));
}

I2cDevice* I2cBus::device(uint8_t address)
{
    auto it = devices_.find(static_cast<uint8_t>(address & 0x7F));
    return it == devices_.end() ? nullptr : &it->second;
}

} // namespace tqx::boardsim
