// Start-up options, window settings, status-bar and title texts, file drops, the string table and the
// shared file analysis.
#include "file_analysis.h"
#include "file_drop.h"
#include "fixtures.h"
#include "start_up.h"
#include "status_texts.h"
#include "system_strings.h"
#include "window_settings.h"

#include <TQX09USB30/TQXResultCodes.h>
#include <tqx/platform/profile.h>

#include <gtest/gtest.h>

namespace tqx::shell {
namespace {

using framesource::test::TempDir;

// Tests the pure helpers behind the generator window: start-up argument parsing, the window
// settings INI file, the status-bar and title texts, the drop decision made from the open filter's
// extensions, the string table that library result codes map to, and analyseFile with its error
// texts. Most tests are tables of cases run through one function, with the inputs printed on
// failure. The settings and analysis tests work inside a TempDir, and the analysis test also holds
// a CurrentDirGuard while it runs.
TEST(StartUp, QuietIsTheFirstArgumentsFirstSixCharactersInAnyCase) {
    const struct {
        std::vector<std::string> arguments;
        bool quiet;
        std::string file;
    } cases[] = {
        {{}, false, ""},
        {{"-quiet"}, true, ""},
        {{"-QUIET"}, true, ""},
        {{"-QuietMode"}, true, ""},
        {{"-quie"}, false, ""},
        {{"clip.avi", "-quiet"}, false, "clip.avi"},
        {{"-quiet", "clip.avi"}, true, "clip.avi"},
        {{"-other", "a.frm", "b.frm"}, false, "a.frm"},
    };
    // Quiet is decided by the first argument alone: -QuietMode matches on its first six characters
    // in any case, -quie is too short, and -quiet in second place is ignored. In these cases the
    // file is the first argument that is not an option.
    for (const auto& c : cases) {
        const StartUpOptions options = parseStartUp(c.arguments);
        EXPECT_EQ(options.quiet, c.quiet) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.file, c.file) << ::testing::PrintToString(c.arguments);
    }
}

TEST(StartUp, TheSocketOptionsValueIsNoFileToOpen) {
    const struct {
        std::vector<std::string> arguments;
        std::string socket;
        std::string file;
    } cases[] = {
        {{"-quiet", "--socket", "lab.sock", "clip.frm"}, "lab.sock", "clip.frm"},
        {{"--socket=lab.sock", "clip.frm"}, "lab.sock", "clip.frm"},
        {{"clip.frm", "--socket", "lab.sock"}, "lab.sock", "clip.frm"},
        {{"--socket"}, "", ""},
    };
    // A --socket value, whether given separately or after "=", is never taken as the file,
    // wherever the option appears; a trailing --socket with no value leaves both the socket and
    // the file empty.
    for (const auto& c : cases) {
        const StartUpOptions options = parseStartUp(c.arguments);
        EXPECT_EQ(options.socket, c.socket) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.file, c.file) << ::testing::PrintToString(c.arguments);
    }
}

// A missing file gives the passed-in current id and no placement. writeWindowSettings reports
// success as a false value, and a write with the minimised flag set succeeds but leaves the stored
// placement and id unchanged.
TEST(WindowSettingsFile, RoundTripAndTheMinimisedWindowWritesNothing) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "TQXGenerator.ini";
    EXPECT_EQ(readWindowSettings(file, 0).deviceId, 0) << "no file: the current identifier";
    EXPECT_FALSE(readWindowSettings(file, 0).placement);

    ASSERT_FALSE(writeWindowSettings(file, {-20, 30, 800, 600}, 0x10002, false));
    WindowSettings read = readWindowSettings(file, 0);
    EXPECT_EQ(read.placement, (WindowPlacement{-20, 30, 800, 600}));
    EXPECT_EQ(read.deviceId, 0x10002);

    ASSERT_FALSE(writeWindowSettings(file, {1, 2, 3, 4}, -1, true));
    read = readWindowSettings(file, 0);
    EXPECT_EQ(read.placement, (WindowPlacement{-20, 30, 800, 600}));
    EXPECT_EQ(read.deviceId, 0x10002);
}

// Coordinates down to -29999 are kept, but -30000 on either axis, a zero width or a negative
// height drops the placement. The stored device id of -1 is still read back in every case.
TEST(WindowSettingsFile, PlacementOutsideTheRulesIsIgnored) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "TQXGenerator.ini";
    const struct {
        WindowPlacement stored;
        bool used;
    } cases[] = {
        {{-29999, -29999, 10, 10}, true}, {{-30000, 0, 10, 10}, false}, {{0, -30000, 10, 10}, false},
        {{0, 0, 0, 10}, false},           {{0, 0, 10, -1}, false},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(writeWindowSettings(file, c.stored, -1, false));
        const WindowSettings read = readWindowSettings(file, 0);
        EXPECT_EQ(read.placement.has_value(), c.used)
            << c.stored.x << "," << c.stored.y << " " << c.stored.width << "x" << c.stored.height;
        EXPECT_EQ(read.deviceId, -1);
    }
}

// Zoom below 1 prints as a fraction followed by two spaces, and other zooms as a whole factor
// followed by one. The frame pane counts from 1. The device pane shows the upper 16 bits in
// lower-case hex, so 0x000A0003 gives 000a and -1 gives ffff.
TEST(StatusTexts, PaneFormats) {
    EXPECT_EQ(zoomPaneText(0.25), "x1/4  ");
    EXPECT_EQ(zoomPaneText(0.5), "x1/2  ");
    EXPECT_EQ(zoomPaneText(1), "x1 ");
    EXPECT_EQ(zoomPaneText(2), "x2 ");
    EXPECT_EQ(zoomPaneText(4), "x4 ");
    EXPECT_EQ(framePaneText(0, 3), "1/3 ");
    EXPECT_EQ(sizePaneText(1920, 1080), "1920 x 1080 ");
    EXPECT_EQ(devicePaneText(0x000A0003), "000a");
    EXPECT_EQ(devicePaneText(-1), "ffff");
    EXPECT_EQ(titleText(""), "TQXGenerator (For TQX-MIPI / TQX-03)");
    EXPECT_EQ(titleText("/data/a.avi"), "/data/a.avi - TQXGenerator (For TQX-MIPI / TQX-03)");
}

// Only a single dropped path is opened, and only when its last extension, compared without regard
// to case, is in the filter list; ".frm" before ".bak" or inside a folder name does not count.
TEST(FileDrop, ExtensionsOfTheOpenFilterDecide) {
    EXPECT_EQ(filterExtensions(),
              (std::vector<std::string>{".frm", ".frmt", ".avi", ".avit", ".raw", ".bw", ".dat"}));
    const struct {
        std::vector<std::string> paths;
        std::string opened;
        std::string message;
    } cases[] = {
        {{"/d/CLIP.FRM"}, "/d/CLIP.FRM", ""},
        {{"/d/a.dat"}, "/d/a.dat", ""},
        {{"/d/list.avit"}, "/d/list.avit", ""},
        {{"/d/notes.txt"}, "", "The specified extension is not supported."},
        {{"/d/clip.frm.bak"}, "", "The specified extension is not supported."},
        {{"/d/v1.frm/readme"}, "", "The specified extension is not supported."},
        {{"/d/a.frm", "/d/b.frm"}, "", "There are many files."},
    };
    for (const auto& c : cases) {
        const DropDecision decision = decideDrop(c.paths);
        EXPECT_EQ(decision.openPath, c.opened) << c.paths.front();
        EXPECT_EQ(decision.message, c.message) << c.paths.front();
    }
}

// Each library result code must give the same text as its string-table entry, and an unknown code
// uses entry 15018. An identifier the table lacks yields an empty string.
TEST(SystemStrings, ResultTextsOfTheLibraryMatchTheTable) {
    const std::pair<uint32_t, int> codes[] = {
        {kTQXSuccess, 12300},       {kTQXSuccessStopped, 12302}, {kTQXNoDevice, 15000},
        {kTQXUnopened, 15002},      {kTQXMultiOpen, 15003},      {kTQXParameterIncorrect, 15004},
        {kTQXInternalError, 15016}, {kTQXOverMemorySize, 15026}, {0x12345678u, 15018},
    };
    for (const auto& [code, id] : codes)
        EXPECT_EQ(GetResultCodeText(code), generator::systemString(id)) << id;
    EXPECT_EQ(generator::systemString(generator::kStrAnalyzeIncomplete), "Analyze Incomplete");
    EXPECT_EQ(generator::systemString(12002), "") << "an identifier the table does not hold";
}

// The file kind is set to 7 before each analysis. analyseFile leaves it at 0 on success and -1 on
// any failure, and the Analysis converts to true only when its error is None. A list file whose
// member is missing fails with CannotOpen and names that member.
TEST(FileAnalysis, SaysWhyAFileCannotBeAnalysed) {
    TempDir dir;
    framesource::test::CurrentDirGuard cwd;
    framesource::test::writeFile(dir.file("clip.frm"),
                                 framesource::test::frameFile({framesource::test::filled(16, 1)}, 4, 2, 16));
    framesource::test::writeFile(dir.file("empty.dat"), {});
    framesource::test::writeFile(dir.file("clip.mp4"), {1, 2});
    framesource::test::writeText(dir.file("list.frmt"), "clip.frm\nmissing.frm\n");
    framesource::test::RecordingSink sink;
    const struct {
        std::string name;
        AnalysisError error;
        std::string text;
    } cases[] = {
        {"clip.frm", AnalysisError::None, ""},
        {"missing.avi", AnalysisError::NotFound, "missing.avi does not exist"},
        {"clip.mp4", AnalysisError::Unsupported, "unsupported file type: "},
        {"empty.dat", AnalysisError::NotAnalysable, "cannot analyse "},
        {"list.frmt", AnalysisError::CannotOpen, ": cannot open missing.frm"},
    };
    for (const auto& c : cases) {
        // A fresh options object is made for each case, so the kind left behind by one case cannot
        // carry into the next.
        CGenOption options(dir.path() / "TQXGenerator.ini");
        options.SetFileKind(7);
        const Analysis analysis = analyseFile(dir.file(c.name), options, sink);
        EXPECT_EQ(analysis.error, c.error) << c.name;
        EXPECT_EQ(static_cast<bool>(analysis), c.error == AnalysisError::None) << c.name;
        EXPECT_EQ(options.GetFileKind(), c.error == AnalysisError::None ? 0 : -1) << c.name;
        EXPECT_NE(analysisErrorText(analysis, dir.file(c.name)).find(c.text), std::string::npos) << c.name;
    }
}

} // namespace
} // namespace tqx::shell
