// The libusb-1.0 backend: boards on the machine's USB buses, matched by vendor:product pairs.
#pragma once

#include "board/usb/usb_driver.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tqx::board {

struct UsbId {
    uint16_t vendor = 0;
    uint16_t product = 0;
    bool operator==(const UsbId&) const = default;
};

// The pairs matched when TQX_USB_IDS is not set: the USB controller's (FX3) stock ids.
inline constexpr std::string_view kDefaultUsbIds = "04b4:00f0,04b4:00f1";

// Parses "vvvv:pppp[,vvvv:pppp...]" (hexadecimal, separated by commas, spaces or semicolons).
// Nothing when any entry is malformed.
std::optional<std::vector<UsbId>> parseUsbIds(std::string_view text);

// The list from TQX_USB_IDS, or the default when it is unset or malformed.
std::vector<UsbId> configuredUsbIds();

// The maximum transfer size reported for every pipe in the pipe list (libusb itself has none).
inline constexpr uint32_t kLibusbMaxTransferSize = 0x400000;

// Milliseconds one bulk request may take before it fails with ETIMEDOUT: TQX_USB_TIMEOUT_MS,
// default 60000; 0 waits for ever.
unsigned int configuredUsbTimeoutMs();

// Member index = position among the matching devices, sorted by bus number and port path.
// A machine without USB access (no usbfs, no libusb context) has no boards.
class LibusbDriver final : public UsbDriver {
public:
    explicit LibusbDriver(std::vector<UsbId> ids);
    ~LibusbDriver() override;
    LibusbDriver(const LibusbDriver&) = delete;
    LibusbDriver& operator=(const LibusbDriver&) = delete;

    // Number of matching devices now (a fresh device list).
    int deviceCount();

    bool isPresent(int memberIndex) override;
    int open(int memberIndex) override;
    void close() override;
    int readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) override;
    int bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) override;
    int bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::unique_ptr<LibusbDriver> makeLibusbDriver();

} // namespace tqx::board
