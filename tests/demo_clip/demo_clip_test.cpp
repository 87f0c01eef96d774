// The demo clip: opened by the frame readers as TQXGenerator opens files, moving from frame to frame.
#include "bulk_data_list.h"
#include "command_run.h"
#include "demo_clip.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace tqx::framesource {
namespace {

// Each test works in its own directory, named by process id and test name, and the directory is
// removed afterwards.
class DemoClip : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("demo_clip_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// The display picture of the current frame, with the default options (UYVY).
std::vector<uint32_t> picture(CTQXBulkDataList& list, const std::filesystem::path& ini) {
    // Builds the view from options loaded from `ini`. Build returns 1 on success, and the buffer
    // is read as 32-bit pixels, GetBufferSize() / 4 of them.
    CGenOption options(ini);
    options.Load();
    CTQXGeneratorViewBulkData view;
    EXPECT_EQ(view.Build(&list, &options), 1);
    const auto* pixels = reinterpret_cast<const uint32_t*>(view.GetBuffer());
    return {pixels, pixels + view.GetBufferSize() / 4};
}

TEST_F(DemoClip, ReadersOpenItAndEveryFrameMoves) {
    const DemoClipSize clip{320, 180, 4};
    const auto path = dir / "demo.frm";
    // writeDemoClip returns an error_code, so a false result means success.
    ASSERT_FALSE(writeDemoClip(path, clip));
    // Each frame takes 40 bytes on top of demoFrameBytes(clip), so four frames take 4 x (40 +
    // frame bytes).
    EXPECT_EQ(std::filesystem::file_size(path), 4 * (40 + demoFrameBytes(clip)));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));

    CTQXBulkDataList list;
    // Open returns 1 on success.
    ASSERT_EQ(list.Open(path.c_str()), 1);
    ASSERT_EQ(list.GetTotalFrames(), 4);
    sFrameHeader header;
    list.GetFirstHeader(header);
    EXPECT_EQ(header.PictureWidth, 320u);
    EXPECT_EQ(header.PictureHeight, 180u);

    std::vector<std::vector<uint32_t>> frames;
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(list.Seek(n));
        frames.push_back(picture(list, dir / "TQXGenerator.ini"));
        // Each frame must differ from the one before it.
        if (n > 0) {
            EXPECT_NE(frames[static_cast<std::size_t>(n)], frames[static_cast<std::size_t>(n - 1)]) << n;
        }
    }
    // Under the default options the bars show their colours: 75 % white left, blue at seven eighths.
    const std::vector<uint32_t>& first = frames.front();
    // Pixels are stored row by row, 320 per row, and the check uses only the low 24 bits.
    auto rgb = [&](int x, int y) { return first[static_cast<std::size_t>(y * 320 + x)] & 0xFFFFFFu; };
    // Allows a difference of up to 3 in each colour channel.
    auto near = [](uint32_t pixel, int r, int g, int b) {
        const int pr = static_cast<int>((pixel >> 16) & 0xFF), pg = static_cast<int>((pixel >> 8) & 0xFF),
                  pb = static_cast<int>(pixel & 0xFF);
        return std::abs(pr - r) <= 3 && std::abs(pg - g) <= 3 && std::abs(pb - b) <= 3;
    };
    // The bars are 320 / 8 = 40 pixels wide, so x = 60 falls in the second bar; 191 is about 75 %
    // of 255.
    EXPECT_TRUE(near(rgb(60, 20), 191, 191, 0)) << std::hex << rgb(60, 20);         // yellow
    // x = 260 lies in the bar that starts at 6 x 40 = 240.
    EXPECT_TRUE(near(rgb(6 * 40 + 20, 20), 0, 0, 191)) << std::hex << rgb(260, 20); // blue
}

TEST_F(DemoClip, ImpossibleSizesAreRefusedWithoutAFile) {
    for (const DemoClipSize clip :
         {DemoClipSize{321, 180, 2}, DemoClipSize{32, 180, 2}, DemoClipSize{320, 180, 0}}) {
        // Each size is refused with invalid_argument and leaves no file behind.
        EXPECT_EQ(writeDemoClip(dir / "bad.frm", clip), std::make_error_code(std::errc::invalid_argument));
        EXPECT_FALSE(std::filesystem::exists(dir / "bad.frm"));
    }
    // A parent directory that does not exist gives an error result.
    EXPECT_TRUE(writeDemoClip(dir / "missing" / "x.frm", DemoClipSize{64, 64, 1}));
}

TEST_F(DemoClip, ToolWritesA1080pClipThatInfoReads) {
    const auto path = (dir / "demo.frm").string();
    const auto made =
        tqx::test::runCommand(std::string(TQX_TOOL_PATH) + " demo-clip " + path + " --frames 3 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const auto info = tqx::test::runCommand(std::string(TQX_TOOL_PATH) + " info " + path + " --json 2>&1");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("\"totalFrames\": 3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("1920"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("1080"), std::string::npos) << info.output;

    const auto odd =
        tqx::test::runCommand(std::string(TQX_TOOL_PATH) + " demo-clip " + path + " --width 1001 2>&1");
    EXPECT_NE(odd.exitCode, 0);
}

} // namespace
} // namespace tqx::framesource
