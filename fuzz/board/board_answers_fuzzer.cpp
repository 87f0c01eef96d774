// Feeds arbitrary pipe lists and board answers into the transport and the register-read path.
#include "board/library/register_io.h"
#include "board/transport/usb_bulk_device.h"
#include "board/usb/pipe_list.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

using namespace tqx::board;

// A driver whose pipe list and IN data come from the fuzz input; writes are taken whole.
class InputDriver : public UsbDriver {
public:
    InputDriver(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool isPresent(int memberIndex) override { return memberIndex == 0; }
    int open(int) override { return 0; }
    void close() override {}
    int readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) override {
        const std::size_t wanted = take(2) * 8u;
        const std::size_t n = std::min<std::size_t>({size_, buffer.size(), wanted});
        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
        std::memcpy(buffer.data(), data_, n);
        consume(n);
        bytesReturned = n;
        return 0;
    }
    int bulkRead(uint32_t, std::span<uint8_t> buffer, std::size_t& transferred) override {
        if (size_ == 0) {
            transferred = 0;
            return ETIMEDOUT; // the input is used up
        }
        const std::size_t wanted = take(2);
        const std::size_t n = std::min<std::size_t>({buffer.size(), size_, wanted});
        std::memcpy(buffer.data(), data_, n);
        consume(n);
        transferred = n;
        return 0;
    }
    int bulkWrite(uint32_t, std::span<const uint8_t> buffer, std::size_t& transferred) override {
        transferred = buffer.size();
        return 0;
    }

private:
    // A little-endian number of `bytes` bytes from the input (0 when it ends).
    std::size_t take(std::size_t bytes) {
        std::size_t value = 0;
        for (std::size_t i = 0; i < bytes && size_ > 0; ++i) {
            value |= std::size_t{*data_} << (8 * i);
            consume(1);
        }
        return value;
    }
    void consume(std::size_t n) {
        data_ += n;
        size_ -= n;
    }
    const uint8_t* data_;
    std::size_t size_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CUsbBulkDevice device(std::make_unique<InputDriver>(data, size));
    if (!device.openDevice(0))
        return 0;
    sChannel channel;
    if (device.findPipe(0x01, channel.out) != 1 || device.findPipe(0x81, channel.in) != 1)
        return 0;
    uint32_t words[64] = {};
    for (std::size_t count : {1u, 3u, 64u})
        readRegisterWords(device, channel, 0x10000000, std::span<uint32_t>(words, count), EchoCheck::On);
    return 0;
}
