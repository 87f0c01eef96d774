// Simulated devices on the board's I2C bus.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "boardsim/board_config.h"

namespace tqx::boardsim {

// A register-file device with 1- or 2-byte register numbers (256 or 65536 bytes) and an
// auto-incrementing register pointer, like a sensor bridge or a serial EEPROM: a write transaction
// starts with the register number (high byte first) followed by data, a read transaction reads
// from the pointer. Not thread-safe; the board's lock guards it.
class I2cDevice {
public:
    explicit I2cDevice(int registerBytes);

    [[nodiscard]] int registerBytes() const { return registerBytes_; }
    void write(std::span<const uint8_t> bytes); // register number, then data
    void read(std::span<uint8_t> out);          // from the pointer
    [[nodiscard]] std::vector<uint8_t> peek(uint32_t reg, std::size_t n) const;

private:
    int registerBytes_;
    std::vector<uint8_t> memory_;
    uint32_t pointer_ = 0;
};

class I2cBus {
public:
    explicit I2cBus(const std::vector<I2cDeviceConfig>& devices);

    // Null when no device answers the 7-bit address.
    I2cDevice* device(uint8_t address);

private:
    std::map<uint8_t, I2cDevice> devices_;
};

} // namespace tqx::boardsim
