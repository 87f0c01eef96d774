// The USB transport above the driver: request sizes, short transfers, zero-length-packet drain, pipes.
#include "board/protocol/wire.h"
#include "board/transport/usb_bulk_device.h"
#include "board/usb/pipe_list.h"
#include "fake_board.h"

#include "TQX09USB30/TQXResultCodes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>

namespace tqx::board::test {
namespace {

constexpr std::size_t MiB = 1024 * 1024;

// The script is shared between the test and the ScriptedDriver, so a test can queue answers and
// inject failures and then read the logged requests after the device has run.
struct TransportFixture : ::testing::Test {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::unique_ptr<CUsbBulkDevice> device;

    // Makes a single fake board with the given pipes and opens it as device 0. A failing ASSERT
    // here leaves only this helper, so the calling test keeps running with a null or stale device.
    void openWith(std::vector<PipeDescriptor> pipes) {
        FakeBoard board;
        board.pipes = std::move(pipes);
        script->boards = {board};
        script->rawMode = true;
        device = std::make_unique<CUsbBulkDevice>(std::make_unique<ScriptedDriver>(script));
        ASSERT_TRUE(device->openDevice(0));
    }
    // Uses EXPECT so a missing endpoint is recorded as a failure while a default-constructed pipe
    // is still returned.
    sPipeInfo pipe(uint8_t endpoint) {
        sPipeInfo info;
        EXPECT_EQ(device->findPipe(endpoint, info), kTQXSuccess);
        return info;
    }
    // Logged request lengths in one direction, in the order they were sent.
    std::vector<std::size_t> requestSizes(bool write) const {
        std::vector<std::size_t> sizes;
        for (const Request& r : script->requests)
            if (r.write == write)
                sizes.push_back(r.length);
        return sizes;
    }
};

TEST_F(TransportFixture, WritesGoOutIn32MiBRequests) {
    openWith(standardPipes());
    script->keepBytes = 0;
    const sPipeInfo out = pipe(0x01);
    std::vector<uint8_t> data(80 * MiB);
    EXPECT_EQ(device->writePipe(out, data), kTQXSuccess);
    // 80 MiB goes out as two full 32 MiB requests and a 16 MiB remainder.
    EXPECT_EQ(requestSizes(true), (std::vector<std::size_t>{32 * MiB, 32 * MiB, 16 * MiB}));

    script->clearLog();
    // An empty buffer succeeds without sending any request.
    EXPECT_EQ(device->writePipe(out, {}), kTQXSuccess);
    EXPECT_TRUE(script->requests.empty());
}

TEST_F(TransportFixture, FailedWriteReportsErrnoAndStops) {
    openWith(standardPipes());
    const sPipeInfo out = pipe(0x01);
    // The first request fails with EIO; writePipe returns that errno wrapped by TQXOsError, keeps
    // it in lastError, and never sends the second request that the 40 MiB (32 + 8) would otherwise
    // need.
    script->failNextWrite = EIO;
    std::vector<uint8_t> data(40 * MiB);
    EXPECT_EQ(device->writePipe(out, data), TQXOsError(EIO));
    EXPECT_EQ(device->lastError(), EIO);
    EXPECT_EQ(requestSizes(true).size(), 1u);
}

TEST_F(TransportFixture, ReadsAreSplitByMaxTransferSizeLess2048) {
    // With a maximum transfer of 0x10000, each read asks for 0x10000 - 2048 = 0xF800 bytes, so
    // 0x20000 bytes take 0xF800, 0xF800 and the remaining 0x1000.
    openWith(standardPipes(1024, 0x10000));
    const sPipeInfo in = pipe(0x81);
    std::vector<uint8_t> sent(0x20000);
    // The uint8_t counter wraps every 256 bytes, so the pattern repeats and still shows bytes that
    // are out of place or lost.
    std::iota(sent.begin(), sent.end(), uint8_t{0});
    script->queue(kRegInPipe, sent);
    std::vector<uint8_t> got(sent.size());
    std::size_t received = 0;
    EXPECT_EQ(device->readPipe(in, got, received), kTQXSuccess);
    EXPECT_EQ(received, sent.size());
    EXPECT_EQ(got, sent);
    EXPECT_EQ(requestSizes(false), (std::vector<std::size_t>{0xF800, 0xF800, 0x1000}));
}

TEST_F(TransportFixture, ShortTransferEndsTheReadWithSuccess) {
    openWith(standardPipes());
    const sPipeInfo in = pipe(0x81);
    // 100 bytes are less than one packet, so the read ends after one request with success and
    // reports 100 even though the buffer holds 1000.
    script->queue(kRegInPipe, std::vector<uint8_t>(100, 7));
    std::vector<uint8_t> got(1000);
    std::size_t received = 0;
    EXPECT_EQ(device->readPipe(in, got, received), kTQXSuccess);
    EXPECT_EQ(received, 100u);
    EXPECT_EQ(requestSizes(false).size(), 1u);
}

TEST_F(TransportFixture, ReadOfExactlyOnePacketDrainsUntilAnotherSizeArrives) {
    openWith(standardPipes(1024));
    const sPipeInfo in = pipe(0x81);
    // An answer of exactly one packet cannot be told apart from a longer one, so after it the
    // device keeps reading, and dropping, full packets until a piece of another size arrives.
    script->queue(kRegInPipe, std::vector<uint8_t>(1024, 1));
    script->queue(kRegInPipe, std::vector<uint8_t>(1024, 2)); // stale full packet, dropped too
    script->queue(kRegInPipe, {});                            // zero-length packet ends the drain
    script->queue(kRegInPipe, std::vector<uint8_t>(24, 3));   // the next answer
    std::vector<uint8_t> got(1024);
    std::size_t received = 0;
    EXPECT_EQ(device->readPipe(in, got, received), kTQXSuccess);
    EXPECT_EQ(received, 1024u);
    // The answer, the dropped stale packet and the zero-length packet each cost one 1024-byte
    // request; the 24-byte answer stays queued.
    EXPECT_EQ(requestSizes(false), (std::vector<std::size_t>{1024, 1024, 1024}));

    std::vector<uint8_t> next(24);
    // This second read gets the 24-byte answer, which shows the drain consumed nothing past the
    // zero-length packet.
    EXPECT_EQ(device->readPipe(in, next, received), kTQXSuccess);
    EXPECT_EQ(next, std::vector<uint8_t>(24, 3));
}

TEST_F(TransportFixture, ReadOfSeveralPacketsDoesNotDrain) {
    struct Case {
        uint32_t maxTransfer;
        std::size_t length;
        std::vector<std::size_t> requests;
    };
    // The board ends only an answer of exactly one packet with a zero-length packet, whatever pieces
    // the host reads a longer answer in (here a last piece of one packet).
    const Case cases[] = {{0x400000, 2048, {2048}}, {0x10000, 0xF800 + 1024, {0xF800, 1024}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // A fresh script per case keeps queued answers and logged requests from carrying into the
        // next case.
        script = std::make_shared<Script>();
        openWith(standardPipes(1024, c.maxTransfer));
        const sPipeInfo in = pipe(0x81);
        script->queue(kRegInPipe, std::vector<uint8_t>(c.length, 1));
        script->queue(kRegInPipe, std::vector<uint8_t>(24, 3)); // the next answer
        std::vector<uint8_t> got(c.length);
        std::size_t received = 0;
        EXPECT_EQ(device->readPipe(in, got, received), kTQXSuccess);
        EXPECT_EQ(requestSizes(false), c.requests);
        std::vector<uint8_t> next(24);
        // Had the read drained, it would have swallowed this 24-byte answer.
        EXPECT_EQ(device->readPipe(in, next, received), kTQXSuccess);
        EXPECT_EQ(next, std::vector<uint8_t>(24, 3));
    }
}

TEST_F(TransportFixture, PipeTooSmallForTheReserveNeverAsksForZeroBytes) {
    // A maximum transfer of 2048 less the 2048 reserve would leave zero; the 700 bytes are instead
    // asked for as 512 and then the remaining 188.
    openWith(standardPipes(512, 2048));
    const sPipeInfo in = pipe(0x81);
    script->queue(kRegInPipe, std::vector<uint8_t>(700, 1));
    std::vector<uint8_t> got(700);
    std::size_t received = 0;
    EXPECT_EQ(device->readPipe(in, got, received), kTQXSuccess);
    EXPECT_EQ(received, 700u);
    EXPECT_EQ(requestSizes(false), (std::vector<std::size_t>{512, 188}));
}

TEST_F(TransportFixture, ExchangeFailsOnATruncatedAnswer) {
    openWith(standardPipes());
    sChannel channel{pipe(0x04), pipe(0x84)};
    const std::vector<uint8_t> command{1, 2, 3};
    // Only two bytes answer a five-byte expectation, so exchange fails with EPROTO.
    script->queue(kSerialInPipe, {0, 9});
    std::vector<uint8_t> answer(5);
    EXPECT_EQ(device->exchange(channel, {command}, {std::span<uint8_t>(answer)}), TQXOsError(EPROTO));
}

TEST(PipeList, LastMatchingEntryWinsAndMissingEndpointIsReported) {
    std::array<uint8_t, kPipeListBufferSize> record{};
    // Endpoint 0x01 appears twice; the lookup must return the later entry, index 2, with its
    // 1024-byte packet and 300 transfer size.
    const std::vector<PipeDescriptor> pipes{{0x01, 512, 100}, {0x81, 512, 200}, {0x01, 1024, 300}};
    const std::size_t used = writePipeList(record, pipes);
    // The record is a 0x18-byte header, with the entry count as a little-endian word at 0x10, and
    // then 24 bytes per entry.
    EXPECT_EQ(used, 0x18u + 3 * 24);
    EXPECT_EQ(wire::getU32le(record, 0x10), 3u);
    // Byte 2 of each entry holds the endpoint address; here the third entry, at 0x18 + 2 * 24.
    EXPECT_EQ(record[0x18 + 2 * 24 + 2], 0x01);

    const auto found = findPipeInList(record, 0x01);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pipeIndex, 2);
    EXPECT_EQ(found->pipe.maxPacketSize, 1024);
    EXPECT_EQ(found->pipe.maxTransferSize, 300u);
    EXPECT_FALSE(findPipeInList(record, 0x84));
}

TEST(PipeList, CountFieldBeyondTheRecordIsNotFollowed) {
    std::array<uint8_t, kPipeListBufferSize> record{};
    writePipeList(record, std::vector<PipeDescriptor>{{0x81, 512, 100}});
    // With a count of 1000 the one real entry is still found, but a count of 0x80000000 yields
    // nothing. A record cut to 10 bytes after the header, shorter than one entry, never matches.
    for (uint32_t declared : {1000u, 0x80000000u}) {
        wire::putU32le(record, 0x10, declared);
        EXPECT_EQ(findPipeInList(record, 0x81).has_value(), declared == 1000u);
        EXPECT_FALSE(findPipeInList(std::span<const uint8_t>(record).first(0x18 + 10), 0x81));
    }
}

TEST_F(TransportFixture, FindPipeReportsMissingEndpointAsInternalError) {
    // Only the two register pipes exist, so the serial endpoint 0x84 is missing.
    openWith({{0x01, 1024, 0x400000}, {0x81, 1024, 0x400000}});
    sPipeInfo info;
    EXPECT_EQ(device->findPipe(0x84, info), kTQXInternalError);
}

} // namespace
} // namespace tqx::board::test
