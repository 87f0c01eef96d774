// The USB transport: opens one board through a UsbDriver, finds its pipes and moves buffers over them.
#pragma once

#include "board/usb/usb_driver.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace tqx::board {

// What the library keeps of one pipe.
struct sPipeInfo {
    int32_t pipeIndex = -1;
    uint32_t maxPacketSize = 0;
    uint32_t maxTransferSize = 0;
    uint8_t endpointAddress = 0; // for the diagnostic log
};

// A pair of pipes: OUT (host to board) first, IN second.
struct sChannel {
    sPipeInfo out;
    sPipeInfo in;
};

// Largest single write request handed to the driver.
inline constexpr std::size_t kMaxWriteRequest = 0x2000000;
// Reads ask for the IN pipe's maximum transfer size less this many bytes per request.
inline constexpr uint32_t kReadRequestReserve = 2048;

// One per library state. Results are library result codes (1 = success, 0xE0000000 | errno for a
// failed transfer). Only one request is in flight at a time: callers serialise (see the library's I/O lock).
class CUsbBulkDevice {
public:
    explicit CUsbBulkDevice(std::unique_ptr<UsbDriver> driver);
    ~CUsbBulkDevice();
    CUsbBulkDevice(const CUsbBulkDevice&) = delete;
    CUsbBulkDevice& operator=(const CUsbBulkDevice&) = delete;

    // Whether an interface with that member index is present (used by the enumeration).
    bool isPresent(int memberIndex);
    // Opens the interface with that member index (replacing an earlier one): true or false.
    bool openDevice(int memberIndex);
    // Releases the opened device, if any.
    void closeDevice();

    // Looks the endpoint up in the driver's pipe list: 1 and the pipe, 0xE0000000 | errno when the
    // request fails, 0xF1000F01 when no entry has that endpoint.
    uint32_t findPipe(uint8_t endpointAddress, sPipeInfo& pipe);

    // Sends the whole buffer in requests of up to 32 MiB.
    uint32_t writePipe(const sPipeInfo& pipe, std::span<const uint8_t> bytes);
    // Fills the buffer in requests of (max transfer size - 2048); a short transfer ends early and
    // `received` tells how much arrived. A read of exactly one maximum packet that arrives whole is
    // followed by drain reads up to the board's terminating packet.
    uint32_t readPipe(const sPipeInfo& pipe, std::span<uint8_t> bytes, std::size_t& received);

    // Writes first, then second if not empty.
    uint32_t send(const sChannel& channel, std::span<const uint8_t> first,
                  std::span<const uint8_t> second = {});
    // Writes the write buffers in order, then reads the read buffers in order; the first failure ends it.
    // A read buffer that is not filled completely fails with 0xE0000000 | EPROTO.
    uint32_t exchange(const sChannel& channel, std::initializer_list<std::span<const uint8_t>> writes,
                      std::initializer_list<std::span<uint8_t>> reads);
    // One readPipe on the IN pipe.
    uint32_t receive(const sChannel& channel, std::span<uint8_t> bytes, std::size_t& received);

    // errno of the last failing call (also of failures that were then tolerated).
    [[nodiscard]] int lastError() const { return lastError_; }
    [[nodiscard]] std::size_t bytesReturned() const { return bytesReturned_; }

private:
    uint32_t fail(int error);

    std::unique_ptr<UsbDriver> driver_;
    bool deviceOpen_ = false;
    std::size_t bytesReturned_ = 0;
    int lastError_ = 0;
};

} // namespace tqx::board
