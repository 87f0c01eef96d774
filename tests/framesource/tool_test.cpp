// tqx info and tqx render, run as a user would, on files generated here.
#include "bulk_data_list.h"
#include "fixtures.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <tqx/platform/profile.h>

#include <gtest/gtest.h>

#include "../support/command_run.h"
#include "../support/json_document.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace tqx::framesource::test;

namespace {

// The command goes through a shell with stderr redirected into stdout, so error messages show up
// in output next to any JSON. Paths holding shell characters must therefore be quoted by the
// caller.
tqx::test::CommandRun runTool(const std::string& arguments) {
    return tqx::test::runCommand(std::string(TQX_TOOL_PATH) + " " + arguments + " 2>&1");
}

// A file that cannot be opened reads as an empty Bytes rather than failing. A comparison against
// expected bytes then reports the mismatch.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh temporary folder holding a three-frame 4x2 AVI and an options file with
// PictureType=0. Every command is pointed at that file through options.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        AviSpec avi;
        avi.width = 4;
        avi.height = 2;
        // Each frame is four 4-byte pixels built from v, 90, v+5 and 240, so a frame holds 16
        // bytes. That is the FrameDataSize that info must report. Three different v values make
        // the frames tell apart.
        for (unsigned char v : {0x10, 0x80, 0xF0}) {
            Bytes frame;
            for (int i = 0; i < 4; ++i)
                frame.insert(frame.end(), {v, 90, static_cast<unsigned char>(v + 5), 240});
            avi.frames.push_back(frame);
        }
        writeFile(dir.file("clip.avi"), aviFile(avi));
        // OverridesAndFailures reads this key back after a run, so its value here, 0, is what must
        // survive a command-line override.
        writeText(dir.file("TQXGenerator.ini"), "[TQXGenerator]\nPictureType=0\n");
        options = "--options " + dir.file("TQXGenerator.ini");
    }
    TempDir dir;
    std::string options;
};

} // namespace

TEST_F(ToolTest, InfoReportsKindFramesAndHeader) {
    const tqx::test::CommandRun run = runTool("info " + dir.file("clip.avi") + " --json " + options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Output that does not parse comes back as a discarded value, which is checked before any
    // field is read.
    const nlohmann::json doc = tqx::test::jsonDocument(run.output);
    ASSERT_FALSE(doc.is_discarded()) << run.output;
    EXPECT_EQ(doc["kind"], 3);
    EXPECT_EQ(doc["fileKind"], 1);
    EXPECT_EQ(doc["totalFrames"], 3);
    // 16 = 4 pixels × 4 bytes, from the frames written in SetUp.
    EXPECT_EQ(doc["header"]["FrameDataSize"], 16);
    EXPECT_EQ(doc["header"]["ImageFormat"], 3);
    ASSERT_EQ(doc["files"].size(), 1u);
    EXPECT_EQ(doc["files"][0]["frames"], 3);

    const tqx::test::CommandRun text = runTool("info " + dir.file("clip.avi") + " " + options);
    ASSERT_EQ(text.exitCode, 0);
    // Without --json the header is printed as text, with the width of 4 shown as four hex bytes,
    // most significant first.
    EXPECT_NE(text.output.find("PictureWidth   00 00 00 04"), std::string::npos) << text.output;
}

TEST_F(ToolTest, RenderWritesTheDisplayBuffer) {
    const std::string out = dir.file("frame1.bgra");
    const tqx::test::CommandRun run =
        runTool("render " + dir.file("clip.avi") + " --frame 1 --bgra " + out + " " + options);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The expected buffer is built in-process from the same ini, with file kind 1 as info reported
    // it and frame 1 as given to --frame. The tool's --bgra file must then match it byte for byte.
    CGenOption opts(dir.path() / "TQXGenerator.ini");
    opts.Load();
    opts.SetFileKind(1);
    CTQXBulkDataList list;
    ASSERT_EQ(list.Open(dir.file("clip.avi").c_str()), 1);
    list.Seek(1);
    CTQXGeneratorViewBulkData view;
    ASSERT_EQ(view.Build(&list, &opts), 1);
    const Bytes expected(view.GetBuffer(), view.GetBuffer() + view.GetBufferSize());
    EXPECT_EQ(readBytes(out), expected);

    // No --frame is given here, so the tool renders whatever frame it takes by default.
    const tqx::test::CommandRun png =
        runTool("render " + dir.file("clip.avi") + " --png " + dir.file("f.png") + " --json " + options);
    ASSERT_EQ(png.exitCode, 0) << png.output;
    const Bytes pngBytes = readBytes(dir.file("f.png"));
    ASSERT_GT(pngBytes.size(), 8u);
    // Bytes 1 to 3 of every PNG file spell "PNG", which is enough to tell a PNG was written
    // without decoding it.
    EXPECT_EQ(Bytes(pngBytes.begin() + 1, pngBytes.begin() + 4), (Bytes{'P', 'N', 'G'}));
    const nlohmann::json doc = tqx::test::jsonDocument(png.output);
    ASSERT_FALSE(doc.is_discarded()) << png.output;
    EXPECT_EQ(doc["width"], 4);
    EXPECT_EQ(doc["height"], 2);
    // 32 = 4 × 2 pixels × 4 bytes per pixel.
    EXPECT_EQ(doc["bufferSize"], 32);
    EXPECT_EQ(doc["format"], "png");
}

// Paths are text inside the JSON documents, whatever characters the file names hold.
TEST_F(ToolTest, JsonCarriesFileNamesWithQuotesAndBackslashes) {
    // The clip is copied under a name with a quote and a backslash. The frame index names it by
    // its bare name, and the three frames reported at 120 show the tool found it beside the index.
    const std::string clip = dir.file("we\"ird\\clip.avi");
    const std::string index = dir.file("list \"1\"\\.frmt");
    const std::string png = dir.file("out\"\\.png");
    writeFile(clip, readBytes(dir.file("clip.avi")));
    writeText(index, "we\"ird\\clip.avi\n");
    // Single quotes keep the shell away from the quotes and backslashes.
    const tqx::test::CommandRun info = runTool("info '" + index + "' --json " + options);
    ASSERT_EQ(info.exitCode, 0) << info.output;
    const nlohmann::json infoDoc = tqx::test::jsonDocument(info.output);
    ASSERT_FALSE(infoDoc.is_discarded()) << info.output;
    // The parser unescapes JSON strings, so equality with the raw path holds only if the tool
    // escaped the quote and backslash correctly.
    EXPECT_EQ(infoDoc["path"], index);
    ASSERT_EQ(infoDoc["files"].size(), 1u);
    EXPECT_EQ(infoDoc["files"][0]["name"], "we\"ird\\clip.avi");
    EXPECT_EQ(infoDoc["totalFrames"], 3);

    const tqx::test::CommandRun render =
        runTool("render '" + clip + "' --png '" + png + "' --json " + options);
    ASSERT_EQ(render.exitCode, 0) << render.output;
    const nlohmann::json renderDoc = tqx::test::jsonDocument(render.output);
    ASSERT_FALSE(renderDoc.is_discarded()) << render.output;
    EXPECT_EQ(renderDoc["path"], clip);
    EXPECT_EQ(renderDoc["output"], png);

    // A name that is not UTF-8 still gives a valid document, the stray byte shown as U+FFFD.
    const std::string latin1 = dir.file("caf\xE9.avi");
    writeFile(latin1, readBytes(dir.file("clip.avi")));
    const tqx::test::CommandRun odd = runTool("info '" + latin1 + "' --json " + options);
    ASSERT_EQ(odd.exitCode, 0) << odd.output;
    // EF BF BD is the UTF-8 form of U+FFFD, so the single byte E9 becomes three bytes in the
    // expected path.
    EXPECT_EQ(tqx::test::jsonDocument(odd.output)["path"], dir.file("caf\xEF\xBF\xBD.avi")) << odd.output;
}

TEST_F(ToolTest, OverridesAndFailures) {
    // The raw file has four bytes. The expected output is two BGRA pixels, 12 12 12 0 and 56 56 56
    // 0, so each pixel comes from a two-byte pair (12 34, 56 78), and only the first byte of each
    // pair appears, repeated into B, G and R.
    writeFile(dir.file("grey.raw"), Bytes{0x12, 0x34, 0x56, 0x78});
    const tqx::test::CommandRun raw =
        runTool("render " + dir.file("grey.raw") + " --raw 2,1,16,0,0 --picture-type 11 --bgra " +
                dir.file("g.bgra") + " " + options);
    ASSERT_EQ(raw.exitCode, 0) << raw.output;
    EXPECT_EQ(readBytes(dir.file("g.bgra")), (Bytes{0x12, 0x12, 0x12, 0, 0x56, 0x56, 0x56, 0}));
    // The override is not saved.
    EXPECT_EQ(
        tqx::platform::getProfileInt(dir.path() / "TQXGenerator.ini", "TQXGenerator", "PictureType", -1), 0);

    // The .mp4 has an extension the tool rejects, and the empty .dat is read as raw input with
    // nothing in it.
    writeFile(dir.file("clip.mp4"), Bytes{1, 2, 3});
    writeFile(dir.file("empty.dat"), Bytes{});
    struct Case {
        std::string arguments;
        std::string message;
    };
    // Each case expects a nonzero exit and a message containing the given text. The clip has three
    // frames, so 3 is one past the last index, 2. The --raw case gives three values where the raw
    // render above used five, and the last case names neither --bgra nor --png.
    const Case cases[] = {
        {"render " + dir.file("clip.avi") + " --frame 3 --bgra x " + options,
         "frame 3 is out of range (0..2)"},
        {"info " + dir.file("missing.avi") + " " + options, "missing.avi does not exist"},
        {"info " + dir.file("clip.mp4") + " " + options, "unsupported file type"},
        {"info " + dir.file("missing.dat") + " " + options, "missing.dat does not exist"},
        // A ".dat" file is read as raw: an empty one cannot be analysed, as in tqx play.
        {"info " + dir.file("empty.dat") + " " + options, "cannot analyse"},
        {"info " + dir.file("clip.avi") + " --raw 1,2,3 " + options, "--raw wants"},
        {"info " + dir.file("clip.avi") + " --options " + dir.file("none.ini"), "options file not found"},
        {"render " + dir.file("clip.avi") + " " + options, "give exactly one of"},
    };
    for (const Case& c : cases) {
        const tqx::test::CommandRun run = runTool(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        // Messages are matched as substrings, so surrounding text such as the full path can vary.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

// Damaged files: both commands explain and fail (an exit code, never a signal), also when the
// analysis itself succeeds with no frames.
TEST_F(ToolTest, DamagedFilesGiveMessagesAndFail) {
    const Bytes clip = readBytes(dir.file("clip.avi"));
    AviSpec mjpg;
    mjpg.handler = "MJPG";
    // One 16-byte frame in an AVI whose handler is MJPG.
    mjpg.frames = {Bytes(16, 1)};
    Bytes sizeMissing = clip;
    // A frame chunk id is appended at the very end, so the file stops before the four-byte size
    // field that follows a chunk id in RIFF.
    sizeMissing.insert(sizeMissing.end(), {'0', '0', 'd', 'c'});
    // The first frame chunk with a size far past the end of the file.
    Bytes hugeChunk = clip;
    // The bytes are searched as text for the first "00dc" id. The four bytes after it are that
    // chunk's size, set to FF FF FF FF here.
    const std::size_t firstFrame = std::string(clip.begin(), clip.end()).find("00dc");
    ASSERT_NE(firstFrame, std::string::npos);
    for (int i = 0; i < 4; ++i)
        hugeChunk[firstFrame + 4 + static_cast<std::size_t>(i)] = 0xFF;

    // Only the first 30 bytes survive, which reads without error but yields no frames.
    writeFile(dir.file("truncated.avi"), Bytes(clip.begin(), clip.begin() + 30));
    // RIFX in place of RIFF.
    writeFile(dir.file("notriff.avi"), Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0});
    writeFile(dir.file("mjpg.avi"), aviFile(mjpg));
    writeFile(dir.file("size-missing.avi"), sizeMissing);
    writeFile(dir.file("huge-chunk.avi"), hugeChunk);
    // The last frameFile argument is the frame data size the messages quote: 0 and -8 appear as
    // written, and 0x7FFFFFFF is far larger than the file.
    writeFile(dir.file("zero.frm"), frameFile({Bytes(8, 0)}, 2, 2, 0));
    writeFile(dir.file("negative.frm"), frameFile({Bytes(8, 0)}, 2, 2, -8));
    writeFile(dir.file("too-big.frm"), frameFile({Bytes(8, 0)}, 2, 2, 0x7FFFFFFF));
    // Three bytes, too short for any header.
    writeFile(dir.file("short.frm"), Bytes{1, 2, 3});
    // Only empty lines with mixed line endings, so the index lists no file.
    writeText(dir.file("blank.frmt"), "\r\n\n\r\n");

    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"truncated.avi", "the file has no frames"},     {"notriff.avi", "Read File Header Error"},
        {"mjpg.avi", "format [MJPG] is not supported!"}, {"size-missing.avi", "Error: File pointer (-9)"},
        {"zero.frm", "The frame data size is 0"},        {"negative.frm", "The frame data size is -8"},
        {"too-big.frm", "does not fit the file"},        {"short.frm", "Read File Header Error"},
        {"blank.frmt", "The frame index names no file"},
    };
    for (const Case& c : cases) {
        for (const std::string command : {"info ", "render "}) {
            // render also needs an output, or it would stop at "give exactly one of" before
            // reading the damaged file.
            const std::string arguments = command + dir.file(c.file) + " " + options +
                                          (command == "render " ? " --bgra " + dir.file("out.bgra") : "");
            const tqx::test::CommandRun run = runTool(arguments);
            // Exactly 1 is required here, stricter than the nonzero check in OverridesAndFailures.
            EXPECT_EQ(run.exitCode, 1) << arguments << "\n" << run.output;
            EXPECT_NE(run.output.find(c.message), std::string::npos) << arguments << "\n" << run.output;
        }
    }
    // A frame chunk whose size runs past the end of the file still gives its frame (what is there).
    const tqx::test::CommandRun run = runTool("info " + dir.file("huge-chunk.avi") + " --json " + options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(tqx::test::jsonDocument(run.output)["totalFrames"], 1) << run.output;
}
