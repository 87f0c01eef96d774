// How fast frames and register requests pass through the socket to a simulated board.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/usb/sim_socket_driver.h"
#include "boardsim/test_boards.h"

namespace {

using namespace tqx::boardsim;

// Stores x least significant byte first at byte offset at. The indexing is unchecked, so at + 4
// must not exceed v.size().
void put32(std::vector<uint8_t>& v, std::size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

// One frame block of a 1920 x 1080 x 24-bit frame (6 220 800 bytes) per iteration.
void BM_FrameBlock(benchmark::State& state) {
    TestBoards boards({kindConfig("TQX-03")}, false);
    auto driver = tqx::board::makeSimulatorDriver(boards.socketPaths());
    // The board set is built before the driver, so the driver is destroyed first. Either failure
    // skips the benchmark with nothing measured.
    if (!boards.ok() || driver->open(0) != 0) {
        state.SkipWithError("no simulated board");
        return;
    }
    const uint32_t frame = 6220800;
    // The block is 48 bytes longer than the frame: 20 bytes of header words before the pixel data
    // and 28 bytes of trailer after it. The trailer is the seven words the second loop writes from
    // frame + 20 up to frame + 48. Every payload byte is 0x5A.
    std::vector<uint8_t> block(frame + 48, 0x5A);
    for (auto [at, w] : {std::pair<std::size_t, uint32_t>{0, 0x40010000},
                         {4, 0x10000000 | frame},
                         {8, 0x98300000},
                         {12, 0},
                         {16, 0x20000000}})
        put32(block, at, w);
    // The trailer words start at frame + 20, the first byte after the pixel data. The frame size
    // is OR'ed or shifted into two of them.
    for (auto [at, w] : {std::pair<std::size_t, uint32_t>{0, 0x40010000},
                         {4, 0x10000008},
                         {8, 0x70000100},
                         {12, 0},
                         {16, 0x20000000},
                         {20, 0x100},
                         {24, ((frame | 2) << 6) | 3}})
        put32(block, frame + 20 + at, w);
    for (auto _ : state) {
        std::size_t n = 0;
        // A failed write marks the benchmark as skipped. n receives the count written but is not
        // checked.
        if (driver->bulkWrite(0, block, n) != 0)
            state.SkipWithError("write failed");
    }
    // Each iteration counts the whole block, 6 220 848 bytes, so the reported rate includes header
    // and trailer.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_FrameBlock)->Unit(benchmark::kMillisecond);

// One register read (request and 24-byte answer) per iteration: the cost of a status poll.
void BM_RegisterRead(benchmark::State& state) {
    TestBoards boards({kindConfig("TQX-03")}, false);
    auto driver = tqx::board::makeSimulatorDriver(boards.socketPaths());
    if (!boards.ok() || driver->open(0) != 0) {
        state.SkipWithError("no simulated board");
        return;
    }
    // The request is five little-endian words (20 bytes), written in the same way as the frame
    // header.
    std::vector<uint8_t> request(20);
    for (auto [at, w] : {std::pair<std::size_t, uint32_t>{0, 0x40000000},
                         {4, 0x10000004},
                         {8, 0x70000200},
                         {12, 0},
                         {16, 0x20000100}})
        put32(request, at, w);
    std::vector<uint8_t> answer(24);
    for (auto _ : state) {
        std::size_t n = 0;
        // The write goes to endpoint 0 and the answer is read from endpoint 1. The timed iteration
        // is this round trip, and neither return code is checked.
        driver->bulkWrite(0, request, n);
        driver->bulkRead(1, answer, n);
        benchmark::DoNotOptimize(answer.data());
    }
}
BENCHMARK(BM_RegisterRead)->Unit(benchmark::kMicrosecond);

} // namespace
