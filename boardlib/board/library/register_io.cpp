// Register-channel request/answer pairs.
#include "board/library/register_io.h"

#include "TQX09USB30/TQXResultCodes.h"
#include "board/log/diagnostic_log.h"
#include "board/protocol/register_packets.h"
#include "board/protocol/wire.h"

#include <array>
#include <cerrno>
#include <vector>

namespace tqx::board {

uint32_t writeRegisterWords(CUsbBulkDevice& device, const sChannel& channel, uint32_t address,
                            std::span<const uint32_t> words) {
    // The whole write goes out as one packet and nothing is read back. A failure is logged with
    // its byte count, 4 per word, and returned unchanged.
    const std::vector<uint8_t> packet = wire::makeWritePacket(address, words);
    const uint32_t result = device.send(channel, packet);
    if (result != kTQXSuccess)
        diag::logFailure(diag::Category::Protocol, result, "register write at 0x%08X, %zu bytes", address,
                         4 * words.size());
    return result;
}

namespace {

uint32_t readWords(CUsbBulkDevice& device, const sChannel& channel, uint32_t address,
                   std::span<uint32_t> words, EchoCheck echo) {
    // Example: 3 words ask for 12 bytes, so the answer buffer holds kHeaderSize + 12 bytes.
    const auto byteCount = static_cast<uint32_t>(4 * words.size());
    std::array<uint8_t, wire::kHeaderSize> request{};
    wire::putReadHeader(request, address, byteCount);
    // A failed send ends the read before any answer is awaited.
    if (const uint32_t result = device.send(channel, request); result != kTQXSuccess)
        return result;

    std::vector<uint8_t> answer(wire::kHeaderSize + byteCount);
    // Each call fills the same buffer. Any received length other than header plus data fails with
    // 0xE0000000 | EPROTO.
    auto receiveAnswer = [&]() -> uint32_t {
        std::size_t received = 0;
        if (const uint32_t result = device.receive(channel, answer, received); result != kTQXSuccess)
            return result;
        return received == answer.size() ? kTQXSuccess : TQXOsError(EPROTO);
    };
    if (const uint32_t result = receiveAnswer(); result != kTQXSuccess)
        return result;
    // Only one extra answer is read: a single late answer is tolerated, and a second mismatch
    // fails.
    if (echo == EchoCheck::On && !wire::answerMatches(answer, address)) {
        diag::log(diag::Category::Protocol, diag::Level::Debug,
                  "answer for 0x%08X echoes 0x%08X: a late answer, reading one more", address,
                  wire::getU32le(answer, 8));
        if (const uint32_t result = receiveAnswer(); result != kTQXSuccess)
            return result;
        if (!wire::answerMatches(answer, address))
            return TQXOsError(EPROTO);
    }
    // Words are copied out only after the size and, with the check on, the echo were confirmed. On
    // any failure the caller's span keeps its contents.
    wire::copyAnswerWords(answer, words);
    return kTQXSuccess;
}

} // namespace

uint32_t readRegisterWords(CUsbBulkDevice& device, const sChannel& channel, uint32_t address,
                           std::span<uint32_t> words, EchoCheck echo) {
    const uint32_t result = readWords(device, channel, address, words, echo);
    if (result != kTQXSuccess)
        diag::logFailure(diag::Category::Protocol, result, "%s read at 0x%08X, %zu bytes",
                         echo == EchoCheck::On ? "register" : "memory", address, 4 * words.size());
    return result;
}

} // namespace tqx::board
