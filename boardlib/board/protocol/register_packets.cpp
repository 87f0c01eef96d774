// Building and reading register-channel packets.
#include "board/protocol/register_packets.h"

#include "board/protocol/wire.h"

namespace tqx::board::wire {

namespace {

// The five header words are written little-endian, so out must hold at least 20 bytes. Word 1 adds
// the byte count to the base, so 8 bytes give 0x10000008.
void putHeader(std::span<uint8_t> out, uint32_t word0, uint32_t address, uint32_t byteCount, uint32_t word4) {
    putU32le(out, 0, word0);
    putU32le(out, 4, kLengthWordBase + byteCount);
    putU32le(out, 8, address);
    putU32le(out, 12, 0);
    putU32le(out, 16, word4);
}

} // namespace

void putReadHeader(std::span<uint8_t> out, uint32_t address, uint32_t byteCount) {
    putHeader(out, kReadWord0, address, byteCount, kReadWord4);
}

void putWriteHeader(std::span<uint8_t> out, uint32_t address, uint32_t byteCount) {
    putHeader(out, kWriteWord0, address, byteCount, kWriteWord4);
}

// The packet is sized to 20 + 4n bytes. An empty word list yields a 20-byte header that announces
// 0 bytes.
std::vector<uint8_t> makeWritePacket(uint32_t address, std::span<const uint32_t> words) {
    std::vector<uint8_t> packet(kHeaderSize + 4 * words.size());
    putWriteHeader(packet, address, static_cast<uint32_t>(4 * words.size()));
    for (std::size_t i = 0; i < words.size(); ++i)
        putU32le(packet, kHeaderSize + 4 * i, words[i]);
    return packet;
}

uint32_t answerAddress(std::span<const uint8_t> answer) {
    return getU32le(answer, kAnswerAddressOffset);
}

// XOR leaves set only the bits that differ, and the mask drops bits 0 and 1. For example, an
// answer for 0x10000043 matches a request for 0x10000040 but not one for 0x10000044.
bool answerMatches(std::span<const uint8_t> answer, uint32_t requestedAddress) {
    return ((answerAddress(answer) ^ requestedAddress) & ~uint32_t{3}) == 0;
}

// The answer must hold 20 + 4 × words.size() bytes, and the words are taken from offset 20 on.
void copyAnswerWords(std::span<const uint8_t> answer, std::span<uint32_t> words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = getU32le(answer, kHeaderSize + 4 * i);
}

} // namespace tqx::board::wire
