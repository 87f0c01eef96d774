// The driver-level interface under the USB transport: enumerate, open, pipe list, bulk read and write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tqx::board {

// Size of the buffer for the pipe-list request, and the layout of the record written into it
// (little-endian): pipe count N (i32) at 0x10; pipe entry i at 0x18 + 24 * i with the maximum packet
// size (u16) at +0, the endpoint address (u8, bit 7 = IN) at +2, the maximum transfer size (u32) at +16.
inline constexpr std::size_t kPipeListBufferSize = 1024;
inline constexpr std::size_t kPipeCountOffset = 0x10;
inline constexpr std::size_t kPipeEntryOffset = 0x18;
inline constexpr std::size_t kPipeEntrySize = 24;

// One backend (libusb, simulator) or several combined. Errors are errno values (0 = success).
// A driver serves one opened device at a time; calls are serialised by the caller (one request in flight).
class UsbDriver {
public:
    UsbDriver() = default;
    virtual ~UsbDriver() = default;
    // A driver owns its open device; copies would close it twice.
    UsbDriver(const UsbDriver&) = delete;
    UsbDriver& operator=(const UsbDriver&) = delete;

    // Whether an interface with this member index (0..31) is present.
    virtual bool isPresent(int memberIndex) = 0;
    // Opens the interface; replaces a device opened before.
    virtual int open(int memberIndex) = 0;
    virtual void close() = 0;

    // Writes the pipe-list record into buffer; bytesReturned = bytes written.
    virtual int readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) = 0;
    // One bulk read request from the IN pipe with that index; transferred may be short.
    virtual int bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) = 0;
    // One bulk write request to the OUT pipe with that index.
    virtual int bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) = 0;
};

} // namespace tqx::board
