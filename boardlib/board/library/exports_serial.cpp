// Exported serial-bus (I2C) functions: the short forms on one packet, the long forms for larger blocks.
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/acknowledged_write.h"
#include "board/library/board_wait.h"
#include "board/library/export_guard.h"
#include "board/library/library_state.h"
#include "board/log/diagnostic_log.h"
#include "board/protocol/serial_commands.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>
#include <vector>

namespace {

using tqx::board::CUsbBulkDevice;
using tqx::board::guarded;
using tqx::board::LibraryState;
using tqx::board::sChannel;
namespace wire = tqx::board::wire;

// Serial-bus transfers on the library's serial channel. The short forms build one packet that
// holds the command and its data, and exchange it for a status byte, plus the data for a read. At
// the length thresholds they hand over to the long forms. A long read fetches a padded answer and
// then drains a trailing packet; a long write sends the command and then the data and takes a
// status byte. Each failure is logged once with the command's first two bytes. The one-block forms
// then pause for a time taken from their option.
constexpr uint32_t kMaxLongLength = 0x10000;
// Reads switch to the long form at 256 bytes and writes at 255. A 255-byte read stays short,
// provided it fits the packet check.
constexpr uint32_t kLongReadFrom = 256;
constexpr uint32_t kLongWriteFrom = 255;

uint32_t statusResult(uint8_t status) {
    return status == 0 ? kTQXSuccess : TQXOsError(status);
}

// Logs a failed serial command once, with its code, address byte and data length.
uint32_t logged(uint32_t result, const char* operation, std::span<const uint8_t> command, std::size_t bytes) {
    // Reads command[0] and command[1], so each logged command must hold at least two bytes.
    if (result != kTQXSuccess)
        tqx::board::diag::logFailure(tqx::board::diag::Category::Protocol, result,
                                     "I2C %s, command 0x%02X, address byte 0x%02X, %zu data bytes", operation,
                                     command[0], command[1], bytes);
    return result;
}

void pauseAfterCommand(uint32_t option) {
    // The low 15 bits count 10 ms ticks. For example, option 0x8003 pauses 30 ms, and bit 15 and
    // above are ignored.
    if (const uint32_t ticks = option & 0x7FFF; ticks != 0)
        tqx::board::boardSleep(std::chrono::milliseconds(10) * ticks);
}

// Sends a short command and reads the status byte followed by `data`.
uint32_t shortRead(std::span<const uint8_t> command, std::span<uint8_t> data) {
    const uint32_t result =
        LibraryState::instance().serialIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            // The answer holds a status byte followed by the data. data is written only when the
            // exchange succeeds and the status is 0.
            std::vector<uint8_t> answer(data.size() + 1);
            if (const uint32_t r = device.exchange(channel, {command}, {std::span<uint8_t>(answer)});
                r != kTQXSuccess)
                return r;
            if (answer[0] != 0)
                return statusResult(answer[0]);
            std::copy(answer.begin() + 1, answer.end(), data.begin());
            return kTQXSuccess;
        });
    return logged(result, "read", command, data.size());
}

// Sends a short command and reads its status byte.
uint32_t shortWrite(std::span<const uint8_t> command, std::size_t dataBytes) {
    const uint32_t result =
        LibraryState::instance().serialIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            uint8_t status = 0;
            if (const uint32_t r = device.exchange(channel, {command}, {std::span<uint8_t>(&status, 1)});
                r != kTQXSuccess)
                return r;
            return statusResult(status);
        });
    return logged(result, "write", command, dataBytes);
}

// Limits of the short forms: the command must fit the serial pipe's packet, the address 7 bits.
template <class Pick> bool fitsShortForm(uint32_t slave, uint32_t length, Pick pipe) {
    uint32_t maxPacket = 0;
    // serialIo is used only to reach the channel; its result is ignored, and maxPacket stays 0
    // unless the callback runs.
    LibraryState::instance().serialIo([&](CUsbBulkDevice&, const sChannel& channel) {
        maxPacket = pipe(channel).maxPacketSize;
        return kTQXSuccess;
    });
    // The data length alone is compared with the pipe's maximum packet size.
    return slave < 128 && length <= maxPacket;
}

} // namespace

uint32_t TQXUSB30_I2CBlockReadLong(uint32_t slave, uint32_t registerNumber, uint32_t length, uint8_t* data,
                                   uint32_t registerWidth) {
    return guarded([&] {
        LibraryState& state = LibraryState::instance();
        if (!state.hasTransport())
            return kTQXUnopened;
        // data is required even for a zero length, and the length may be at most 0x10000.
        if (data == nullptr || length > kMaxLongLength)
            return kTQXParameterIncorrect;
        const auto wireCommand = wire::makeI2cLong(wire::kI2cLongRead, slave, registerNumber,
                                                   registerWidth != 0, wire::longReadWireLength(length));
        const uint32_t result = state.serialIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            // The answer is sized by the wire length, and only its first length bytes reach data.
            std::vector<uint8_t> answer(wire::longReadWireLength(length));
            const uint32_t readResult = device.exchange(channel, {std::span<const uint8_t>(wireCommand)},
                                                        {std::span<uint8_t>(answer)});
            if (readResult == kTQXSuccess)
                std::copy_n(answer.begin(), length, data);
            // The board ends the answer with one more packet of up to 1024 bytes: read and drop it always.
            std::vector<uint8_t> trailing(wire::kTrailingPacketSize);
            std::size_t received = 0;
            const uint32_t trailingResult = device.receive(channel, trailing, received);
            // A read failure is returned first; otherwise the trailing packet's result is
            // returned.
            return readResult != kTQXSuccess ? readResult : trailingResult;
        });
        return logged(result, "long read", wireCommand, length);
    });
}

uint32_t TQXUSB30_I2CBlockWriteLong(uint32_t slave, uint32_t registerNumber, uint32_t length,
                                    const uint8_t* data, uint32_t registerWidth) {
    return guarded([&] {
        LibraryState& state = LibraryState::instance();
        if (!state.hasTransport())
            return kTQXUnopened;
        // A null pointer is accepted only with a zero length.
        if (length > kMaxLongLength || (data == nullptr && length != 0))
            return kTQXParameterIncorrect;
        const auto command =
            wire::makeI2cLong(wire::kI2cLongWrite, slave, registerNumber, registerWidth != 0, length);
        const uint32_t result = state.serialIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            uint8_t status = 0;
            if (const uint32_t r = writeCommandThenData(device, channel, command, {data, length}, status);
                r != kTQXSuccess)
                return r;
            return statusResult(status);
        });
        return logged(result, "long write", command, length);
    });
}

uint32_t TQXUSB30_I2CBlockRead(uint32_t slave, uint32_t registerNumber, uint32_t length, uint8_t* data,
                               uint32_t registerWidth) {
    return guarded([&] {
        if (!LibraryState::instance().hasTransport())
            return kTQXUnopened;
        // Long lengths are handed over before the short-form checks run, so the 7-bit address
        // limit applies only below 256.
        if (length >= kLongReadFrom)
            return TQXUSB30_I2CBlockReadLong(slave, registerNumber, length, data, registerWidth);
        if (data == nullptr || !fitsShortForm(slave, length, [](const sChannel& c) { return c.in; }))
            return kTQXParameterIncorrect;
        // Both casts keep their value here: length is below 256 and slave below 128.
        const auto command = wire::makeI2cBlockRead(static_cast<uint8_t>(slave), registerNumber,
                                                    registerWidth != 0, static_cast<uint8_t>(length));
        return shortRead(command, {data, length});
    });
}

uint32_t TQXUSB30_I2CBlockWrite(uint32_t slave, uint32_t registerNumber, uint32_t length, const uint8_t* data,
                                uint32_t registerWidth) {
    return guarded([&] {
        if (!LibraryState::instance().hasTransport())
            return kTQXUnopened;
        if (length >= kLongWriteFrom)
            return TQXUSB30_I2CBlockWriteLong(slave, registerNumber, length, data, registerWidth);
        if ((data == nullptr && length != 0) ||
            !fitsShortForm(slave, length, [](const sChannel& c) { return c.out; }))
            return kTQXParameterIncorrect;
        const auto command = wire::makeI2cBlockWrite(static_cast<uint8_t>(slave), registerNumber,
                                                     registerWidth != 0, {data, length});
        return shortWrite(command, length);
    });
}

uint32_t TQXUSB30_I2COneBlockRead(uint32_t slave, uint32_t length, uint32_t option, uint8_t* data) {
    return guarded([&] {
        if (!LibraryState::instance().hasTransport())
            return kTQXUnopened;
        uint32_t result = kTQXSuccess;
        if (length >= kLongReadFrom) {
            // The long path sets bit 7 of the slave byte and uses register 0 with a narrow
            // register width.
            result = TQXUSB30_I2CBlockReadLong(slave | 0x80, 0, length, data, 0);
        } else {
            if (data == nullptr || !fitsShortForm(slave, length, [](const sChannel& c) { return c.in; }))
                return kTQXParameterIncorrect;
            const auto command =
                wire::makeI2cOneBlockRead(static_cast<uint8_t>(slave), option, static_cast<uint8_t>(length));
            result = shortRead(command, {data, length});
        }
        // The pause follows a failed command as well as a successful one.
        pauseAfterCommand(option);
        return result;
    });
}

uint32_t TQXUSB30_I2COneBlockWrite(uint32_t slave, uint32_t length, int32_t option, const uint8_t* data) {
    return guarded([&] {
        if (!LibraryState::instance().hasTransport())
            return kTQXUnopened;
        const auto optionBits = static_cast<uint32_t>(option);
        uint32_t result = kTQXSuccess;
        // The long path starts at 256 bytes. data[0] becomes the register number and the remaining
        // length - 1 bytes are written; for example, length 300 writes 299 bytes from data + 1.
        // Option bit 31 sets bit 7 of the slave byte.
        if (length >= kLongReadFrom) {
            if (data == nullptr)
                return kTQXParameterIncorrect;
            const uint32_t target = (optionBits & 0x80000000u) != 0 ? (slave | 0x80) : slave;
            result = TQXUSB30_I2CBlockWriteLong(target, data[0], length - 1, data + 1, 0);
        } else {
            if ((data == nullptr && length != 0) ||
                !fitsShortForm(slave, length, [](const sChannel& c) { return c.out; }))
                return kTQXParameterIncorrect;
            const auto command =
                wire::makeI2cOneBlockWrite(static_cast<uint8_t>(slave), optionBits, {data, length});
            result = shortWrite(command, length);
        }
        // The pause follows a failed command as well as a successful one.
        pauseAfterCommand(optionBits);
        return result;
    });
}
