// The wire format: requests and answers survive a round trip; malformed bytes are told apart.
#include "wire_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace tqx::shell::remote {
namespace {

// Copies the encoding into a vector so cases can cut it short, extend it or change single bytes.
std::vector<uint8_t> bytesOf(const Request& request) {
    const auto encoded = encodeRequest(request);
    return {encoded.begin(), encoded.end()};
}

// Every request encodes to 4120 bytes. The expected header is the magic TQXQ, version 1 and kind 1
// as 16-bit values, then little-endian 32-bit fields: number 0x8074, wParam 6, and lParam −2 as FE
// FF FF FF.
TEST(WireFormat, RequestsRoundTripWithTheDocumentedLayout) {
    Request message;
    message.number = 0x8074;
    message.wParam = 6;
    message.lParam = -2;
    const std::vector<uint8_t> bytes = bytesOf(message);
    ASSERT_EQ(bytes.size(), 4120u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20)),
              (std::vector<uint8_t>{'T', 'Q', 'X', 'Q', 1, 0, 1,    0,    0x74, 0x80,
                                    0,   0,   6,   0,   0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    const DecodedRequest back = decodeRequest(bytes);
    ASSERT_EQ(back.error, DecodeError::None);
    EXPECT_EQ(back.request.kind, RequestKind::Message);
    EXPECT_EQ(back.request.number, 0x8074u);
    EXPECT_EQ(back.request.wParam, 6u);
    EXPECT_EQ(back.request.lParam, -2);

    Request copy;
    copy.kind = RequestKind::CopyData;
    copy.number = 100;
    copy.data = {'a', 'b', 0};
    const std::vector<uint8_t> copyBytes = bytesOf(copy);
    // For copy data, byte 12 holds the byte count (3 here) and the payload starts at byte 24.
    EXPECT_EQ(copyBytes[12], 3) << "byte count";
    EXPECT_EQ(copyBytes[24], 'a');
    const DecodedRequest copyBack = decodeRequest(copyBytes);
    ASSERT_EQ(copyBack.error, DecodeError::None);
    EXPECT_EQ(copyBack.request.data, copy.data);

    // A payload of exactly kMaxCopyDataBytes must come back whole.
    Request full = copy;
    full.data.assign(kMaxCopyDataBytes, 0x5A);
    EXPECT_EQ(decodeRequest(bytesOf(full)).request.data.size(), kMaxCopyDataBytes);
}

TEST(WireFormat, MalformedRequestsAreToldApart) {
    Request copy;
    copy.kind = RequestKind::CopyData;
    const std::vector<uint8_t> good = bytesOf(copy);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        DecodeError expected;
    };
    std::vector<Case> cases;
    // Wrong or missing magic gives BadMagic. A wrong total length gives Malformed even when the
    // header is valid.
    cases.push_back({"empty", {}, DecodeError::BadMagic});
    cases.push_back({"another protocol", std::vector<uint8_t>(4120, 'G'), DecodeError::BadMagic});
    cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.end() - 1), DecodeError::Malformed});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({"long", longer, DecodeError::Malformed});
    std::vector<uint8_t> version = good;
    version[4] = 2;
    cases.push_back({"version 2", version, DecodeError::UnsupportedVersion});
    std::vector<uint8_t> kind = good;
    kind[6] = 9;
    cases.push_back({"unknown kind", kind, DecodeError::Malformed});
    std::vector<uint8_t> count = good;
    // The little-endian bytes 0x01, 0x10 give 0x1001 = 4097, one more than the 4096 bytes that
    // follow the 24-byte header.
    count[12] = 0x01;
    count[13] = 0x10; // 4097
    cases.push_back({"byte count past the data", count, DecodeError::Malformed});
    for (const Case& c : cases)
        EXPECT_EQ(decodeRequest(c.bytes).error, c.expected) << c.name;
}

TEST(WireFormat, AnswersCarrySignedAndLargeUnsignedResults) {
    // 4294967295 is 2^32 − 1. Together with −4, it shows the result field carries both negative
    // values and the full unsigned 32-bit range.
    for (const int64_t result : {int64_t{0}, int64_t{-4}, int64_t{1}, int64_t{4294967295}}) {
        Answer answer;
        answer.result = result;
        answer.dataLength = 7;
        const auto bytes = encodeAnswer(answer);
        const std::optional<Answer> back = decodeAnswer(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->result, result);
        EXPECT_EQ(back->dataLength, 7u);
        EXPECT_EQ(back->status, AnswerStatus::Handled);
    }
    std::array<uint8_t, kAnswerBytes> wrong{};
    EXPECT_FALSE(decodeAnswer(wrong));
}

} // namespace
} // namespace tqx::shell::remote
