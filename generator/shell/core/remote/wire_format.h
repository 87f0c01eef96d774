// The remote-control socket's wire format: fixed-size little-endian requests and answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tqx::shell::remote {

inline constexpr uint16_t kWireVersion = 1;
inline constexpr std::size_t kRequestHeaderBytes = 24;
inline constexpr std::size_t kMaxCopyDataBytes = 4096;
inline constexpr std::size_t kRequestBytes = kRequestHeaderBytes + kMaxCopyDataBytes;
inline constexpr std::size_t kAnswerBytes = 24;
inline constexpr std::array<uint8_t, 4> kRequestMagic = {'T', 'Q', 'X', 'Q'};
inline constexpr std::array<uint8_t, 4> kAnswerMagic = {'T', 'Q', 'X', 'A'};

enum class RequestKind : uint16_t {
    Message = 1,    // a numbered message with wParam and lParam
    CopyData = 2,   // a copy-data code with its bytes
    MessageLog = 3, // the messages the program has shown since the last such request
};

struct Request {
    RequestKind kind = RequestKind::Message;
    uint32_t number = 0; // message number or copy-data code
    uint32_t wParam = 0;
    int32_t lParam = 0;
    std::vector<uint8_t> data; // copy-data bytes
};

// Whether the program could take the request. Anything but Handled comes with result 0.
enum class AnswerStatus : uint16_t { Handled = 0, Malformed = 1, UnsupportedVersion = 2 };

struct Answer {
    AnswerStatus status = AnswerStatus::Handled;
    int64_t result = 0;
    uint32_t dataLength = 0; // bytes of text that follow the answer (message log only)
};

enum class DecodeError { None, BadMagic, UnsupportedVersion, Malformed };

struct DecodedRequest {
    DecodeError error = DecodeError::None;
    Request request;
};

// Encodes a request into its kRequestBytes bytes; data beyond kMaxCopyDataBytes is not sent (the
// caller checks the size first).
std::array<uint8_t, kRequestBytes> encodeRequest(const Request& request);
// Decodes exactly kRequestBytes bytes (fewer or more: Malformed). BadMagic means the peer does not
// speak this protocol; UnsupportedVersion and Malformed are answered and the connection goes on.
DecodedRequest decodeRequest(std::span<const uint8_t> bytes);

std::array<uint8_t, kAnswerBytes> encodeAnswer(const Answer& answer);
// Decodes exactly kAnswerBytes bytes; nothing when they are not an answer.
std::optional<Answer> decodeAnswer(std::span<const uint8_t> bytes);

} // namespace tqx::shell::remote
