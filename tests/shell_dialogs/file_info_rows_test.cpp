// The File Information dialog's header rows.
#include "file_info_rows.h"

#include <gtest/gtest.h>

namespace tqx::shell {
namespace {

// Every 32-bit field shows four bytes, most significant first, and prints as a signed int. So
// FrameNo 0x80000000 reads -2147483648 and TimeStamp 0xFFFFFFFF reads -1. SourceKind has no row,
// which leaves seven rows.
TEST(FileInfoRows, ShowEachFieldMostSignificantByteFirstAndSigned) {
    sFrameHeader h;
    h.PictureWidth = 640;
    h.PictureHeight = 0x01020304;
    h.Gradation = 8;
    h.SourceKind = 3; // not shown
    h.FrameNo = 0x80000000u;
    h.FrameDataSize = 480 * 640 * 2;
    h.ImageFormat = 13;
    h.TimeStamp = 0xFFFFFFFFu;
    const auto rows = fileInfoRows(h);
    const struct {
        const char* name;
        const char* hex;
        const char* value;
    } expected[] = {
        {"PictureWidth", "00 00 02 80 ", "640"},
        {"PictureHeight", "01 02 03 04 ", "16909060"},
        {"Gradation", "00 08 ", "8"},
        {"FrameNo", "80 00 00 00 ", "-2147483648"},
        {"FrameDataSize", "00 09 60 00 ", "614400"},
        {"ImageFormat", "00 00 00 0D ", "13"},
        {"TimeStamp", "FF FF FF FF ", "-1"},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].hex, expected[i].hex) << expected[i].name;
        EXPECT_EQ(rows[i].value, expected[i].value) << expected[i].name;
    }
}

// Gradation is a two-byte field. 0xFFFF prints as 65535, not -1, because the field is widened
// without its sign.
TEST(FileInfoRows, GradationAboveSignedShortRangeStaysPositive) {
    sFrameHeader h;
    h.Gradation = 0xFFFF; // zero-extended, not sign-extended
    EXPECT_EQ(fileInfoRows(h)[2].hex, "FF FF ");
    EXPECT_EQ(fileInfoRows(h)[2].value, "65535");
}

} // namespace
} // namespace tqx::shell
