// IN-pipe transfers with zero-length-packet termination.
#include "answer_queue.h"

#include <cstring>

namespace tqx::boardsim {

// The zero-length flag is set only for a transfer of exactly one maximum packet; shorter and
// longer transfers end without one.
void AnswerQueue::push(std::vector<uint8_t> bytes) {
    Item item;
    item.zeroLengthAfter = bytes.size() == maxPacket_;
    item.data = std::move(bytes);
    items_.push_back(std::move(item));
}

std::size_t AnswerQueue::read(std::span<uint8_t> out) {
    Item& f = items_.front();
    const std::size_t remaining = f.data.size() - f.offset;
    if (remaining == 0) { // a zero-length packet
        items_.pop_front();
        return 0;
    }
    const std::size_t n = remaining < out.size() ? remaining : out.size();
    std::memcpy(out.data(), f.data.data() + f.offset, n);
    f.offset += n;
    if (n < remaining)
        return n;
    // A transfer consumed by a read of exactly its length becomes an empty item, the queued
    // zero-length packet. For example, 1024 bytes read with 1024 gives 1024 now and 0 on the next
    // read, while a 4096-byte read pops it at once.
    if (n == out.size() && f.zeroLengthAfter) {
        f.data.clear();
        f.offset = 0;
        f.zeroLengthAfter = false;
    } else {
        items_.pop_front();
    }
    return n;
}

void AnswerQueue::dropLeadingZeroLengthPacket() {
    if (!items_.empty() && items_.front().data.size() == items_.front().offset)
        items_.pop_front();
}

} // namespace tqx::boardsim
