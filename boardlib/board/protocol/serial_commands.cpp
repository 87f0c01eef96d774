// Building the serial-channel and boot-memory command bytes.
#include "board/protocol/serial_commands.h"

#include "board/protocol/wire.h"

namespace tqx::board::wire {

namespace {

// The shift happens in int and the cast keeps only 8 bits, so bit 7 of slave is lost. For example,
// slave 0x50 gives 0xA0 for a write and 0xA1 for a read.
uint8_t addressByte(uint8_t slave, bool read) {
    return static_cast<uint8_t>((slave << 1) | (read ? 1 : 0));
}

} // namespace

// Both forms carry the write address byte with the R bit clear. For example, slave 0x50, register
// 0x1234, 16-bit, length 4 gives {0x02, 0xA0, 0x12, 0x34, 0x04}.
std::vector<uint8_t> makeI2cBlockRead(uint8_t slave, uint32_t registerNumber, bool register16,
                                      uint8_t length) {
    if (register16)
        return {kI2cRead16, addressByte(slave, false), static_cast<uint8_t>(registerNumber >> 8),
                static_cast<uint8_t>(registerNumber), length};
    return {kI2cRead8, addressByte(slave, false), static_cast<uint8_t>(registerNumber), length};
}

std::array<uint8_t, 4> makeI2cOneBlockRead(uint8_t slave, uint32_t option, uint8_t length) {
    const uint8_t flag = (option & 0x80000000u) == 0 ? 1 : 0;
    return {kI2cRead8, addressByte(slave, true), flag, length};
}

// With an 8-bit register number only its low byte is sent, and any higher bits are dropped.
std::vector<uint8_t> makeI2cBlockWrite(uint8_t slave, uint32_t registerNumber, bool register16,
                                       std::span<const uint8_t> data) {
    std::vector<uint8_t> command{kI2cWrite, addressByte(slave, false)};
    if (register16)
        command.push_back(static_cast<uint8_t>(registerNumber >> 8));
    command.push_back(static_cast<uint8_t>(registerNumber));
    command.insert(command.end(), data.begin(), data.end());
    return command;
}

// No register number is sent; the data follow the address byte directly.
std::vector<uint8_t> makeI2cOneBlockWrite(uint8_t slave, uint32_t option, std::span<const uint8_t> data) {
    std::vector<uint8_t> command{kI2cWrite, addressByte(slave, (option & 0x80000000u) != 0)};
    command.insert(command.end(), data.begin(), data.end());
    return command;
}

// Only five bytes are given in the initializer, so the rest start at zero before the 24-bit length
// fills bytes 5 to 7. For example, a slave argument of 0xD0 gives address byte 0xA1.
std::array<uint8_t, 8> makeI2cLong(uint8_t code, uint32_t slaveArgument, uint32_t registerNumber,
                                   bool register16, uint32_t length) {
    std::array<uint8_t, 8> command{
        code, addressByte(static_cast<uint8_t>(slaveArgument & 0x7F), (slaveArgument & 0x80) != 0),
        static_cast<uint8_t>(register16 ? 1 : 0), static_cast<uint8_t>(registerNumber >> 8),
        static_cast<uint8_t>(registerNumber)};
    putU24be(command, 5, length);
    return command;
}

// Only exactly 512 and 1024 are changed; for example, 511 and 513 pass through as they are.
uint32_t longReadWireLength(uint32_t length) {
    if (length == 512 || length == 1024)
        return length + 1;
    return length;
}

// The address and the length each keep only their low 24 bits.
std::array<uint8_t, 8> makeBootMemoryCommand(uint8_t code, uint32_t address, uint32_t length) {
    std::array<uint8_t, 8> command{code, kBootMemorySelector};
    putU24be(command, 2, address);
    putU24be(command, 5, length);
    return command;
}

} // namespace tqx::board::wire
