// Serial-channel (I2C) commands and the boot-memory commands: byte strings with big-endian numbers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tqx::board::wire {

inline constexpr uint8_t kI2cRead8 = 0x00;
inline constexpr uint8_t kI2cWrite = 0x01;
inline constexpr uint8_t kI2cRead16 = 0x02;
inline constexpr uint8_t kI2cLongRead = 0x14;
inline constexpr uint8_t kI2cLongWrite = 0x15;
inline constexpr uint8_t kBootMemoryWrite = 0x05;
inline constexpr uint8_t kBootMemoryRead = 0x06;
inline constexpr uint8_t kBootMemorySelector = 0xE7;

// The trailing packet read (and dropped) after a long read or a boot-memory read.
inline constexpr std::size_t kTrailingPacketSize = 1024;

// Block read with an 8-bit (code 0x00) or 16-bit (code 0x02) register number.
std::vector<uint8_t> makeI2cBlockRead(uint8_t slave, uint32_t registerNumber, bool register16,
                                      uint8_t length);
// One-block read (code 0x00 with the R bit): flag = 1 unless bit 31 of the option word is set.
std::array<uint8_t, 4> makeI2cOneBlockRead(uint8_t slave, uint32_t option, uint8_t length);
// Block write: 0x01, slave << 1, the register number (1 or 2 bytes, high first), the data.
std::vector<uint8_t> makeI2cBlockWrite(uint8_t slave, uint32_t registerNumber, bool register16,
                                       std::span<const uint8_t> data);
// One-block write: 0x01, (slave << 1) | R with R = option bit 31, the data.
std::vector<uint8_t> makeI2cOneBlockWrite(uint8_t slave, uint32_t option, std::span<const uint8_t> data);

// The 8-byte long forms: code, address byte ((slave << 1) | bit 7 of the slave argument), 16-bit flag,
// register high and low, length as 24 bits.
std::array<uint8_t, 8> makeI2cLong(uint8_t code, uint32_t slaveArgument, uint32_t registerNumber,
                                   bool register16, uint32_t length);
// The length a long read asks the board for: 512 is sent as 513, 1024 as 1025.
uint32_t longReadWireLength(uint32_t length);

// Boot-memory command: code, 0xE7, address and length as 24 bits each.
std::array<uint8_t, 8> makeBootMemoryCommand(uint8_t code, uint32_t address, uint32_t length);

} // namespace tqx::board::wire
