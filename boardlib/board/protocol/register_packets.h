// Register-channel packets: the 20-byte request header, write packets and the answer to a read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tqx::board::wire {

inline constexpr std::size_t kHeaderSize = 20;
inline constexpr uint32_t kReadWord0 = 0x40000000;
inline constexpr uint32_t kWriteWord0 = 0x40010000;
inline constexpr uint32_t kLengthWordBase = 0x10000000;
inline constexpr uint32_t kReadWord4 = 0x20000100;
inline constexpr uint32_t kWriteWord4 = 0x20000000;

// Writes a read-request header for byteCount data bytes at address into out[0..20).
void putReadHeader(std::span<uint8_t> out, uint32_t address, uint32_t byteCount);
// Writes a write-request header (data follow at offset 20).
void putWriteHeader(std::span<uint8_t> out, uint32_t address, uint32_t byteCount);

// A complete write packet: header followed by the words.
std::vector<uint8_t> makeWritePacket(uint32_t address, std::span<const uint32_t> words);

// Word 2 of an answer header: the address the board answers for.
inline constexpr std::size_t kAnswerAddressOffset = 8;
uint32_t answerAddress(std::span<const uint8_t> answer);
// Whether an answer belongs to a request for that address (bits 0-1 are not compared).
bool answerMatches(std::span<const uint8_t> answer, uint32_t requestedAddress);
// Copies the data words that follow the answer header.
void copyAnswerWords(std::span<const uint8_t> answer, std::span<uint32_t> words);

} // namespace tqx::board::wire
