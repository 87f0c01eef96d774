// Raw files under one rule: read, shown and flagged alike whether opened alone or named in a frame index;
// header offsets below zero.
#include "bulk_data_list.h"
#include "fixtures.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tqx::framesource::test {
namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 2;
constexpr std::size_t kRawFrame = kWidth * kHeight * 2; // 16 bits a pixel

Bytes rawBytes(int frames) {
    Bytes bytes(kRawFrame * static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 5 + 3);
    return bytes;
}

// The display buffer of the list's current frame as the document builds it: the options carry the raw
// layout, FileKind is 2 only for a raw file opened alone.
Bytes shown(CTQXBulkDataList& list, CGenOption& options) {
    options.SetFileKind(list.GetKind() == 4 ? 2 : 0);
    CTQXGeneratorViewBulkData view;
    if (view.Build(&list, &options) != 1)
        return {};
    return Bytes(view.GetBuffer(), view.GetBuffer() + view.GetBufferSize());
}

TEST(RawLayout, ARawFileShowsTheSameAloneAndThroughAnIndex) {
    TempDir dir;
    CurrentDirGuard cwd;
    RecordingSink sink;
    writeFile(dir.file("a.raw"), rawBytes(2));
    // A frame file after it, of another width: its frames keep their own header.
    writeFile(dir.file("b.frm"), frameFile({filled(64, 0x40)}, 32, 1, 64));
    writeText(dir.file("list.frmt"), "a.raw\nb.frm\n");
    CGenOption options;
    options.SetPictureType(11); // 16-bit samples: the byte order decides which byte is shown
    options.SetRawFormat(kWidth, kHeight, 16, 1, 0);

    CTQXBulkDataList alone(sink);
    alone.SetRawFormat(kWidth, kHeight, 16, 1, 0);
    ASSERT_EQ(alone.Open(dir.file("a.raw").c_str()), 1);
    CTQXBulkDataList index(sink);
    index.SetRawFormat(kWidth, kHeight, 16, 1, 0);
    ASSERT_EQ(index.Open(dir.file("list.frmt").c_str()), 1);
    ASSERT_EQ(index.GetTotalFrames(), 3);

    const Bytes single = shown(alone, options);
    ASSERT_EQ(single.size(), kRawFrame / 2 * 4);
    EXPECT_EQ(single, shown(index, options));
    // Little endian: the second byte of each word is the sample's top byte.
    const Bytes raw = rawBytes(1);
    EXPECT_EQ(single[0], raw[1]);
    EXPECT_EQ(single[4], raw[3]);

    ASSERT_EQ(index.Seek(2), 1);
    options.SetFileKind(0);
    CTQXGeneratorViewBulkData view;
    ASSERT_EQ(view.Build(&index, &options), 1);
    EXPECT_EQ(view.GetPictureWidth(), 32);

    struct Case {
        CTQXBulkDataList* list;
        int frame;
        bool raw;
    };
    const Case cases[] = {{&alone, 0, true}, {&alone, 1, true},  {&alone, 2, false}, {&index, 0, true},
                          {&index, 1, true}, {&index, 2, false}, {&index, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.list->IsRawFrame(c.frame), c.raw) << (c.list == &alone ? "alone " : "index ") << c.frame;
}

TEST(RawLayout, ANegativeHeaderOffsetReadsFromTheFirstByte) {
    TempDir dir;
    RecordingSink sink;
    const Bytes bytes = rawBytes(3);
    writeFile(dir.file("a.raw"), bytes);
    CTQXBulkDataList list(sink);
    list.SetRawFormat(kWidth, kHeight, 16, 0, -100);
    ASSERT_EQ(list.Open(dir.file("a.raw").c_str()), 1);
    ASSERT_EQ(list.GetTotalFrames(), 3);
    for (std::size_t frame = 0; frame < 3; ++frame) {
        Bytes got(kRawFrame);
        ASSERT_EQ(list.CopyCurrentFrame(got.data(), got.size()), kRawFrame) << frame;
        EXPECT_EQ(0, std::memcmp(got.data(), bytes.data() + frame * kRawFrame, kRawFrame)) << frame;
        list.Next();
    }
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
} // namespace tqx::framesource::test
