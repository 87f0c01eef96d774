// Several backends behind one driver: member indices run through the backends in order.
#pragma once

#include "board/usb/usb_driver.h"

#include <functional>
#include <memory>
#include <vector>

namespace tqx::board {

// Member index i belongs to the first backend whose slot count covers it: with counts (2, 3), indices
// 0-1 are the first backend's 0-1 and 2-4 the second backend's 0-2. The counts are asked afresh at
// every isPresent and open, so boards plugged in later are seen by the next enumeration.
class CombinedDriver : public UsbDriver {
public:
    struct Member {
        std::unique_ptr<UsbDriver> driver;
        std::function<int()> slotCount;
    };

    explicit CombinedDriver(std::vector<Member> members);

    bool isPresent(int memberIndex) override;
    int open(int memberIndex) override;
    void close() override;
    int readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) override;
    int bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) override;
    int bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) override;

private:
    // The backend and its own index for a combined index; null when out of range.
    UsbDriver* locate(int memberIndex, int& localIndex);

    std::vector<Member> members_;
    UsbDriver* opened_ = nullptr;
};

} // namespace tqx::board
