// Mapping combined member indices onto the backends.
#include "board/usb/combined_driver.h"

#include <cerrno>

namespace tqx::board {

CombinedDriver::CombinedDriver(std::vector<Member> members) : members_(std::move(members)) {}

// Walks the members in order, asking each slotCount afresh and adding it to the running start; a
// member reporting 0 slots takes no indices. Counts (0, 4) with index 2: 2 < 0 fails, so first
// stays 0 and the second member gives local index 2. Negative or too-large indices give null and
// leave localIndex untouched.
UsbDriver* CombinedDriver::locate(int memberIndex, int& localIndex) {
    if (memberIndex < 0)
        return nullptr;
    int first = 0;
    for (Member& member : members_) {
        const int count = member.slotCount();
        if (memberIndex < first + count) {
            localIndex = memberIndex - first;
            return member.driver.get();
        }
        first += count;
    }
    return nullptr;
}

bool CombinedDriver::isPresent(int memberIndex) {
    int local = 0;
    UsbDriver* driver = locate(memberIndex, local);
    return driver != nullptr && driver->isPresent(local);
}

int CombinedDriver::open(int memberIndex) {
    // Closing first means a failed open leaves nothing open, even when the new index belongs to
    // another backend than the old device.
    close();
    int local = 0;
    UsbDriver* driver = locate(memberIndex, local);
    if (driver == nullptr)
        return ENODEV;
    if (const int error = driver->open(local); error != 0)
        return error;
    // Only the backend is remembered; later calls go to it without a member index.
    opened_ = driver;
    return 0;
}

void CombinedDriver::close() {
    if (opened_ != nullptr)
        opened_->close();
    opened_ = nullptr;
}

int CombinedDriver::readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) {
    // Zeroed before dispatch so that the count is 0 when no device is open.
    bytesReturned = 0;
    return opened_ != nullptr ? opened_->readPipeList(buffer, bytesReturned) : ENODEV;
}

int CombinedDriver::bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) {
    transferred = 0;
    return opened_ != nullptr ? opened_->bulkRead(pipeIndex, buffer, transferred) : ENODEV;
}

int CombinedDriver::bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) {
    transferred = 0;
    return opened_ != nullptr ? opened_->bulkWrite(pipeIndex, buffer, transferred) : ENODEV;
}

} // namespace tqx::board
