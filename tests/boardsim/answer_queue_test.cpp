// IN-pipe transfer semantics: short transfers, partial reads, zero-length-packet termination.
#include <gtest/gtest.h>

#include "answer_queue.h"

namespace tqx::boardsim {
namespace {

// Makes one read per requested size and collects the byte count each read returns, so a 0 in the
// result is a zero-length packet being consumed. It stops as soon as the queue is empty, which is
// why the result can be shorter than the list of requests.
std::vector<std::size_t> readSizes(AnswerQueue& q, const std::vector<std::size_t>& requests) {
    std::vector<std::size_t> got;
    for (std::size_t r : requests) {
        if (q.empty())
            break;
        std::vector<uint8_t> buf(r);
        got.push_back(q.read(buf));
    }
    return got;
}

// Each case loads its transfers into a fresh queue, then reads with the requested buffer sizes.
// Going by the expected counts, a read never crosses from one transfer into the next. A transfer
// of exactly one full packet, read with a buffer of exactly its size, leaves a zero-length read
// behind. For example, {100} read as 40, 40, 40 gives 40, 40, 20: the last read gets only the 20
// bytes that are left.
TEST(AnswerQueue, ReadsFollowUsbTransferBoundaries) {
    struct Case {
        const char* name;
        std::vector<std::size_t> transfers;
        std::vector<std::size_t> requests;
        std::vector<std::size_t> expected;
        bool emptyAfter;
    };
    const Case cases[] = {
        {"short transfer completes a larger read", {24}, {1024}, {24}, true},
        {"larger transfer is read in pieces", {100}, {40, 40, 40}, {40, 40, 20}, true},
        {"transfers never merge", {24, 24}, {1024, 1024}, {24, 24}, true},
        {"one full packet read exactly leaves a zero-length packet", {1024}, {1024, 1024}, {1024, 0}, true},
        {"one full packet read with room to spare consumes the terminator", {1024}, {4096}, {1024}, true},
        {"several full packets carry no terminator", {2048, 1}, {2048, 1024}, {2048, 1}, true},
        {"an odd length carries no terminator", {1025, 1}, {1025, 1024}, {1025, 1}, true},
        {"zero-length packet precedes the next transfer", {1024, 5}, {1024, 1024, 1024}, {1024, 0, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case names treat 1024 bytes as one full packet for the queue built here.
        AnswerQueue q(1024);
        for (std::size_t t : c.transfers)
            q.push(std::vector<uint8_t>(t, 0xAB));
        EXPECT_EQ(readSizes(q, c.requests), c.expected);
        EXPECT_EQ(q.empty(), c.emptyAfter);
    }
}

// After an exact one-packet read, the zero-length packet is still queued.
// dropLeadingZeroLengthPacket removes it, but it must leave real data at the head of the queue
// untouched.
TEST(AnswerQueue, NewRequestDropsLeftoverZeroLengthPacketOnly) {
    AnswerQueue q(1024);
    q.push(std::vector<uint8_t>(1024, 1));
    std::vector<uint8_t> buf(1024);
    ASSERT_EQ(q.read(buf), 1024u);
    ASSERT_FALSE(q.empty());
    q.dropLeadingZeroLengthPacket();
    EXPECT_TRUE(q.empty());

    q.push(std::vector<uint8_t>(8, 2));
    q.dropLeadingZeroLengthPacket();
    EXPECT_FALSE(q.empty()) << "data must survive";
}

} // namespace
} // namespace tqx::boardsim
