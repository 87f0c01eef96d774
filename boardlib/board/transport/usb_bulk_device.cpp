// Transfer algorithms above the driver: chunked writes and reads, zero-length-packet drain, pipe lookup.
#include "board/transport/usb_bulk_device.h"

#include "TQX09USB30/TQXResultCodes.h"
#include "board/log/diagnostic_log.h"
#include "board/usb/pipe_list.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tqx::board {

namespace {
using diag::Category;
} // namespace

// The driver may be null. In that case isPresent reports false and openDevice fails with ENODEV.
CUsbBulkDevice::CUsbBulkDevice(std::unique_ptr<UsbDriver> driver) : driver_(std::move(driver)) {}

// Closing here releases the open handle while driver_ still exists, because members are destroyed
// only after this body runs.
CUsbBulkDevice::~CUsbBulkDevice() {
    closeDevice();
}

// The errno is recorded for lastError(), and the returned value is the library result code built
// from it.
uint32_t CUsbBulkDevice::fail(int error) {
    lastError_ = error;
    return TQXOsError(error);
}

bool CUsbBulkDevice::isPresent(int memberIndex) {
    return driver_ != nullptr && driver_->isPresent(memberIndex);
}

// Any earlier device is closed first, so after a failed open deviceOpen_ is false and no old
// handle remains.
bool CUsbBulkDevice::openDevice(int memberIndex) {
    if (driver_ == nullptr) {
        lastError_ = ENODEV;
        return false;
    }
    closeDevice();
    if (const int error = driver_->open(memberIndex); error != 0) {
        lastError_ = error;
        diag::logFailure(Category::Transport, TQXOsError(error), "open of member index %d", memberIndex);
        return false;
    }
    deviceOpen_ = true;
    return true;
}

// Calling this again does nothing, because deviceOpen_ is already false.
void CUsbBulkDevice::closeDevice() {
    if (deviceOpen_ && driver_ != nullptr)
        driver_->close();
    deviceOpen_ = false;
}

// Without an open device the driver is not called and the lookup fails as ENODEV. The reported
// length is clipped to the buffer before parsing, so a driver that claims more than the buffer
// holds cannot make the parser read past it. pipe is written only on success.
uint32_t CUsbBulkDevice::findPipe(uint8_t endpointAddress, sPipeInfo& pipe) {
    std::array<uint8_t, kPipeListBufferSize> record{};
    std::size_t returned = 0;
    const int error = deviceOpen_ ? driver_->readPipeList(record, returned) : ENODEV;
    if (error != 0) {
        diag::logFailure(Category::Transport, TQXOsError(error), "pipe list request for endpoint 0x%02X",
                         endpointAddress);
        return fail(error);
    }
    bytesReturned_ = returned;
    const auto found = findPipeInList(
        std::span<const uint8_t>(record).first(std::min(returned, record.size())), endpointAddress);
    if (!found) {
        diag::logFailure(Category::Transport, kTQXInternalError,
                         "pipe list of %zu bytes has no endpoint 0x%02X", returned, endpointAddress);
        return kTQXInternalError;
    }
    pipe.pipeIndex = found->pipeIndex;
    pipe.maxPacketSize = found->pipe.maxPacketSize;
    pipe.maxTransferSize = found->pipe.maxTransferSize;
    pipe.endpointAddress = endpointAddress;
    return kTQXSuccess;
}

// An empty buffer succeeds without any request. For example, 80 MiB is sent as 32, 32 and 16 MiB.
// A transfer that comes up short with no driver error is failed with the errno last recorded, or
// EIO if none has been.
uint32_t CUsbBulkDevice::writePipe(const sPipeInfo& pipe, std::span<const uint8_t> bytes) {
    const std::size_t total = bytes.size();
    while (!bytes.empty()) {
        const std::size_t chunk = std::min(bytes.size(), kMaxWriteRequest);
        std::size_t transferred = 0;
        int error = deviceOpen_ ? driver_->bulkWrite(static_cast<uint32_t>(pipe.pipeIndex),
                                                     bytes.first(chunk), transferred)
                                : ENODEV;
        bytesReturned_ = transferred;
        if (error == 0 && transferred != chunk)
            error = lastError_ != 0 ? lastError_ : EIO;
        if (error != 0) {
            diag::logFailure(
                Category::Transport, TQXOsError(error),
                "bulk write to endpoint 0x%02X, request of %zu bytes took %zu (%zu of %zu sent before)",
                pipe.endpointAddress, chunk, transferred, total - bytes.size(), total);
            return fail(error);
        }
        bytes = bytes.subspan(chunk);
    }
    return kTQXSuccess;
}

// received is zeroed first, so the caller sees 0 after any early failure.
uint32_t CUsbBulkDevice::readPipe(const sPipeInfo& pipe, std::span<uint8_t> bytes, std::size_t& received) {
    received = 0;
    if (bytes.empty())
        return kTQXSuccess;
    if (!deviceOpen_) {
        diag::logFailure(Category::Transport, TQXOsError(ENODEV),
                         "bulk read from endpoint 0x%02X, %zu bytes: no device open", pipe.endpointAddress,
                         bytes.size());
        return fail(ENODEV);
    }
    // Compared unsigned as the driver reports it; a pipe too small for the reserve reads whole buffers,
    // and one whose size equals the reserve reads one packet per request (never a request of 0 bytes).
    std::size_t perRequest = static_cast<uint32_t>(pipe.maxTransferSize - kReadRequestReserve);
    if (perRequest == 0)
        perRequest = pipe.maxPacketSize != 0 ? pipe.maxPacketSize : bytes.size();

    // For example, a maximum transfer size of 65536 gives requests of 63488 bytes.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min(bytes.size() - done, perRequest);
        std::size_t count = 0;
        const int error =
            driver_->bulkRead(static_cast<uint32_t>(pipe.pipeIndex), bytes.subspan(done, chunk), count);
        bytesReturned_ = count;
        if (error != 0) {
            diag::logFailure(
                Category::Transport, TQXOsError(error),
                "bulk read from endpoint 0x%02X, request of %zu bytes (%zu of %zu received before)",
                pipe.endpointAddress, chunk, done, bytes.size());
            return fail(error);
        }
        // The min keeps a count above the request from overrunning. A short chunk ends the loop
        // and leaves the rest of the buffer untouched.
        done += std::min(count, chunk);
        if (count != chunk)
            break;
    }
    received = done;

    // The board ends an answer of exactly one maximum packet with a zero-length (or another short)
    // packet; it is read and dropped here so the next answer starts clean. Longer answers carry no such
    // end (the host always asks for their exact length), even when their last piece is one packet.
    if (bytes.size() == pipe.maxPacketSize && done == bytes.size()) {
        // Each drain read asks for one packet. Draining stops at the first shorter read, a
        // zero-length one included, or at an error, which is recorded but still ends in success.
        std::vector<uint8_t> scratch(pipe.maxPacketSize);
        for (;;) {
            std::size_t count = 0;
            const int error = driver_->bulkRead(static_cast<uint32_t>(pipe.pipeIndex), scratch, count);
            if (error != 0) {
                lastError_ = error;
                diag::log(Category::Transport, diag::Level::Warning,
                          "drain read after a one-packet answer on endpoint 0x%02X failed: %s (tolerated)",
                          pipe.endpointAddress, std::strerror(error));
                break;
            }
            // A full packet means the terminating packet has not yet arrived, so reading
            // continues.
            if (count != scratch.size())
                break;
        }
    }
    return kTQXSuccess;
}

// The second buffer is written only after the first has gone out completely.
uint32_t CUsbBulkDevice::send(const sChannel& channel, std::span<const uint8_t> first,
                              std::span<const uint8_t> second) {
    if (const uint32_t result = writePipe(channel.out, first); result != kTQXSuccess)
        return result;
    if (!second.empty())
        return writePipe(channel.out, second);
    return kTQXSuccess;
}

// All writes finish before any read starts, and a failed write means nothing is read.
uint32_t CUsbBulkDevice::exchange(const sChannel& channel,
                                  std::initializer_list<std::span<const uint8_t>> writes,
                                  std::initializer_list<std::span<uint8_t>> reads) {
    for (const auto& buffer : writes) {
        if (const uint32_t result = writePipe(channel.out, buffer); result != kTQXSuccess)
            return result;
    }
    for (const auto& buffer : reads) {
        std::size_t received = 0;
        if (const uint32_t result = readPipe(channel.in, buffer, received); result != kTQXSuccess)
            return result;
        // readPipe reports a short transfer as success, so this check is what turns a partial
        // answer into an error.
        if (received != buffer.size()) {
            diag::logFailure(Category::Transport, TQXOsError(EPROTO),
                             "short answer on endpoint 0x%02X: %zu of %zu bytes", channel.in.endpointAddress,
                             received, buffer.size());
            return fail(EPROTO);
        }
    }
    return kTQXSuccess;
}

// Unlike exchange, this accepts a short answer; the caller must check received.
uint32_t CUsbBulkDevice::receive(const sChannel& channel, std::span<uint8_t> bytes, std::size_t& received) {
    return readPipe(channel.in, bytes, received);
}

} // namespace tqx::board
