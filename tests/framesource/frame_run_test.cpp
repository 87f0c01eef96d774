// Copying a run of frames into slots in one step gives exactly what frame-by-frame copying gives.
#include "bulk_data_list.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tqx::framesource::test {
namespace {

constexpr std::size_t kFrame = 16;

std::vector<Bytes> tagged(int file, int count) {
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i) {
        Bytes f(kFrame);
        for (std::size_t j = 0; j < kFrame; ++j)
            f[j] = static_cast<unsigned char>(file * 40 + i * 3 + static_cast<int>(j));
        frames.push_back(f);
    }
    return frames;
}

// a.frm (3 frames), a file without frames, b.avi (2), c.raw (4 frames after a 5-byte header), each
// also openable alone.
struct Files {
    Files() {
        writeFile(dir.file("a.frm"), frameFile(tagged(0, 3), 4, 2, kFrame));
        writeFile(dir.file("none.frm"), Bytes(10, 0));
        AviSpec avi;
        avi.frames = tagged(1, 2);
        writeFile(dir.file("b.avi"), aviFile(avi));
        Bytes raw(5, 0xEE);
        for (const Bytes& f : tagged(2, 4))
            raw.insert(raw.end(), f.begin(), f.end());
        writeFile(dir.file("c.raw"), raw);
        writeText(dir.file("list.frmt"), "a.frm\nnone.frm\nb.avi\nc.raw\n");
    }
    TempDir dir;
    CurrentDirGuard cwd;
};

TEST(FrameRun, CopyFramesAndNextEqualsFrameByFrameCopies) {
    Files files;
    struct Case {
        const char* path;
        int start;
        uint32_t count;
        bool loop;
    };
    const Case cases[] = {
        {"list.frmt", 0, 9, false}, // every frame, across every kind of file
        {"list.frmt", 2, 4, false}, // from the end of one file into the next two
        {"list.frmt", 6, 7, true},  // wraps at the end
        {"list.frmt", 7, 5, false}, // runs past the end: stays on the last frame
        {"c.raw", 1, 6, true},      {"a.frm", 0, 3, false}, {"b.avi", 1, 3, true}, {"list.frmt", 4, 1, false},
    };
    RecordingSink sink;
    for (const Case& c : cases) {
        const std::string name = std::string(c.path) + " from " + std::to_string(c.start);
        CTQXBulkDataList run(sink), single(sink);
        for (CTQXBulkDataList* list : {&run, &single}) {
            list->SetRawFormat(4, 2, 16, 0, 5);
            ASSERT_EQ(list->Open(files.dir.file(c.path).c_str()), 1) << name;
            list->SetLoop(c.loop ? 1 : 0);
            list->Seek(c.start);
        }
        // Slots wider than a frame, prefilled, so that the zeros after each frame are checked too.
        const std::size_t stride = kFrame + 8;
        Bytes got(stride * c.count, 0xAB), want(stride * c.count, 0xAB);
        EXPECT_EQ(run.CopyFramesAndNext(got.data(), stride, kFrame + 4, c.count), c.count) << name;
        for (uint32_t k = 0; k < c.count; ++k)
            single.CopyCurrentFrameAndNext(want.data() + k * stride, kFrame + 4);
        EXPECT_EQ(got, want) << name;
        EXPECT_EQ(run.GetCurrentIndex(), single.GetCurrentIndex()) << name;
        Bytes nowRun(kFrame), nowSingle(kFrame);
        run.CopyCurrentFrame(nowRun.data(), kFrame);
        single.CopyCurrentFrame(nowSingle.data(), kFrame);
        EXPECT_EQ(nowRun, nowSingle) << name << ": the current frame after the run";
    }
}

} // namespace
} // namespace tqx::framesource::test
