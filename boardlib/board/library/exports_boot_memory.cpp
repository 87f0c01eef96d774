// Exported boot-memory functions: FPGA image and USB controller firmware in the board's SPI memory.
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/acknowledged_write.h"
#include "board/library/export_guard.h"
#include "board/library/library_state.h"
#include "board/log/diagnostic_log.h"
#include "board/protocol/serial_commands.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

using tqx::board::ConnectionState;
using tqx::board::CUsbBulkDevice;
using tqx::board::guarded;
using tqx::board::LibraryState;
using tqx::board::sChannel;
namespace wire = tqx::board::wire;

// Writes and reads the board's SPI boot memory, which holds two fixed regions: the FPGA image from
// address 0 and the USB controller firmware from 0x100000. The two image updates check their input
// and then forward to the generic write. The two region reads forward to the generic read. Each
// path ends in one bootMemoryIo call on the LibraryState singleton. A failure is logged once, with
// the operation, address and length, and then returned.
constexpr uint32_t kFpgaImageAddress = 0x000000;
constexpr uint32_t kFirmwareImageAddress = 0x100000;

// Passes the result through unchanged; only a failure adds a log line.
uint32_t logged(uint32_t result, const char* operation, uint32_t address, uint32_t length) {
    if (result != kTQXSuccess)
        tqx::board::diag::logFailure(tqx::board::diag::Category::Protocol, result,
                                     "boot-memory %s at 0x%06X, %u bytes", operation, address, length);
    return result;
}

// An image needs a pointer and a length that is a multiple of 4: 1000 bytes pass and 1002 are
// refused. A zero length with a non-null pointer also passes.
bool validImage(const uint8_t* data, uint32_t length) {
    return data != nullptr && length % 4 == 0;
}

} // namespace

// The first argument is ignored. The command carries the address and length, and
// writeCommandThenData sends the data after it and yields the board's status byte. A nonzero
// status byte becomes a TQXOsError code.
uint32_t TQXUSB30_HMBSPIBootMemUpdate(uint32_t, uint32_t address, uint32_t length, const uint8_t* data) {
    return guarded([&] {
        LibraryState& state = LibraryState::instance();
        if (!state.hasTransport())
            return kTQXUnopened;
        // A null pointer is accepted only when the length is zero.
        if (data == nullptr && length != 0)
            return kTQXParameterIncorrect;
        const auto command = wire::makeBootMemoryCommand(wire::kBootMemoryWrite, address, length);
        const uint32_t result = state.bootMemoryIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            uint8_t status = 0;
            if (const uint32_t r = writeCommandThenData(device, channel, command, {data, length}, status);
                r != kTQXSuccess)
                return r;
            return status == 0 ? kTQXSuccess : TQXOsError(status);
        });
        return logged(result, "write", address, length);
    });
}

uint32_t TQXUSB30_HMBSPIBootMemRead(uint32_t, uint32_t address, uint32_t length, uint8_t* data) {
    return guarded([&] {
        LibraryState& state = LibraryState::instance();
        if (!state.hasTransport())
            return kTQXUnopened;
        if (data == nullptr && length != 0)
            return kTQXParameterIncorrect;
        const auto command = wire::makeBootMemoryCommand(wire::kBootMemoryRead, address, length);
        const uint32_t result = state.bootMemoryIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            // The answer lands in a scratch buffer and is copied to data only on success, so the
            // caller's buffer is untouched after a failed read.
            std::vector<uint8_t> answer(length);
            const uint32_t readResult =
                device.exchange(channel, {std::span<const uint8_t>(command)}, {std::span<uint8_t>(answer)});
            if (readResult == kTQXSuccess)
                std::copy(answer.begin(), answer.end(), data);
            // One more packet of up to 1024 bytes ends the answer: read and drop it always.
            std::vector<uint8_t> trailing(wire::kTrailingPacketSize);
            std::size_t received = 0;
            const uint32_t trailingResult = device.receive(channel, trailing, received);
            // A read failure is returned first; otherwise the trailing packet's result is
            // returned.
            return readResult != kTQXSuccess ? readResult : trailingResult;
        });
        return logged(result, "read", address, length);
    });
}

uint32_t TQXUSB30_FirmwareUpdate(uint32_t deviceId, const uint8_t* data, uint32_t length) {
    // The firmware update needs the Open state, while the FPGA update below needs only a
    // transport. The generic write then checks the transport once more.
    if (LibraryState::instance().state() != ConnectionState::Open)
        return kTQXUnopened;
    if (!validImage(data, length))
        return kTQXParameterIncorrect;
    return TQXUSB30_HMBSPIBootMemUpdate(deviceId, kFirmwareImageAddress, length, data);
}

uint32_t TQXUSB30_FpgaUpdate(uint32_t deviceId, const uint8_t* data, uint32_t length) {
    if (!LibraryState::instance().hasTransport())
        return kTQXUnopened;
    if (!validImage(data, length))
        return kTQXParameterIncorrect;
    return TQXUSB30_HMBSPIBootMemUpdate(deviceId, kFpgaImageAddress, length, data);
}

uint32_t TQXUSB30_HMBFX3BootMemRead(uint32_t deviceId, uint32_t length, uint8_t* data) {
    return TQXUSB30_HMBSPIBootMemRead(deviceId, kFirmwareImageAddress, length, data);
}

uint32_t TQXUSB30_HMBFPGABootMemRead(uint32_t deviceId, uint32_t length, uint8_t* data) {
    return TQXUSB30_HMBSPIBootMemRead(deviceId, kFpgaImageAddress, length, data);
}
