// libusb-1.0 backend: enumeration by vendor:product, interface claim, pipe list from endpoint descriptors.
#include "board/usb/libusb_driver.h"

#include "board/usb/pipe_list.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace tqx::board {

namespace {

// usbfs accounts the memory of all URBs in flight (16 MiB by default on many systems); writes go to
// libusb in pieces of this size so a 32 MiB request never trips that limit.
constexpr std::size_t kLibusbWritePiece = 0x400000;

// libusb reports failures as negative codes; each known code gets its errno counterpart, and any
// other code, including LIBUSB_ERROR_OTHER, becomes EIO.
int errnoFromLibusb(int error) {
    switch (error) {
    case LIBUSB_SUCCESS:
        return 0;
    case LIBUSB_ERROR_IO:
        return EIO;
    case LIBUSB_ERROR_INVALID_PARAM:
        return EINVAL;
    case LIBUSB_ERROR_ACCESS:
        return EACCES;
    case LIBUSB_ERROR_NO_DEVICE:
        return ENODEV;
    case LIBUSB_ERROR_NOT_FOUND:
        return ENOENT;
    case LIBUSB_ERROR_BUSY:
        return EBUSY;
    case LIBUSB_ERROR_TIMEOUT:
        return ETIMEDOUT;
    case LIBUSB_ERROR_OVERFLOW:
        return EOVERFLOW;
    case LIBUSB_ERROR_PIPE:
        return EPIPE;
    case LIBUSB_ERROR_INTERRUPTED:
        return EINTR;
    case LIBUSB_ERROR_NO_MEM:
        return ENOMEM;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return ENOSYS;
    default:
        return EIO;
    }
}

// Accepts one to four hex digits with no prefix or sign: "04b4" gives 0x04b4, while "0x4b4" stops
// at 'x' and fails the end check. Four digits cannot overflow uint16_t.
bool parseHex16(std::string_view text, uint16_t& value) {
    if (text.empty() || text.size() > 4)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Devices matching the id list, sorted by bus and port path; holds one reference to each.
class MatchingDevices {
public:
    // A null context (failed libusb_init) or a failed device list leaves the set empty.
    MatchingDevices(libusb_context* context, const std::vector<UsbId>& ids) {
        if (context == nullptr)
            return;
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(context, &list);
        if (count < 0)
            return;
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
                continue;
            const UsbId id{descriptor.idVendor, descriptor.idProduct};
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                devices_.push_back(libusb_ref_device(list[i]));
        }
        libusb_free_device_list(list, 1);
        // Sorting by location gives member indices that do not depend on libusb's list order, so
        // the same boards in the same ports get the same indices on each enumeration.
        std::sort(devices_.begin(), devices_.end(),
                  [](libusb_device* a, libusb_device* b) { return location(a) < location(b); });
    }
    ~MatchingDevices() {
        for (libusb_device* device : devices_)
            libusb_unref_device(device);
    }
    MatchingDevices(const MatchingDevices&) = delete;
    MatchingDevices& operator=(const MatchingDevices&) = delete;

    [[nodiscard]] const std::vector<libusb_device*>& devices() const { return devices_; }

private:
    // Key is the bus number followed by the port path, compared as byte sequences: bus 1 port 2
    // gives {1, 2}, bus 1 ports 1 then 4 give {1, 1, 4}, which sorts first. When
    // libusb_get_port_numbers fails (for example, more than 8 levels), the key is the bus alone.
    static std::vector<uint8_t> location(libusb_device* device) {
        std::array<uint8_t, 8> ports{};
        const int depth = libusb_get_port_numbers(device, ports.data(), static_cast<int>(ports.size()));
        std::vector<uint8_t> key{libusb_get_bus_number(device)};
        if (depth > 0)
            key.insert(key.end(), ports.begin(), ports.begin() + depth);
        return key;
    }

    std::vector<libusb_device*> devices_;
};

} // namespace

std::optional<std::vector<UsbId>> parseUsbIds(std::string_view text) {
    std::vector<UsbId> ids;
    std::size_t position = 0;
    while (position < text.size()) {
        // Any run of separators yields empty entries, which are skipped: "04b4:00f0, 04b4:00f1"
        // gives two ids.
        const std::size_t end = text.find_first_of(", ;", position);
        const std::string_view entry =
            text.substr(position, end == std::string_view::npos ? end : end - position);
        position = end == std::string_view::npos ? text.size() : end + 1;
        if (entry.empty())
            continue;
        const std::size_t colon = entry.find(':');
        UsbId id;
        if (colon == std::string_view::npos || !parseHex16(entry.substr(0, colon), id.vendor) ||
            !parseHex16(entry.substr(colon + 1), id.product))
            return std::nullopt;
        ids.push_back(id);
    }
    // Text made only of separators, or empty text, counts as malformed.
    if (ids.empty())
        return std::nullopt;
    return ids;
}

std::vector<UsbId> configuredUsbIds() {
    if (const char* text = std::getenv("TQX_USB_IDS"); text != nullptr) {
        if (auto ids = parseUsbIds(text))
            return *ids;
    }
    // The built-in default list parses, so the optional has a value here.
    return *parseUsbIds(kDefaultUsbIds);
}

unsigned int configuredUsbTimeoutMs() {
    constexpr unsigned int kDefaultTimeoutMs = 60000;
    const char* text = std::getenv("TQX_USB_TIMEOUT_MS");
    if (text == nullptr)
        return kDefaultTimeoutMs;
    unsigned int value = 0;
    const std::string_view view(text);
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole value must be decimal digits that fit an unsigned int; "", "-5" or "5s" fall back
    // to 60000. "0" is accepted.
    return ec == std::errc{} && end == view.data() + view.size() ? value : kDefaultTimeoutMs;
}

// State of one driver: the libusb context, the open handle with its claimed interface, and the
// pipe table built from that device's descriptors. The timeout is read from the environment once,
// when the driver is built.
struct LibusbDriver::Impl {
    std::vector<UsbId> ids;
    libusb_context* context = nullptr;
    libusb_device_handle* handle = nullptr;
    int claimedInterface = -1;
    std::vector<PipeDescriptor> pipes;
    unsigned int timeoutMs = configuredUsbTimeoutMs();

    // The interface that carries the board's bulk endpoints (0x81 or 0x84 IN).
    int findBoardInterface(libusb_device* device) {
        // Only alternate setting 0 of each interface is examined, and the first interface with a
        // matching endpoint wins. As a side effect, pipes is replaced by all endpoints of that
        // setting in descriptor order, so a pipe index is the endpoint's position there.
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS)
            return -1;
        int found = -1;
        for (int i = 0; i < config->bNumInterfaces && found < 0; ++i) {
            if (config->interface[i].num_altsetting < 1)
                continue;
            const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const uint8_t address = alt.endpoint[e].bEndpointAddress;
                if (address == 0x81 || address == 0x84) {
                    found = alt.bInterfaceNumber;
                    pipes.clear();
                    for (int p = 0; p < alt.bNumEndpoints; ++p)
                        pipes.push_back(
                            PipeDescriptor{alt.endpoint[p].bEndpointAddress,
                                           static_cast<uint16_t>(alt.endpoint[p].wMaxPacketSize & 0x7FF),
                                           kLibusbMaxTransferSize});
                    break;
                }
            }
        }
        libusb_free_config_descriptor(config);
        return found;
    }

    // Maps a pipe index to its endpoint, refusing an index out of range or a pipe of the wrong
    // direction. With pipes {0x01, 0x81}, index 1 for reading gives 0x81, and index 0 for reading
    // gives -1.
    [[nodiscard]] int endpointFor(uint32_t pipeIndex, bool in) const {
        if (pipeIndex >= pipes.size())
            return -1;
        const uint8_t address = pipes[pipeIndex].endpointAddress;
        if (((address & LIBUSB_ENDPOINT_IN) != 0) != in)
            return -1;
        return address;
    }
};

LibusbDriver::LibusbDriver(std::vector<UsbId> ids) : impl_(std::make_unique<Impl>()) {
    impl_->ids = std::move(ids);
    if (libusb_init(&impl_->context) != LIBUSB_SUCCESS)
        impl_->context = nullptr;
}

LibusbDriver::~LibusbDriver() {
    // The handle belongs to the context, so it is released and closed before libusb_exit.
    close();
    if (impl_->context != nullptr)
        libusb_exit(impl_->context);
}

int LibusbDriver::deviceCount() {
    // Each call enumerates the buses anew; CombinedDriver calls this for every isPresent and open.
    return static_cast<int>(MatchingDevices(impl_->context, impl_->ids).devices().size());
}

bool LibusbDriver::isPresent(int memberIndex) {
    return memberIndex >= 0 && memberIndex < deviceCount();
}

int LibusbDriver::open(int memberIndex) {
    // Closing first means a failed open below leaves no device open.
    close();
    MatchingDevices matching(impl_->context, impl_->ids);
    // The index refers to this fresh enumeration, which may differ from an earlier deviceCount if
    // boards were plugged or removed in between.
    if (memberIndex < 0 || static_cast<std::size_t>(memberIndex) >= matching.devices().size())
        return ENODEV;
    libusb_device* device = matching.devices()[static_cast<std::size_t>(memberIndex)];
    const int interfaceNumber = impl_->findBoardInterface(device);
    if (interfaceNumber < 0)
        return ENODEV;
    libusb_device_handle* handle = nullptr;
    if (const int error = libusb_open(device, &handle); error != LIBUSB_SUCCESS)
        return errnoFromLibusb(error);
    // A kernel driver bound to the interface is detached on claim and reattached when the
    // interface is released.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    if (const int error = libusb_claim_interface(handle, interfaceNumber); error != LIBUSB_SUCCESS) {
        // On a failed claim the handle is closed so nothing stays open, and impl_ keeps no handle.
        libusb_close(handle);
        return errnoFromLibusb(error);
    }
    impl_->handle = handle;
    impl_->claimedInterface = interfaceNumber;
    return 0;
}

void LibusbDriver::close() {
    if (impl_->handle == nullptr)
        return;
    // The interface is released before its handle is closed.
    libusb_release_interface(impl_->handle, impl_->claimedInterface);
    libusb_close(impl_->handle);
    impl_->handle = nullptr;
    impl_->claimedInterface = -1;
    impl_->pipes.clear();
}

int LibusbDriver::readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) {
    bytesReturned = 0;
    if (impl_->handle == nullptr)
        return ENODEV;
    // The pipe list comes from the descriptors read at open; no request goes to the device.
    bytesReturned = writePipeList(buffer, impl_->pipes);
    return 0;
}

int LibusbDriver::bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) {
    transferred = 0;
    if (impl_->handle == nullptr)
        return ENODEV;
    const int endpoint = impl_->endpointFor(pipeIndex, true);
    if (endpoint < 0)
        return EINVAL;
    int actual = 0;
    const int error = libusb_bulk_transfer(impl_->handle, static_cast<unsigned char>(endpoint), buffer.data(),
                                           static_cast<int>(buffer.size()), &actual, impl_->timeoutMs);
    // libusb can report bytes moved even on failure such as a timeout, so they are passed on along
    // with the error.
    transferred = static_cast<std::size_t>(std::max(actual, 0));
    return errnoFromLibusb(error);
}

int LibusbDriver::bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) {
    transferred = 0;
    if (impl_->handle == nullptr)
        return ENODEV;
    const int endpoint = impl_->endpointFor(pipeIndex, false);
    if (endpoint < 0)
        return EINVAL;
    // Large writes go out in 4 MiB pieces: 10 MiB is sent as 4, 4 and 2 MiB transfers.
    while (transferred < buffer.size()) {
        const std::size_t piece = std::min(buffer.size() - transferred, kLibusbWritePiece);
        int actual = 0;
        // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
        auto* data = const_cast<unsigned char*>(buffer.data() + transferred);
        const int error = libusb_bulk_transfer(impl_->handle, static_cast<unsigned char>(endpoint), data,
                                               static_cast<int>(piece), &actual, impl_->timeoutMs);
        // Bytes are counted before the error check so that a failing piece still reports what it
        // moved.
        transferred += static_cast<std::size_t>(std::max(actual, 0));
        if (error != LIBUSB_SUCCESS)
            return errnoFromLibusb(error);
        // A short piece ends the write with success; transferred tells the caller how much was
        // sent.
        if (static_cast<std::size_t>(actual) != piece)
            break;
    }
    return 0;
}

std::unique_ptr<LibusbDriver> makeLibusbDriver() {
    // The id list comes from TQX_USB_IDS when the driver is built; later changes to the variable
    // are not seen.
    return std::make_unique<LibusbDriver>(configuredUsbIds());
}

} // namespace tqx::board
