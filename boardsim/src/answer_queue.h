// The bytes a board has queued on one IN pipe, kept as USB transfers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace tqx::boardsim {

// Bulk-read semantics of a USB host: a read of n bytes takes up to n bytes of the current transfer;
// a transfer that ends before n bytes completes the read short. The board ends a transfer of exactly
// one maximum packet with a zero-length packet, as the host's drain read expects: a longer read
// consumes it with the data, a read of exactly the packet leaves it queued, so that the next read
// completes with 0 bytes. Longer transfers that fill whole packets carry no zero-length packet: the
// host reads them with their exact length, and the packet after them is the next answer (the trailing
// packet of long serial and boot-memory reads). Not thread-safe; the board's lock guards it.
class AnswerQueue {
public:
    explicit AnswerQueue(std::size_t maxPacketSize) : maxPacket_(maxPacketSize) {}

    void push(std::vector<uint8_t> bytes);
    [[nodiscard]] bool empty() const { return items_.empty(); }
    // Precondition: !empty(). Returns the bytes delivered.
    std::size_t read(std::span<uint8_t> out);
    // Drops a zero-length packet left at the head (the host has moved on to a new request).
    void dropLeadingZeroLengthPacket();
    void clear() { items_.clear(); }

private:
    struct Item {
        std::vector<uint8_t> data;
        std::size_t offset = 0;
        bool zeroLengthAfter = false;
    };
    std::size_t maxPacket_;
    std::deque<Item> items_;
};

} // namespace tqx::boardsim
