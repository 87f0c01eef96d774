// Feeds arbitrary host traffic to a simulated board: register-channel stream (register packets,
// frame blocks, boot-memory commands), serial commands, and socket protocol headers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "boardsim/board.h"
#include "boardsim/sim_wire.h"

namespace {

using namespace tqx::boardsim;

std::unique_ptr<SimulatedBoard> makeBoard() {
    BoardConfig config;
    config.answerTimeout = std::chrono::milliseconds(0);
    config.speed = 1000.0;
    std::error_code ec;
    return SimulatedBoard::create(config, ec);
}

// Reads everything the board has queued on the IN pipe, so answers never pile up.
void drain(SimulatedBoard& board, uint32_t pipe) {
    std::vector<uint8_t> buf(1 << 16);
    std::size_t n = 0;
    for (int i = 0; i < 100000 && board.bulkRead(pipe, buf, n) == 0; ++i) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size >= tqx::boardsim::wire::kHeaderSize)
        (void)wire::decodeHeader(std::span<const uint8_t, wire::kHeaderSize>(data, wire::kHeaderSize));

    auto board = makeBoard();
    // Each chunk: one byte of control (bit 0 = serial channel, bits 1-7 = length / 2), then the bytes.
    std::size_t at = 0;
    while (at < size) {
        const uint8_t control = data[at++];
        const uint32_t pipe = (control & 1) ? 2 : 0;
        const std::size_t length = std::min<std::size_t>(size - at, (control >> 1) * 2u + 1);
        std::size_t taken = 0;
        board->bulkWrite(pipe, std::span<const uint8_t>(data + at, length), taken);
        at += length;
        drain(*board, pipe + 1);
        board->advance();
    }
    std::size_t bytes = 0;
    (void)board->pipeList(bytes);
    return 0;
}
