// Readers of one file: frame files, raw files, AVI files (also OpenDML and damaged ones), file kinds.
#include "avi_parser.h"
#include "bulk_data_info.h"
#include "file_kind.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

using namespace tqx::framesource;
using namespace tqx::framesource::test;

namespace {

// Attaches a reader to a file; the sink records its messages.
struct Attached {
    // Mode and raw format are set before Attach because Attach is the call that reads the file.
    // The fourth raw-format argument is always 1 here. The open must succeed; this platform's open
    // returns false on success. The size is read before the handle is moved into the reader.
    Attached(const std::string& path, int mode, RecordingSink& sink, int rawW = 0, int rawH = 0,
             int rawBits = 0, int rawOffset = 0)
        : reader(sink) {
        reader.SetMode(mode);
        reader.SetRawFormat(rawW, rawH, rawBits, 1, rawOffset);
        tqx::platform::ReadFile file;
        EXPECT_FALSE(file.open(path));
        const int64_t size = file.size();
        result = reader.Attach(std::move(file), size);
    }
    // No bounds check: callers keep i below the frame data size. Failure cases must not call this,
    // because there GetFrameData is null.
    unsigned char frameByte(std::size_t i = 0) { return reader.GetFrameData()[i]; }
    CTQXBulkDataInfo reader;
    int result = 0;
};

// Frame i is filled with 0xA0 + i, so any byte tells which frame was read: frame 0 holds 0xA0 and
// frame 2 holds 0xA2. The value wraps after 96 frames.
std::vector<Bytes> numberedFrames(std::size_t count, std::size_t size) {
    std::vector<Bytes> frames;
    for (std::size_t i = 0; i < count; ++i)
        frames.push_back(filled(size, static_cast<unsigned char>(0xA0 + i)));
    return frames;
}

} // namespace

// The two kind functions agree except on two extensions. ".avit" has a kind only as an opened
// path, giving 2. ".dat" has a kind only as a named file, giving 4.
TEST(FileKind, ByExtensionWithoutRegardToCase) {
    struct Case {
        const char* path;
        int opened;
        int named;
    };
    // "dir.frm/file" gives 0, so only the last path component's extension counts. ".frm" alone
    // still counts. "x.frm " gives 0, so a trailing space is not trimmed.
    const Case cases[] = {
        {"CLIP.AVI", 3, 3},    {"dir/clip.Frm", 1, 1}, {"clip.avi2", 0, 0}, {"list.frmt", 2, 2},
        {"list.AVIT", 2, 0},   {"a.raw", 4, 4},        {"a.bw", 4, 4},      {"a.dat", 0, 4},
        {"noextension", 0, 0}, {"dir.frm/file", 0, 0}, {".frm", 1, 1},      {"x.frm ", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindOfOpenedPath(c.path), c.opened) << c.path;
        EXPECT_EQ(kindOfNamedFile(c.path), c.named) << c.path;
    }
    // The last slash and what follows it are dropped. With no slash the whole path comes back, not
    // an empty string.
    EXPECT_EQ(folderOf("/data/clips/a.frm"), "/data/clips");
    EXPECT_EQ(folderOf("a.frm"), "a.frm");
}

// frameFile gets width 10, height 5 and frame data size 100. Each record is 140 bytes, 40 more
// than the data. Three records plus 10 stray bytes make 430 bytes, and 430 / 140 = 3 whole
// records.
TEST(FrameFile, CountIgnoresATrailingPartialRecord) {
    TempDir dir;
    RecordingSink sink;
    Bytes bytes = frameFile(numberedFrames(3, 100), 10, 5, 100);
    bytes.insert(bytes.end(), 10, 0xEE);
    writeFile(dir.file("a.frm"), bytes);

    Attached a(dir.file("a.frm"), 1, sink);
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.reader.GetFrameCount(), 3);
    EXPECT_EQ(a.reader.GetRecordSize(), 140);
    EXPECT_EQ(a.reader.Header().PictureWidth, 10u);
    EXPECT_EQ(a.frameByte(), 0xA0);
    // Each Seek call returns nonzero when a frame was read. Byte 99 of frame 1 shows the whole
    // 100-byte frame came from its own record.
    EXPECT_NE(a.reader.SeekNext(), 0);
    EXPECT_EQ(a.frameByte(99), 0xA1);
    // The last frame is read at its own record, so the trailing 10 bytes are never part of a frame.
    EXPECT_NE(a.reader.SeekLast(), 0);
    EXPECT_EQ(a.frameByte(0), 0xA2);
    EXPECT_EQ(a.frameByte(99), 0xA2);
    EXPECT_NE(a.reader.SeekNext(), 0); // on the last frame: reads it again
    EXPECT_EQ(a.reader.GetCurrentIndex(), 2);
    EXPECT_EQ(a.frameByte(99), 0xA2);
    // Rewind goes back to frame 0 so that the next SeekPrev tests the lower clamp.
    EXPECT_NE(a.reader.Rewind(), 0);
    EXPECT_NE(a.reader.SeekPrev(), 0); // on frame 0: reads it again
    EXPECT_EQ(a.reader.GetCurrentIndex(), 0);
    EXPECT_EQ(a.frameByte(), 0xA0);
    EXPECT_NE(a.reader.SeekTo(7), 0); // beyond the end: the last frame
    EXPECT_EQ(a.reader.GetCurrentIndex(), 2);
    // The stray partial record raises no message; it is simply not counted.
    EXPECT_TRUE(sink.messages.empty());
}

// Mode 4 with a 16 x 16, 8-bit format gives 256-byte frames starting at offset 100. Frame 1 starts
// at 356 and ends at exactly 612, the file's end, so it fits.
TEST(RawFile, OffsetsCountAndLastFrame) {
    TempDir dir;
    RecordingSink sink;
    Bytes bytes(612);
    // Byte i holds the low 8 bits of i * 7.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    writeFile(dir.file("a.raw"), bytes);

    Attached a(dir.file("a.raw"), 4, sink, 16, 16, 8, 100);
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.reader.GetFrameCount(), 2); // 612 / 256: the header offset is not subtracted
    const sFrameHeader h = a.reader.Header();
    EXPECT_EQ(h.PictureWidth, 16u);
    EXPECT_EQ(h.PictureHeight, 16u);
    EXPECT_EQ(h.Gradation, 8);
    // A raw file reports source kind 3 and image format 0. The other header fields come from the
    // raw format, not from the file.
    EXPECT_EQ(h.SourceKind, 3);
    EXPECT_EQ(h.FrameDataSize, 256);
    EXPECT_EQ(h.ImageFormat, 0u);
    EXPECT_EQ(a.frameByte(), bytes[100]);
    EXPECT_NE(a.reader.SeekTo(1), 0);
    EXPECT_EQ(a.frameByte(), bytes[356]);
    EXPECT_NE(a.reader.SeekLast(), 0);
    EXPECT_EQ(0, std::memcmp(a.reader.GetFrameData(), bytes.data() + 356, 256)); // the last 256 bytes
}

// The mode decides the reader, not the extension. kindOfOpenedPath gives 0 for ".dat", yet mode 4
// reads it as raw.
TEST(RawFile, FrameSizeRoundsBitsDown) {
    TempDir dir;
    RecordingSink sink;
    writeFile(dir.file("a.dat"), Bytes(1000, 1));
    Attached a(dir.file("a.dat"), 4, sink, 17, 16, 10, 0);
    ASSERT_EQ(a.result, 1);
    // 17 x 16 pixels x 10 bits = 2720 bits = 340 bytes. 1000 / 340 = 2 frames, and the last 320
    // bytes are left over.
    EXPECT_EQ(a.reader.GetFrameDataSize(), 17 * 16 * 10 / 8);
    EXPECT_EQ(a.reader.GetFrameCount(), 1000 / 340);
}

// Each frame is sized as width x height x bytes per pixel. The handler decides the bytes per
// pixel: "YUY2" (format 3) and "UYVY" (format 0) use 2, while "DIB ", an all-zero handler and
// "ffds" give format 13 with 3. Every AVI reports source kind 2 and gradation 8.
TEST(AviFile, HandlersDecideFormatAndFrameSize) {
    struct Case {
        const char* handler;
        uint32_t compression;
        uint32_t imageFormat;
        int32_t frameDataSize;
    };
    const Case cases[] = {
        {"YUY2", 0, 3, 4 * 2 * 2},      {"UYVY", 0, 0, 4 * 2 * 2},  {"DIB ", 0, 13, 4 * 2 * 3},
        {"\0\0\0\0", 0, 13, 4 * 2 * 3}, {"ffds", 0, 13, 4 * 2 * 3},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RecordingSink sink;
        AviSpec avi;
        // The length argument keeps embedded zero bytes. Building from the bare pointer would stop
        // at the first zero.
        avi.handler = std::string(c.handler, 4);
        avi.compression = c.compression;
        avi.frames = {filled(static_cast<std::size_t>(c.frameDataSize), 1)};
        writeFile(dir.file("a.avi"), aviFile(avi));
        Attached a(dir.file("a.avi"), 3, sink);
        EXPECT_EQ(a.result, 1) << c.handler;
        EXPECT_EQ(a.reader.Header().ImageFormat, c.imageFormat) << c.handler;
        EXPECT_EQ(a.reader.Header().FrameDataSize, c.frameDataSize) << c.handler;
        EXPECT_EQ(a.reader.Header().SourceKind, 2);
        EXPECT_EQ(a.reader.Header().Gradation, 8);
        EXPECT_EQ(a.reader.GetFrameCount(), 1);
    }
}

// With an all-zero or "ffds" handler, the strf compression picks the format. With "DIB " the
// handler wins even over a YUY2 compression. Each 24-byte frame then reads as 16 bytes for the
// 2-byte formats and 24 for format 13.
TEST(AviFile, StrfDecidesWhenTheHandlerIsEmpty) {
    const char* zero = "\0\0\0\0";
    struct Case {
        const char* handler;
        const char* compression;
        uint32_t imageFormat;
        int32_t size;
    };
    const Case cases[] = {
        {zero, "YUY2", 3, 16}, {zero, "UYVY", 0, 16}, {"ffds", "UYVY", 0, 16}, {"DIB ", "YUY2", 13, 24}};
    for (const Case& c : cases) {
        TempDir dir;
        RecordingSink sink;
        AviSpec avi;
        avi.handler = std::string(c.handler, 4);
        // The compression field is the four-character code packed into a 32-bit value.
        avi.compression = fourccOf(c.compression);
        avi.frames = {filled(24, 1)};
        writeFile(dir.file("a.avi"), aviFile(avi));
        Attached a(dir.file("a.avi"), 3, sink);
        EXPECT_EQ(a.reader.Header().ImageFormat, c.imageFormat) << c.compression;
        EXPECT_EQ(a.reader.Header().FrameDataSize, c.size) << c.compression;
    }
}

// A zero-size chunk gets the previous frame's table position, so it shows that frame again. The
// record size is again 40 bytes beyond the 1000-byte frame.
TEST(AviFile, SizeZeroChunkRepeatsThePreviousFrame) {
    TempDir dir;
    RecordingSink sink;
    AviSpec avi;
    avi.width = 25;
    avi.height = 20; // 25 x 20 x 2 = 1000
    avi.frames = {filled(1000, 0x11), {}, filled(1000, 0x33)};
    avi.withOdmlHeader = true;
    writeFile(dir.file("a.avi"), aviFile(avi));
    Attached a(dir.file("a.avi"), 3, sink);
    ASSERT_EQ(a.result, 1);
    const auto& table = a.reader.GetAviFrameTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1], table[0]);
    EXPECT_EQ(table[2], table[0] + 1000 + 8 + 8); // the frame, then the empty chunk's header
    EXPECT_EQ(a.reader.GetFrameCount(), 3);
    EXPECT_EQ(a.reader.GetRecordSize(), 1040);
    EXPECT_EQ(a.frameByte(999), 0x11);
    a.reader.SeekNext();
    // Frame 1 is the empty chunk, so it still reads frame 0's 0x11 bytes.
    EXPECT_EQ(a.frameByte(999), 0x11);
    a.reader.SeekNext();
    EXPECT_EQ(a.frameByte(0), 0x33);
    EXPECT_TRUE(sink.messages.empty());
}

// The first frame has no previous frame to repeat. Its entry therefore points at its own empty
// chunk, and the next chunk lies just its 8-byte header further on.
TEST(AviFile, FirstFrameOfSizeZeroKeepsItsOwnPosition) {
    const Bytes bytes = [] {
        AviSpec avi;
        avi.frames = {{}, filled(16, 7)};
        return aviFile(avi);
    }();
    MemoryByteSource source(bytes);
    const AviHeaderResult header = parseAviHeader(source);
    ASSERT_TRUE(header.ok);
    std::vector<int64_t> table;
    // 18 is the table's capacity, more than the two chunks, so both are stored. A return of 0 is
    // success.
    ASSERT_EQ(buildAviFrameTable(source, header.movieStart, 18, table), 0);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], table[0] + 8);
}

// A handler whose first byte is zero is still rejected, unlike the all-zero handler. The name
// printed between the brackets is empty.
TEST(AviFile, HandlerWithALeadingZeroByteIsReportedToo) {
    TempDir dir;
    RecordingSink sink;
    AviSpec avi;
    avi.handler = std::string("\0JPG", 4);
    avi.frames = {filled(16, 1)};
    writeFile(dir.file("a.avi"), aviFile(avi));
    Attached a(dir.file("a.avi"), 3, sink);
    EXPECT_EQ(a.reader.GetFrameCount(), 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"format [] is not supported!"});
}

// An unsupported handler fails the attach outright: no frame data, and exactly one message under
// the caption "TQXGenerator".
TEST(AviFile, UnsupportedHandlerHasNoFrames) {
    TempDir dir;
    RecordingSink sink;
    AviSpec avi;
    avi.handler = "MJPG";
    avi.frames = {filled(16, 1), filled(16, 2)};
    writeFile(dir.file("a.avi"), aviFile(avi));
    Attached a(dir.file("a.avi"), 3, sink);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.reader.GetFrameCount(), 0);
    EXPECT_EQ(a.reader.GetFrameData(), nullptr);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "format [MJPG] is not supported!");
    EXPECT_EQ(sink.messages[0].caption, "TQXGenerator");
}

TEST(AviFile, DamagedFilesGiveMessagesNotFrames) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        std::vector<std::string> messages;
    };
    AviSpec good;
    good.frames = {filled(16, 1), filled(16, 2)};
    const Bytes valid = aviFile(good);
    // The result keeps everything up to and including the first occurrence of the four-byte id,
    // plus extra bytes. With extra 0 the chunk loses its whole size field; with 2 it keeps half of
    // it.
    auto truncatedAfter = [valid](const char* id, std::size_t extra) {
        Bytes b = valid;
        auto it = std::search(b.begin(), b.end(), id, id + 4);
        b.resize(static_cast<std::size_t>(it - b.begin()) + 4 + extra);
        return b;
    };
    const Case cases[] = {
        {"not RIFF",
         [&] {
             Bytes b = valid;
             b[0] = 'X';
             return b;
         },
         {"Read File Header Error"}},
        {"not AVI",
         [&] {
             Bytes b = valid;
             b[8] = 'W';
             return b;
         },
         {"Read File Header Error"}},
        {"zero id before the header list",
         [] {
             // RIFF with size 0 and the "AVI " form type, then four zero bytes where the next
             // chunk id belongs.
             Bytes b{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0, 0, 0};
             return b;
         },
         {"Read File Header Error"}},
        {"no header list",
         [] {
             // A JUNK chunk of 2 bytes ends the file, so no header list is ever found. This case
             // reports a zero frame data size instead of a header error.
             Bytes b{'R', 'I', 'F', 'F', 0,   0, 0, 0, 'A', 'V', 'I',
                     ' ', 'J', 'U', 'N', 'K', 2, 0, 0, 0,   1,   2};
             return b;
         },
         {"The frame data size is 0; the file has no frames"}},
        {"frame chunk without size",
         [&] { return truncatedAfter("00dc", 0); },
         {"Error: File pointer (-9)", "Read File Header Error"}},
        {"idx1 without size",
         [&] { return truncatedAfter("idx1", 2); },
         {"Error: File pointer (-4)", "Read File Header Error"}},
        {"huge picture",
         [] {
             AviSpec s;
             s.width = 100000;
             s.height = 100000;
             s.frames = {filled(16, 1)};
             return aviFile(s);
         },
         {"The frame size of 100000 x 100000 is too large; the file has no frames"}},
        {"picture larger than the file",
         [] {
             // 1000 x 1000 at 2 bytes per pixel is 2000000 bytes, against a 292-byte file.
             AviSpec s;
             s.width = 1000;
             s.height = 1000;
             s.frames = {filled(16, 1)};
             return aviFile(s);
         },
         {"The frame data size of 2000000 bytes does not fit the file (292 bytes); the file has no frames"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RecordingSink sink;
        writeFile(dir.file("a.avi"), c.make());
        Attached a(dir.file("a.avi"), 3, sink);
        // Every damaged case fails the attach, has no frames, and its SeekNext reads nothing.
        EXPECT_EQ(a.result, 0) << c.name;
        EXPECT_EQ(a.reader.GetFrameCount(), 0) << c.name;
        EXPECT_EQ(a.reader.SeekNext(), 0) << c.name;
        EXPECT_EQ(sink.texts(), c.messages) << c.name;
    }
}

// Without idx1, the last 10 bytes of the file are frame 1's data. Frame 1 is still counted from
// its chunk header.
TEST(AviFile, TruncatedLastFrameIsCountedAndReadShort) {
    TempDir dir;
    RecordingSink sink;
    AviSpec avi;
    avi.frames = {filled(16, 1), filled(16, 2)};
    avi.withIdx1 = false;
    Bytes bytes = aviFile(avi);
    bytes.resize(bytes.size() - 10);
    writeFile(dir.file("a.avi"), bytes);
    Attached a(dir.file("a.avi"), 3, sink);
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.reader.GetFrameCount(), 2);
    EXPECT_NE(a.reader.SeekLast(), 0);
    EXPECT_EQ(a.frameByte(0), 2);
    EXPECT_EQ(a.frameByte(15), 1); // not in the file: the previous frame's byte stays
}

// Ten chunks are counted, but the table stops at the capacity of 4 and still returns success.
TEST(AviFile, TableNeverExceedsItsCapacity) {
    AviSpec avi;
    for (int i = 0; i < 10; ++i)
        avi.frames.push_back(filled(16, static_cast<unsigned char>(i)));
    const Bytes bytes = aviFile(avi);
    MemoryByteSource source(bytes);
    const AviHeaderResult header = parseAviHeader(source);
    EXPECT_EQ(countAviFrameChunks(source, header.movieStart), 10);
    std::vector<int64_t> table;
    ASSERT_EQ(buildAviFrameTable(source, header.movieStart, 4, table), 0);
    EXPECT_EQ(table.size(), 4u);
}

// An OpenDML file larger than 4 GiB: a second "RIFF AVIX" part beyond the 32-bit range, with its own
// "movi" list and "ix00" index. The file is sparse, so it takes little disk space.
TEST(AviFile, OpenDmlPartBeyondFourGiB) {
    TempDir dir;
    RecordingSink sink;
    AviSpec avi;
    avi.frames = {filled(16, 0x10), filled(16, 0x11)};
    avi.withOdmlHeader = true;
    avi.withIdx1 = false;
    Bytes first = aviFile(avi);
    // The size fits the 32-bit JUNK size field. It pushes the AVIX part past 4 GiB once the first
    // part and the 8-byte JUNK header are added; table[2] checks this.
    const uint64_t junkSize = 0xFFFFFF00u;
    auto put32 = [](Bytes& b, uint32_t v) {
        unsigned char w[4];
        writeU32le(w, v);
        b.insert(b.end(), w, w + 4);
    };
    Bytes junkHeader{'J', 'U', 'N', 'K'};
    put32(junkHeader, static_cast<uint32_t>(junkSize));

    // The AVIX part's RIFF size is left 0. The test still expects all its frames, so counting does
    // not depend on that field.
    Bytes second{'R', 'I', 'F', 'F'};
    put32(second, 0);
    second.insert(second.end(), {'A', 'V', 'I', 'X', 'L', 'I', 'S', 'T'});
    // 4 for "movi", plus three chunks of 8 + 16 bytes, plus the ix00 chunk of 8 + 24.
    put32(second, 4 + 3 * 24 + 32);
    second.insert(second.end(), {'m', 'o', 'v', 'i'});
    for (unsigned char fill : {0x20, 0x21, 0x22}) {
        second.insert(second.end(), {'0', '0', 'd', 'c'});
        put32(second, 16);
        second.insert(second.end(), 16, fill);
    }
    // The ix00 index is not a frame: 2 frames from the first part and 3 from this one give 5.
    second.insert(second.end(), {'i', 'x', '0', '0'});
    put32(second, 24);
    second.insert(second.end(), 24, 0);

    const std::string path = dir.file("big.avi");
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // pwrite at explicit offsets leaves the junk area unwritten. That is what lets the file be
    // sparse.
    ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
    ASSERT_EQ(::pwrite(fd, junkHeader.data(), junkHeader.size(), static_cast<off_t>(first.size())), 8);
    const off_t secondAt = static_cast<off_t>(first.size() + 8 + junkSize);
    ASSERT_EQ(::pwrite(fd, second.data(), second.size(), secondAt), static_cast<ssize_t>(second.size()));
    ::close(fd);

    Attached a(path, 3, sink);
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.reader.GetFrameCount(), 5);
    const auto& table = a.reader.GetAviFrameTable();
    ASSERT_EQ(table.size(), 5u);
    EXPECT_GT(table[2], int64_t{1} << 32);
    EXPECT_NE(a.reader.SeekTo(4), 0);
    EXPECT_EQ(a.frameByte(), 0x22);
    EXPECT_NE(a.reader.SeekTo(1), 0);
    EXPECT_EQ(a.frameByte(), 0x11);
    // From the first part's last frame, SeekNext moves into the AVIX part's first frame.
    EXPECT_NE(a.reader.SeekNext(), 0);
    EXPECT_EQ(a.frameByte(15), 0x20);
    EXPECT_TRUE(sink.messages.empty());
}

// Unusable sizes fail the attach, even though each file holds one real 100-byte frame in 140
// bytes. The header keeps the bad size as written.
TEST(FrameFile, UnusableFrameDataSizesGiveNoFrames) {
    struct Case {
        int32_t frameDataSize;
        const char* message;
    };
    const Case cases[] = {
        {0, "The frame data size is 0; the file has no frames"},
        {-5, "The frame data size is -5; the file has no frames"},
        {0x7FFFFFF0,
         "The frame data size of 2147483632 bytes does not fit the file (140 bytes); the file has no frames"},
        {1000, "The frame data size of 1000 bytes does not fit the file (140 bytes); the file has no frames"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RecordingSink sink;
        // The declared frame data size only goes into the header. The record still holds the given
        // 100 bytes.
        writeFile(dir.file("a.frm"), frameFile({filled(100, 1)}, 10, 10, c.frameDataSize));
        Attached a(dir.file("a.frm"), 1, sink);
        EXPECT_EQ(a.result, 0) << c.frameDataSize;
        EXPECT_EQ(a.reader.GetFrameCount(), 0);
        EXPECT_EQ(a.reader.GetFrameData(), nullptr);
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(a.reader.Header().FrameDataSize, c.frameDataSize); // still shown by File Information
    }
    TempDir dir;
    RecordingSink sink;
    writeFile(dir.file("short.frm"), Bytes(30, 1)); // shorter than a header
    Attached a(dir.file("short.frm"), 1, sink);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Read File Header Error"});
}

// Unlike an unusable frame data size, this attaches successfully. It has zero frames, and SeekLast
// reads nothing.
TEST(FrameFile, FrameLargerThanTheFileButHeaderFitsHasNoFrames) {
    TempDir dir;
    RecordingSink sink;
    // Frame data size 100 fits the file of 120 bytes, but a record of 140 does not.
    Bytes bytes = frameFile({filled(80, 1)}, 10, 10, 100);
    writeFile(dir.file("a.frm"), bytes);
    Attached a(dir.file("a.frm"), 1, sink);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.reader.GetFrameCount(), 0);
    EXPECT_EQ(a.reader.SeekLast(), 0);
    EXPECT_EQ(
        sink.texts(),
        std::vector<std::string>{
            "The file (120 bytes) is shorter than one frame record of 140 bytes; the file has no frames"});
}

// An empty movi list attaches successfully but reports that it holds no video frames.
TEST(AviFile, WithoutFrameChunksHasNoFrames) {
    TempDir dir;
    RecordingSink sink;
    AviSpec avi; // a header, an empty "movi" list
    writeFile(dir.file("a.avi"), aviFile(avi));
    Attached a(dir.file("a.avi"), 3, sink);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.reader.GetFrameCount(), 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"The AVI file holds no video frames"});
}
