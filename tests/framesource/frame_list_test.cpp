// Frame sources over one path: single files, frame indexes, the frame map, moves, and moves from two threads.
#include "bulk_data_list.h"
#include "fixtures.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tqx::framesource::test;

namespace {

// Frames whose every byte tells the file (high nibble) and the frame within it (low nibble).
std::vector<Bytes> taggedFrames(int file, int count, std::size_t size) {
    std::vector<Bytes> frames;
    // Each byte is file * 16 + i, so file 2, frame 3 gives 0x23; the tag names both numbers only
    // while file and count stay below 16, and larger values wrap in the unsigned char cast.
    for (int i = 0; i < count; ++i)
        frames.push_back(filled(size, static_cast<unsigned char>(file * 16 + i)));
    return frames;
}

// The header's frameDataSize equals the frame's own byte count, so every record is consistent;
// width 4 and height 2 are the same for every file this helper writes.
void writeFrameFile(const std::string& path, int file, int count, std::size_t size = 16) {
    writeFile(path, frameFile(taggedFrames(file, count, size), 4, 2, static_cast<int32_t>(size)));
}

// Every other AviSpec field keeps its default: 4 x 2, handler "YUY2", an idx1 index and a JUNK
// chunk before movi, with 16-byte tagged frames.
void writeAvi(const std::string& path, int file, int count) {
    AviSpec avi;
    avi.frames = taggedFrames(file, count, 16);
    writeFile(path, aviFile(avi));
}

// Returns -1 when GetCurrentFrame gives null, a value no tag byte from 0 to 255 can take, so a
// missing frame never passes for a real one.
int currentTag(CTQXBulkData& source) {
    const unsigned char* frame = source.GetCurrentFrame();
    return frame ? frame[0] : -1;
}

// The index of the tutorial case: a.frm (3 frames), b.avi (2 frames), c.frm (4 frames).
struct ThreeFileIndex {
    // The tags are 0x00–0x02 in a.frm, 0x10–0x11 in b.avi and 0x20–0x23 in c.frm; the index mixes
    // CRLF and LF endings with blank lines, which must not become entries.
    ThreeFileIndex() {
        writeFrameFile(dir.file("a.frm"), 0, 3);
        writeAvi(dir.file("b.avi"), 1, 2);
        writeFrameFile(dir.file("c.frm"), 2, 4);
        writeText(dir.file("list.frmt"), "a.frm\r\n\r\nb.avi\n\nc.frm\n");
    }
    // Members are destroyed in reverse order, so cwd restores the old current folder before dir
    // deletes the folder that Open made current.
    TempDir dir;
    CurrentDirGuard cwd;
};

} // namespace

TEST(FrameList, IndexConcatenatesItsFiles) {
    ThreeFileIndex fx;
    RecordingSink sink;
    CTQXBulkDataList list(sink);
    // Open returns 1 on success; the kind 2 checked next is the index kind, against 1, 3 and 4 for
    // frame, AVI and raw files opened alone.
    ASSERT_EQ(list.Open(fx.dir.file("list.frmt").c_str()), 1);
    EXPECT_EQ(list.GetKind(), 2);
    EXPECT_EQ(list.GetTotalFrames(), 9);
    EXPECT_EQ(list.GetEntryCount(), 3);
    EXPECT_EQ(list.GetFileCount(), 3u);
    EXPECT_EQ(list.GetFileName(1), "b.avi");
    // Entry starts are running sums of frame counts: 0, then 0 + 3 = 3, then 3 + 2 = 5, giving 5 +
    // 4 = 9 in total.
    EXPECT_EQ(list.GetEntryStart(0), 0);
    EXPECT_EQ(list.GetEntryStart(1), 3);
    EXPECT_EQ(list.GetEntryStart(2), 5);
    const int map[] = {0, 0, 0, 1, 1, 2, 2, 2, 2};
    for (int g = 0; g < 9; ++g)
        EXPECT_EQ(list.GetEntryOfFrame(g), map[g]) << g;
    EXPECT_EQ(std::filesystem::current_path(), fx.dir.path()); // the index's folder became current

    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(currentTag(list), 0x00);
    // Global frame 4 lies in entry 1, which starts at 3, so the local frame is 4 - 3 = 1 and its
    // tag is 0x11.
    EXPECT_NE(list.Seek(4), 0);
    EXPECT_EQ(currentTag(list), 0x11); // frame 1 of b.avi
    sFrameHeader first;
    ASSERT_EQ(list.GetFirstHeader(first), 1);
    EXPECT_EQ(first.SourceKind, 2); // the header of the entry that holds the current frame
    // 3 is also the kind a lone AVI reports in SingleFilesThroughTheList.
    EXPECT_EQ(list.GetCurrentFileInfo()->GetMode(), 3);
    // A successful open of a well-formed index records no message in the sink.
    EXPECT_TRUE(sink.messages.empty());
}

TEST(FrameList, NextPrevFirstLastAndLoop) {
    ThreeFileIndex fx;
    CTQXBulkDataList list;
    ASSERT_EQ(list.Open(fx.dir.file("list.frmt").c_str()), 1);
    const int tags[] = {0x00, 0x01, 0x02, 0x10, 0x11, 0x20, 0x21, 0x22, 0x23};
    for (int g = 1; g < 9; ++g) {
        ASSERT_NE(list.Next(), 0) << g;
        EXPECT_EQ(list.GetCurrentIndex(), g);
        EXPECT_EQ(currentTag(list), tags[g]) << g;
    }
    // Without loop, Next at the last global index returns 0 and leaves the position where it was.
    EXPECT_EQ(list.Next(), 0); // at the last index, no loop
    EXPECT_EQ(list.GetCurrentIndex(), 8);
    for (int g = 7; g >= 0; --g) {
        ASSERT_NE(list.Prev(), 0);
        EXPECT_EQ(currentTag(list), tags[g]) << g;
    }
    EXPECT_EQ(list.Prev(), 0);
    EXPECT_NE(list.Last(), 0);
    EXPECT_EQ(currentTag(list), 0x23);
    // With loop on, Next from index 8 wraps to 0 instead of failing.
    list.SetLoop(1);
    EXPECT_NE(list.Next(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(currentTag(list), 0x00);
    // SeekFile takes an entry number and lands on its first frame: entry 2 starts at 5, tag 0x20.
    EXPECT_NE(list.SeekFile(2), 0);
    EXPECT_EQ(list.GetCurrentIndex(), 5);
    EXPECT_EQ(currentTag(list), 0x20);
    // There are only entries 0 to 2, so entry 3 is refused; likewise Seek(9) below is one past the
    // last index and fails.
    EXPECT_EQ(list.SeekFile(3), 0);
    EXPECT_NE(list.First(), 0);
    EXPECT_EQ(currentTag(list), 0x00);
    EXPECT_EQ(list.Seek(9), 0);
    EXPECT_EQ(list.Seek(-1), 0);
}

TEST(FrameList, SingleFilesThroughTheList) {
    TempDir dir;
    writeFrameFile(dir.file("a.frm"), 3, 3);
    writeAvi(dir.file("b.AVI"), 4, 2);
    Bytes raw;
    for (int i = 0; i < 3; ++i)
        raw.insert(raw.end(), 8 * 4 * 2, static_cast<unsigned char>(0x50 + i));
    writeFile(dir.file("c.dat"), raw);
    struct Case {
        std::string path;
        int kind;
        int total;
        int lastTag;
    };
    const Case cases[] = {
        {dir.file("a.frm"), 1, 3, 0x32}, {dir.file("b.AVI"), 3, 2, 0x41}, {dir.file("c.dat"), 4, 3, 0x52}};
    for (const Case& c : cases) {
        CTQXBulkDataList list;
        // The raw layout is set before Open on every case, but only c.dat depends on it.
        list.SetRawFormat(8, 4, 16, 1, 0);
        ASSERT_EQ(list.Open(c.path.c_str()), 1) << c.path;
        EXPECT_EQ(list.GetKind(), c.kind);
        EXPECT_EQ(list.GetTotalFrames(), c.total);
        EXPECT_EQ(list.GetFileCount(), 1u);
        // A lone file reports its name as the full path given to Open, while index entries report
        // names as written, such as "b.avi".
        EXPECT_EQ(list.GetFileName(0), c.path);
        // Next is called until it returns 0, which leaves the list on its last frame.
        while (list.Next()) {
        }
        EXPECT_EQ(currentTag(list), c.lastTag) << c.path;
        EXPECT_EQ(list.GetCurrentIndex(), c.total - 1);
    }
}

TEST(FrameList, OpenFailures) {
    TempDir dir;
    CurrentDirGuard cwd;
    writeFrameFile(dir.file("a.frm"), 0, 2);
    writeText(dir.file("missing.frmt"), "a.frm\nnot-there.frm\n");
    writeText(dir.file("empty.frmt"), "\r\n\n\r\n");
    writeText(dir.file("zero.frm"), "");
    writeText(dir.file("names-zero.frmt"), "zero.frm\n");
    writeText(dir.file("unsupported.frmt"), "a.frm\nclip.mp4\n");
    std::string many;
    for (int i = 0; i < 8193; ++i)
        many += "a.frm\n";
    writeText(dir.file("many.frmt"), many);
    writeText(dir.file("a.avit"), "a.frm\n");
    struct Case {
        std::string path;
        std::vector<std::string> messages;
    };
    // Failures inside an index post a message; files opened alone that are empty, absent, of an
    // unknown extension or a folder fail silently. "many" names 8193 files, one over the limit.
    const Case cases[] = {
        {dir.file("missing.frmt"), {"Open Failed"}},
        {dir.file("empty.frmt"), {"The frame index names no file"}},
        {dir.file("names-zero.frmt"), {"Open Failed"}},
        {dir.file("unsupported.frmt"), {"Open Failed"}},
        {dir.file("many.frmt"), {"The frame index names more than 8192 files"}},
        {dir.file("zero.frm"), {}},
        {dir.file("nothing.frm"), {}},
        {dir.file("a.mp4"), {}},
        {dir.path().string(), {}},
    };
    // After a failed Open there are no frames, and every move returns 0.
    for (const Case& c : cases) {
        RecordingSink sink;
        CTQXBulkDataList list(sink);
        EXPECT_EQ(list.Open(c.path.c_str()), 0) << c.path;
        EXPECT_EQ(list.GetTotalFrames(), 0);
        EXPECT_EQ(list.GetCurrentFrame(), nullptr);
        EXPECT_EQ(list.Next(), 0);
        EXPECT_EQ(list.First(), 0);
        EXPECT_EQ(list.Last(), 0);
        EXPECT_EQ(list.Seek(0), 0);
        EXPECT_EQ(sink.texts(), c.messages) << c.path;
    }
    // ".avit" is an index only when opened as a whole.
    RecordingSink sink;
    CTQXBulkDataList list(sink);
    // Opened directly, a.avit is read as an index naming a.frm, so it gives a.frm's two frames.
    ASSERT_EQ(list.Open(dir.file("a.avit").c_str()), 1);
    EXPECT_EQ(list.GetTotalFrames(), 2);
    writeText(dir.file("names-avit.frmt"), "a.avit\n");
    // The same list object is reused; when an index names the ".avit" file, Open fails and
    // GetFailedName reports the entry as written.
    EXPECT_EQ(list.Open(dir.file("names-avit.frmt").c_str()), 0);
    EXPECT_EQ(list.GetFailedName(), "a.avit");
}

TEST(FrameList, ListWithoutFramesNeverReadsTheMap) {
    TempDir dir;
    CurrentDirGuard cwd;
    // A frameDataSize of 0 lets the file open but yields no frames.
    writeFile(dir.file("bad.frm"), frameFile({filled(16, 1)}, 4, 2, 0));
    writeText(dir.file("list.frmt"), "bad.frm\nbad.frm\n");
    RecordingSink sink;
    CTQXBulkDataList list(sink);
    ASSERT_EQ(list.Open(dir.file("list.frmt").c_str()), 1); // the files open, they just have no frames
    EXPECT_EQ(list.GetTotalFrames(), 0);
    EXPECT_EQ(list.First(), 0);
    EXPECT_EQ(list.Last(), 0);
    EXPECT_EQ(list.Seek(0), 0);
    EXPECT_EQ(list.Next(), 0);
    EXPECT_EQ(list.Prev(), 0);
    EXPECT_EQ(list.SeekFile(0), 0);
    EXPECT_EQ(list.GetCurrentFrame(), nullptr);
    EXPECT_EQ(list.GetCurrentFileInfo(), nullptr);
    // Two messages are recorded even though Open returned 1.
    EXPECT_EQ(sink.messages.size(), 2u);
    CTQXGeneratorViewBulkData view;
    CGenOption options(dir.path() / "o.ini");
    // Build on a list with no frames returns 0.
    EXPECT_EQ(view.Build(&list, &options), 0);
}

TEST(FrameList, EmptyFilesInsideAnIndexAreSteppedOver) {
    TempDir dir;
    CurrentDirGuard cwd;
    writeFrameFile(dir.file("a.frm"), 0, 2);
    // A frameDataSize of -1 also leaves the file without frames.
    writeFile(dir.file("bad.frm"), frameFile({filled(16, 1)}, 4, 2, -1));
    writeFrameFile(dir.file("c.frm"), 2, 2);
    std::filesystem::create_directory(dir.path() / "sub");
    // Names in the nested index start with "../" because they resolve against the sub folder, not
    // the outer one.
    writeText(dir.file("sub/inner.frmt"), "../bad.frm\n../a.frm\n../bad.frm\n../c.frm\n");
    writeText(dir.file("outer.frmt"), "sub/inner.frmt\nc.frm\n");
    RecordingSink sink;
    CTQXBulkDataList list(sink);
    ASSERT_EQ(list.Open(dir.file("outer.frmt").c_str()), 1);
    // inner.frmt gives a.frm and c.frm (2 + 2) and outer's c.frm adds 2, so the total is 6; the
    // bad.frm entries contribute nothing.
    EXPECT_EQ(list.GetTotalFrames(), 6);
    // A nested index is one entry; Next crosses its files (and steps over those without frames).
    const int tags[] = {0x00, 0x01, 0x20, 0x21, 0x20, 0x21};
    EXPECT_EQ(currentTag(list), tags[0]);
    for (int g = 1; g < 6; ++g) {
        ASSERT_NE(list.Next(), 0);
        EXPECT_EQ(currentTag(list), tags[g]) << g;
    }
    for (int g = 4; g >= 0; --g) {
        ASSERT_NE(list.Prev(), 0);
        EXPECT_EQ(currentTag(list), tags[g]) << g;
    }
    // Global frame 3 is the fourth frame of the nested entry (a0, a1, c0, c1), so its tag is 0x21.
    EXPECT_NE(list.Seek(3), 0);
    EXPECT_EQ(currentTag(list), 0x21);
    // After the nested open, the current folder is the outer index's folder, not sub.
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

TEST(FrameList, RelativeNamesResolveAgainstTheIndexFolder) {
    TempDir dir;
    CurrentDirGuard cwd;
    std::filesystem::create_directories(dir.path() / "clips" / "sub");
    writeFrameFile(dir.file("clips/sub/a.frm"), 1, 1);
    writeFrameFile(dir.file("top.frm"), 2, 1);
    Bytes raw(8 * 4 * 2, 0x77); // 8 x 4 pixels of 16 bits: the list's raw layout
    writeFile(dir.file("clips/r.raw"), raw);
    // The third name is absolute; the first two are relative to clips.
    writeText(dir.file("clips/list.frmt"), "sub/a.frm\n../top.frm\n" + dir.file("clips/r.raw") + "\n");
    // With "/" as the current folder, the relative names can only resolve through the index's own
    // folder.
    std::filesystem::current_path("/");
    CTQXBulkDataList list;
    list.SetRawFormat(8, 4, 16, 1, 0);
    ASSERT_EQ(list.Open(dir.file("clips/list.frmt").c_str()), 1);
    EXPECT_EQ(list.GetTotalFrames(), 3);
    EXPECT_EQ(currentTag(list), 0x10);
    list.Next();
    EXPECT_EQ(currentTag(list), 0x20);
    list.Next();
    EXPECT_EQ(currentTag(list), 0x77);
    // 8 * 4 pixels at 16 bits each gives 8 * 4 * 2 = 64 bytes.
    EXPECT_EQ(list.GetCurrentFileInfo()->GetFrameDataSize(), 64);
    EXPECT_EQ(std::filesystem::current_path(), dir.path() / "clips");

    // A relative index path: the names still resolve against the index's folder.
    std::filesystem::current_path(dir.path());
    CTQXBulkDataList relative;
    relative.SetRawFormat(8, 4, 16, 1, 0);
    // The index path itself is relative to the current folder, and its entries are resolved from
    // clips.
    ASSERT_EQ(relative.Open("clips/list.frmt"), 1);
    EXPECT_EQ(relative.GetTotalFrames(), 3);
    EXPECT_EQ(currentTag(relative), 0x10);
}

// The view and the playback engine move one frame list from two threads: every frame either thread
// sees must be one whole frame (all bytes equal), and the position stays within the list.
TEST(FrameList, MovesFromTwoThreadsKeepFramesWhole) {
    TempDir dir;
    CurrentDirGuard cwd;
    for (int f = 0; f < 3; ++f)
        writeFrameFile(dir.file("f" + std::to_string(f) + ".frm"), f, 5, 4096);
    writeText(dir.file("list.frmt"), "f0.frm\nf1.frm\nf2.frm\n");
    CTQXBulkDataList list;
    ASSERT_EQ(list.Open(dir.file("list.frmt").c_str()), 1);
    // With loop on, the engine's thousands of steps wrap around instead of stopping at frame 14.
    list.SetLoop(1);
    CGenOption options(dir.path() / "o.ini");
    options.Load();
    options.SetPictureType(5);
    CTQXGeneratorViewBulkData view;
    std::atomic<bool> torn{false};
    std::thread engine([&] {
        std::vector<unsigned char> slot(4096);
        for (int i = 0; i < 3000; ++i) {
            // A torn copy would mix bytes from two frames, and counting the bytes equal to the
            // first one catches that.
            list.CopyCurrentFrameAndNext(slot.data(), slot.size());
            if (std::count(slot.begin(), slot.end(), slot[0]) != static_cast<long>(slot.size()))
                torn = true;
        }
    });
    for (int i = 0; i < 1000; ++i) {
        // i % 15 keeps every Seek within the 15 frames while the engine moves the same list.
        list.Seek(i % 15);
        view.Build(&list, &options);
        view.WithPicture([&](const sBitmapInfoHeader&, const unsigned char* buffer, int size) {
            // Only every fourth byte of the display buffer is compared with byte 0.
            for (int k = 4; k < size; k += 4)
                if (buffer[k] != buffer[0])
                    torn = true;
        });
        list.Prev();
    }
    engine.join();
    EXPECT_FALSE(torn);
    // Whatever the interleaving, the final position must stay within 0 to 14.
    EXPECT_GE(list.GetCurrentIndex(), 0);
    EXPECT_LT(list.GetCurrentIndex(), 15);
}
