// tqx play end to end: the tool program against an in-process simulated board, checked in its output log.
#include "fixtures.h"
#include "pattern_choice.h"
#include "playback_support.h"
#include "test_pattern.h"

#include "../support/json_document.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace tqx::playback::test {
namespace {

using tqx::framesource::test::Bytes;
using tqx::framesource::test::TempDir;

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// Runs tqx in the folder (its options file and control scripts are looked up there).
// A hung tool fails the test instead of hanging it.
ToolRun runTool(const TempDir& dir, const std::string& args, const std::string& environment = {}) {
    const std::string command = "cd '" + dir.path().string() + "' && " + environment +
                                " timeout 60 '" TQX_TOOL_PATH "' " + args + " 2>&1";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        run.out += buffer.data();
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PlayTool : public ::testing::Test {
protected:
    // A frame file of n distinct 8 KiB frames, and a simulated board (TQX-03 unless named) running at
    // the given speed.
    void setUpBoard(int frames, double speed, const std::string& kind = "TQX-03",
                    const std::string& name = "clip.frm") {
        for (int i = 0; i < frames; ++i) {
            Bytes f(8192);
            for (std::size_t j = 0; j < f.size(); ++j)
                f[j] = static_cast<unsigned char>(j * (i + 5) + i);
            crcs.push_back(static_cast<uint32_t>(crc32(0L, f.data(), static_cast<uInt>(f.size()))));
            data.push_back(std::move(f));
        }
        tqx::framesource::test::writeFile(dir.file(name),
                                          tqx::framesource::test::frameFile(data, 64, 64, 8192));
        auto config = tqx::boardsim::kindConfig(kind);
        config.speed = speed;
        config.outputLogPath = dir.file("output.log");
        boards = std::make_unique<tqx::boardsim::TestBoards>(std::vector{config});
        ASSERT_TRUE(boards->ok());
    }

    std::vector<int> outputOrder() const {
        std::vector<int> order;
        for (const std::string& line : fileLines(dir.file("output.log"))) {
            unsigned counter = 0, address = 0, crc = 0;
            if (std::sscanf(line.c_str(), "%u 0x%X %X", &counter, &address, &crc) != 3)
                continue;
            const auto it = std::find(crcs.begin(), crcs.end(), crc);
            order.push_back(it == crcs.end() ? -1 : static_cast<int>(it - crcs.begin()));
        }
        return order;
    }

    static std::vector<int> upTo(int n) {
        std::vector<int> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            v[static_cast<std::size_t>(i)] = i;
        return v;
    }

    TempDir dir;
    std::vector<Bytes> data;
    std::vector<uint32_t> crcs;
    std::unique_ptr<tqx::boardsim::TestBoards> boards;
};

TEST_F(PlayTool, SinglePassesOutputTheFileInOrderInBothModes) {
    setUpBoard(200, 5.0);
    const std::string timing = " --timing '" TQX_DEFAULT_TIMING_FILE "'";
    // Memory mode holds 126 slots of the 200 frames; PC mode streams all of them.
    ToolRun memory = runTool(dir, "play clip.frm --once --memory-mode --json" + timing);
    ASSERT_EQ(memory.exitCode, 0) << memory.out;
    const nlohmann::json doc = tqx::test::jsonDocument(memory.out);
    ASSERT_FALSE(doc.is_discarded()) << memory.out;
    EXPECT_EQ(doc["outputFrames"], 126);
    EXPECT_EQ(doc["end"], "pass-ended");
    EXPECT_EQ(doc["mode"], "memory");
    EXPECT_EQ(doc["loop"], false);
    EXPECT_EQ(doc["stopped"], true);
    EXPECT_EQ(outputOrder(), upTo(126));

    ToolRun pc = runTool(dir, "play clip.frm --once --pc-mode" + timing);
    ASSERT_EQ(pc.exitCode, 0) << pc.out;
    EXPECT_THAT(pc.out, ::testing::HasSubstr("mode pc\n"));
    EXPECT_THAT(pc.out, ::testing::HasSubstr("output frames 200 "));
    std::vector<int> order = outputOrder();
    // The log counts from the simulator's start; only the second run's lines are new.
    order.erase(order.begin(), order.begin() + std::min<std::ptrdiff_t>(126, std::ssize(order)));
    EXPECT_EQ(order, upTo(200));
}

TEST_F(PlayTool, LoopStopsAfterTheGivenTimeOrFrames) {
    setUpBoard(10, 1.0);
    const std::string timing = " --timing '" TQX_DEFAULT_TIMING_FILE "'";
    ToolRun seconds = runTool(dir, "play clip.frm --loop --memory-mode --seconds 1 --json" + timing);
    ASSERT_EQ(seconds.exitCode, 0) << seconds.out;
    EXPECT_EQ(tqx::test::jsonDocument(seconds.out)["end"], "seconds") << seconds.out;
    const std::vector<int> order = outputOrder();
    ASSERT_GT(order.size(), 20u); // 60 frames a second for a second: the ten frames several times
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int>(i % 10)) << i;
    EXPECT_EQ(boards->board(0).peekRegister(0xA8000000), 0u) << "output still running";

    ToolRun frames = runTool(dir, "play clip.frm --loop --pc-mode --frames 30 --json" + timing);
    ASSERT_EQ(frames.exitCode, 0) << frames.out;
    const nlohmann::json doc = tqx::test::jsonDocument(frames.out);
    EXPECT_EQ(doc["end"], "frames") << frames.out;
    EXPECT_EQ(doc["mode"], "pc");
}

// A board whose identification ends in "KF" plays from its memory only: the tool says which mode it
// used. The file name holds a double quote and a backslash, which the JSON document must carry.
TEST_F(PlayTool, ReportsTheModeUsedAndEscapesTheFileName) {
    const std::string name = "we\"ird\\clip.frm";
    setUpBoard(10, 5.0, "OOKF", name);
    const std::string timing = " --timing '" TQX_DEFAULT_TIMING_FILE "'";
    const ToolRun json = runTool(dir, "play 'we\"ird\\clip.frm' --once --pc-mode --json" + timing);
    ASSERT_EQ(json.exitCode, 0) << json.out;
    const nlohmann::json doc = tqx::test::jsonDocument(json.out);
    ASSERT_FALSE(doc.is_discarded()) << json.out;
    EXPECT_EQ(doc["file"], name);
    EXPECT_EQ(doc["mode"], "memory");
    EXPECT_EQ(doc["requestedMode"], "pc");
    EXPECT_EQ(doc["outputFrames"], 10);

    const ToolRun text = runTool(dir, "play 'we\"ird\\clip.frm' --once --pc-mode" + timing);
    ASSERT_EQ(text.exitCode, 0) << text.out;
    EXPECT_THAT(text.out,
                ::testing::HasSubstr("mode memory (PC mode was asked for; this board plays from its "
                                     "memory only)"));
}

TEST_F(PlayTool, FailuresEndWithAMessageAndNonZeroExit) {
    setUpBoard(3, 1.0);
    tqx::framesource::test::writeFile(dir.file("empty.dat"), {});
    const std::string timing = " --timing '" TQX_DEFAULT_TIMING_FILE "'";
    const std::pair<std::string, std::string> cases[] = {
        {"play missing.frm" + timing, "missing.frm does not exist"},
        {"play empty.dat" + timing, "cannot analyse empty.dat"},
        {"play clip.frm --timing nothere.tqx", "timing file not found"},
        {"play clip.frm --device zz" + timing, "not a hexadecimal device id: zz"},
        {"play clip.frm --once --loop" + timing, "excludes"},
        {"play clip.frm --report nodir/r.json" + timing, "cannot write the report nodir/r.json"},
        {"play clip.frm --report-every 5" + timing, "requires --report"},
    };
    for (const auto& [args, text] : cases) {
        const ToolRun run = runTool(dir, args);
        EXPECT_NE(run.exitCode, 0) << args;
        EXPECT_THAT(run.out, ::testing::HasSubstr(text)) << args;
    }
    // No board at all.
    const std::string sockets = "env TQX_BOARD_SIM='" + dir.file("none.sock") + "'";
    {
        const ToolRun run = runTool(dir, "play clip.frm" + timing, sockets);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_THAT(run.out, ::testing::HasSubstr("tqx: no board"));
    }
}

// The delivery report of tqx play: a late half injected by the simulator, a clean run, and the report
// on disk while the run goes on.
class PlayReportTool : public PlayTool {
protected:
    nlohmann::json readReport() const {
        std::ifstream in(dir.file("r.json"));
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::size_t outputLogFrames() const { return outputOrder().size(); }
    const std::string timing = " --timing '" TQX_DEFAULT_TIMING_FILE "'";
};

TEST_F(PlayReportTool, AHalfTransferThatOutlastsTheOtherHalfIsReportedLateWithItsPlace) {
    // 126 slots in halves of 63 at 300 frames/s: the board outputs a half in 210 ms. After the initial
    // transfer (126 frame writes), the first 30 writes of the first half transfer are taken 15 ms late
    // each, so the board reaches half 0 (output frame 126) about 240 ms before its transfer ends. The
    // transfer of half 1 that follows is quick and in time.
    setUpBoard(20, 5.0);
    tqx::boardsim::FaultConfig faults;
    faults.slowHost = std::chrono::milliseconds(15);
    faults.slowHostBlocks = 126 + 30;
    boards->board(0).setFaults(faults);
    const ToolRun run = runTool(dir, "play clip.frm --loop --pc-mode --frames 400 --report r.json" + timing);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json report = readReport();
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["complete"], true);
    EXPECT_EQ(report["end"], "frames");
    EXPECT_EQ(report["run"]["halfCount"], 63);
    EXPECT_EQ(report["lateHalfCount"], 1) << report["lateHalves"].dump(2);
    ASSERT_EQ(report["lateHalves"].size(), 1u);
    const nlohmann::json& late = report["lateHalves"][0];
    EXPECT_EQ(late["half"], 0);
    EXPECT_EQ(late["cause"], "transfer-late");
    EXPECT_EQ(late["frames"], 63);
    EXPECT_EQ(late["firstStreamFrame"], 126);
    EXPECT_GE(late["requestOutputFrame"], 63);
    EXPECT_LT(late["requestOutputFrame"], 126);
    EXPECT_EQ(late["neededAtOutputFrame"], 126);
    EXPECT_GT(late["transferEndOutputFrame"], 126);
    EXPECT_EQ(report["framesOutput"], outputLogFrames());
}

TEST_F(PlayReportTool, ACleanRunReportsNoLateHalfAndTheOutputLogsFrameCount) {
    setUpBoard(20, 2.0);
    const ToolRun run = runTool(dir, "play clip.frm --loop --pc-mode --frames 300 --report r.json" + timing);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json report = readReport();
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["lateHalfCount"], 0) << report["lateHalves"].dump(2);
    EXPECT_TRUE(report["lateHalves"].empty());
    EXPECT_EQ(report["statusErrorCount"], 0);
    EXPECT_EQ(report["framesRepeated"], 0);
    const std::size_t logged = outputLogFrames();
    EXPECT_GE(logged, 300u);
    EXPECT_EQ(report["framesOutput"], logged);
    EXPECT_EQ(report["outputs"].size(), 1u);
    EXPECT_EQ(report["outputs"][0]["outputFrames"], logged);
    // The counter over time never goes back and ends at the output's count.
    const nlohmann::json& samples = report["counterSamples"];
    ASSERT_GE(samples.size(), 2u);
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_GE(samples[i]["outputFrames"], samples[i - 1]["outputFrames"]) << i;
    EXPECT_EQ(samples.back()["outputFrames"], logged);
    // Initial transfers (the first, and the new load after Stop) fill both halves; a half transfer
    // carries one half.
    EXPECT_EQ(report["framesSent"],
              126 * report["initialTransfers"].get<int>() + 63 * report["halfTransfers"].get<int>());
}

TEST_F(PlayReportTool, TheReportIsAWholeDocumentOnDiskWhileTheRunGoesOn) {
    setUpBoard(10, 1.0);
    ToolRun run;
    std::thread tool([&] {
        run = runTool(dir, "play clip.frm --loop --pc-mode --seconds 4 --report r.json --report-every 0.3" +
                               timing);
    });
    // A soak killed in the middle leaves what the last periodic write saw.
    nlohmann::json during;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        during = readReport();
        if (!during.is_discarded() && during["complete"] == false && during["framesOutput"] > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    tool.join();
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_FALSE(during.is_discarded());
    EXPECT_EQ(during["complete"], false);
    EXPECT_TRUE(during["end"].is_null());
    EXPECT_GT(during["framesOutput"], 0);
    const nlohmann::json final = readReport();
    EXPECT_EQ(final["complete"], true);
    EXPECT_EQ(final["end"], "seconds");
    EXPECT_GT(final["framesOutput"], during["framesOutput"]);
}

// The frames a pattern plays are the frames it renders, in order, in both modes; with no file and the
// default timing the 100 % bars go out at 1920 x 1080.
TEST_F(PlayTool, PlaysATestPatternAsItRendersIt) {
    auto config = tqx::boardsim::kindConfig("TQX-03");
    config.speed = 5.0;
    config.outputLogPath = dir.file("output.log");
    boards = std::make_unique<tqx::boardsim::TestBoards>(std::vector{config});
    ASSERT_TRUE(boards->ok());
    const auto crcsOf = [](const std::string& text, int width, int height) {
        std::string error;
        const auto choice = tqx::framesource::parsePatternChoice(text, error);
        auto pattern = tqx::framesource::TestPattern::create(*choice, width, height, 2, error);
        std::vector<uint32_t> out;
        Bytes frame(pattern->frameBytes());
        for (int n = 0; n < pattern->frameCount(); ++n) {
            pattern->render(n, frame.data());
            out.push_back(static_cast<uint32_t>(crc32(0L, frame.data(), static_cast<uInt>(frame.size()))));
        }
        return out;
    };
    const std::string timing = " --timing '" TQX_DEFAULT_TIMING_FILE "'";

    crcs = crcsOf("moving-box,frames=6,stamp", 64, 32);
    ASSERT_EQ(std::set<uint32_t>(crcs.begin(), crcs.end()).size(), 6u) << "every frame differs";
    const ToolRun pc =
        runTool(dir, "play --pattern moving-box,frames=6,stamp --size 64x32 --once --pc-mode" + timing);
    ASSERT_EQ(pc.exitCode, 0) << pc.out;
    EXPECT_EQ(outputOrder(), upTo(6));
    // The log counts from the simulator's start: each run's lines follow the earlier ones.
    const auto newLines = [&](std::size_t before) {
        std::vector<int> order = outputOrder();
        order.erase(order.begin(),
                    order.begin() + static_cast<std::ptrdiff_t>(std::min(before, order.size())));
        return order;
    };
    std::size_t before = outputOrder().size();
    const ToolRun memory =
        runTool(dir, "play pattern:moving-box,frames=6,stamp,size=64x32 --once --memory-mode" + timing);
    ASSERT_EQ(memory.exitCode, 0) << memory.out;
    EXPECT_EQ(newLines(before), upTo(6));

    before = outputOrder().size();
    crcs = crcsOf("colorbars100", 1920, 1080);
    const ToolRun bars = runTool(dir, "play --pattern colorbars100 --frames 3 --json" + timing);
    ASSERT_EQ(bars.exitCode, 0) << bars.out;
    EXPECT_EQ(tqx::test::jsonDocument(bars.out)["file"], "pattern:colorbars100");
    const std::vector<int> order = newLines(before);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order, std::vector<int>(order.size(), 0));

    const std::pair<std::string, std::string> failures[] = {
        {"play --pattern colorbars100,type=13", "no picture type \"13\""},
        {"play --pattern white --size 7x8", "need an even width"}, // the options' UYVY
        {"play clip.frm --size 64x32", "--size applies to test patterns only"},
        {"play", "give a FILE or --pattern NAME"},
    };
    for (const auto& [args, text] : failures) {
        const ToolRun run = runTool(dir, args + timing);
        EXPECT_NE(run.exitCode, 0) << args;
        EXPECT_THAT(run.out, ::testing::HasSubstr(text)) << args;
    }
}

} // namespace
} // namespace tqx::playback::test
