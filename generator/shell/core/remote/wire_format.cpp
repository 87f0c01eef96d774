// Encoding and decoding of the remote-control requests and answers, byte by byte in little-endian order.
#include "wire_format.h"

#include <algorithm>

namespace tqx::shell::remote {

namespace {

// Least significant byte first; e.g. 0x0102 is stored as 02 then 01.
void put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* at, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* at) {
    // at[1] is promoted to int before the shift, so no bits are lost before the narrowing to 16
    // bits.
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}
uint32_t get32(const uint8_t* at) {
    uint32_t v = 0;
    // Reads from the highest byte down, shifting the value up each time, so at[0] ends in the
    // lowest eight bits.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | at[i];
    return v;
}
uint64_t get64(const uint8_t* at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | at[i];
    return v;
}

} // namespace

std::array<uint8_t, kRequestBytes> encodeRequest(const Request& request) {
    // The zero-initialised array leaves every unused byte zero, including the copy-data area of a
    // Message.
    std::array<uint8_t, kRequestBytes> bytes{};
    std::copy(kRequestMagic.begin(), kRequestMagic.end(), bytes.begin());
    // Layout: mark at 0, version at 4, kind at 6, number at 8, then either the count at 12 with
    // data from 24, or wParam at 12 and lParam at 16.
    put16(&bytes[4], kWireVersion);
    put16(&bytes[6], static_cast<uint16_t>(request.kind));
    put32(&bytes[8], request.number);
    if (request.kind == RequestKind::CopyData) {
        // Longer data is cut; e.g. 5000 bytes send the first 4096 with count 4096.
        const std::size_t count = std::min(request.data.size(), kMaxCopyDataBytes);
        put32(&bytes[12], static_cast<uint32_t>(count));
        std::copy_n(request.data.begin(), count, bytes.begin() + kRequestHeaderBytes);
    } else {
        put32(&bytes[12], request.wParam);
        // lParam is stored as its unsigned bit pattern; decodeRequest casts it back, so -1
        // round-trips.
        put32(&bytes[16], static_cast<uint32_t>(request.lParam));
    }
    return bytes;
}

DecodedRequest decodeRequest(std::span<const uint8_t> bytes) {
    DecodedRequest decoded;
    // The mark is checked before the size, so a short buffer with a wrong mark, or one under four
    // bytes, is BadMagic and not Malformed.
    if (bytes.size() < 4 || !std::equal(kRequestMagic.begin(), kRequestMagic.end(), bytes.begin())) {
        decoded.error = DecodeError::BadMagic;
        return decoded;
    }
    if (bytes.size() != kRequestBytes) {
        decoded.error = DecodeError::Malformed;
        return decoded;
    }
    if (get16(&bytes[4]) != kWireVersion) {
        decoded.error = DecodeError::UnsupportedVersion;
        return decoded;
    }
    Request& request = decoded.request;
    // An unknown kind reaches the default branch and is Malformed, with request.kind left at
    // Message.
    const uint16_t kind = get16(&bytes[6]);
    request.number = get32(&bytes[8]);
    switch (kind) {
    case static_cast<uint16_t>(RequestKind::Message):
        request.kind = RequestKind::Message;
        request.wParam = get32(&bytes[12]);
        request.lParam = static_cast<int32_t>(get32(&bytes[16]));
        break;
    case static_cast<uint16_t>(RequestKind::CopyData): {
        request.kind = RequestKind::CopyData;
        const uint32_t count = get32(&bytes[12]);
        // The count check keeps the copy inside the fixed buffer, whose data area holds
        // kMaxCopyDataBytes bytes after the header.
        if (count > kMaxCopyDataBytes) {
            decoded.error = DecodeError::Malformed;
            return decoded;
        }
        const auto first = bytes.begin() + kRequestHeaderBytes;
        request.data.assign(first, first + count);
        break;
    }
    // A message-log request carries nothing beyond kind and number.
    case static_cast<uint16_t>(RequestKind::MessageLog):
        request.kind = RequestKind::MessageLog;
        break;
    default:
        decoded.error = DecodeError::Malformed;
        break;
    }
    return decoded;
}

std::array<uint8_t, kAnswerBytes> encodeAnswer(const Answer& answer) {
    std::array<uint8_t, kAnswerBytes> bytes{};
    std::copy(kAnswerMagic.begin(), kAnswerMagic.end(), bytes.begin());
    put16(&bytes[4], kWireVersion);
    put16(&bytes[6], static_cast<uint16_t>(answer.status));
    // result travels as its unsigned bit pattern; decodeAnswer casts it back to signed.
    put64(&bytes[8], static_cast<uint64_t>(answer.result));
    put32(&bytes[16], answer.dataLength);
    return bytes;
}

std::optional<Answer> decodeAnswer(std::span<const uint8_t> bytes) {
    // Only the size and the mark decide whether the bytes are an answer.
    if (bytes.size() != kAnswerBytes || !std::equal(kAnswerMagic.begin(), kAnswerMagic.end(), bytes.begin()))
        return std::nullopt;
    Answer answer;
    answer.status = static_cast<AnswerStatus>(get16(&bytes[6]));
    answer.result = static_cast<int64_t>(get64(&bytes[8]));
    answer.dataLength = get32(&bytes[16]);
    return answer;
}

} // namespace tqx::shell::remote
