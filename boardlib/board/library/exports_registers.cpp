// Exported register, burst and memory functions.
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/export_guard.h"
#include "board/library/library_state.h"
#include "board/library/register_io.h"

namespace {

using tqx::board::CUsbBulkDevice;
using tqx::board::EchoCheck;
using tqx::board::guarded;
using tqx::board::LibraryState;
using tqx::board::sChannel;

// Register and memory access for the exported API. Each function checks its size or count and
// pointer, then runs one transfer through registerIo with the shared word writer or reader.
// Register reads verify the echo, while ReadMem does not.
constexpr uint32_t kMaxWordCount = 0x4000000;

bool validSize(uint32_t size) {
    return size == 1 || size == 2 || size == 4;
}

bool validCount(uint32_t count) {
    return count >= 1 && count <= kMaxWordCount;
}

} // namespace

uint32_t TQXUSB30_WriteReg(uint32_t, uint32_t address, uint32_t size, uint32_t value) {
    return guarded([&] {
        if (!validSize(size))
            return kTQXParameterIncorrect;
        // The value is masked to the access size, and one full 32-bit word is still sent. For
        // example, size 2 with value 0x12345 sends 0x2345.
        const uint32_t word = size == 1 ? (value & 0xFF) : size == 2 ? (value & 0xFFFF) : value;
        return LibraryState::instance().registerIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            return tqx::board::writeRegisterWords(device, channel, address, {&word, 1});
        });
    });
}

uint32_t TQXUSB30_ReadReg(uint32_t, uint32_t address, uint32_t size, uint32_t* value) {
    return guarded([&] {
        if (!validSize(size) || value == nullptr)
            return kTQXParameterIncorrect;
        return LibraryState::instance().registerIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            // Size is only validated; one full 32-bit word is read into value.
            return tqx::board::readRegisterWords(device, channel, address, {value, 1}, EchoCheck::On);
        });
    });
}

uint32_t TQXUSB30_WriteReg_Burst(uint32_t, uint32_t address, uint32_t count, const uint32_t* values) {
    return guarded([&] {
        if (!validCount(count) || values == nullptr)
            return kTQXParameterIncorrect;
        return LibraryState::instance().registerIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            return tqx::board::writeRegisterWords(device, channel, address, {values, count});
        });
    });
}

uint32_t TQXUSB30_ReadReg_Burst(uint32_t, uint32_t address, uint32_t count, uint32_t* values) {
    return guarded([&] {
        if (!validCount(count) || values == nullptr)
            return kTQXParameterIncorrect;
        return LibraryState::instance().registerIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            return tqx::board::readRegisterWords(device, channel, address, {values, count}, EchoCheck::On);
        });
    });
}

uint32_t TQXUSB30_ReadMem(uint32_t, uint32_t address, uint32_t count, uint32_t* words) {
    return guarded([&] {
        if (!validCount(count) || words == nullptr)
            return kTQXParameterIncorrect;
        return LibraryState::instance().registerIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            return tqx::board::readRegisterWords(device, channel, address, {words, count}, EchoCheck::Off);
        });
    });
}

// The exported signature stands although nothing is written through the pointer.
// NOLINTNEXTLINE(readability-non-const-parameter)
uint32_t TQXUSB30_GpioAcc(uint32_t, uint32_t port, uint32_t pin, uint32_t* value) {
    // Checks that port is 0 or 1 and pin is 0-5, then reports success.
    if (port >= 2 || pin >= 6 || value == nullptr)
        return kTQXParameterIncorrect;
    return kTQXSuccess;
}
