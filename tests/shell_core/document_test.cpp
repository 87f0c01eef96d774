// The document without a window: opening, analysis failures, navigation, zoom, status and enable flags.
#include "fixtures.h"
#include "generator_doc.h"

#include <tqx/platform/profile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tqx::shell {
namespace {

using framesource::test::Bytes;
using framesource::test::RecordingSink;
using framesource::test::TempDir;

// Records what the window would be told.
struct RecordingObserver final : DocumentObserver {
    // Each callback only counts or records, so a test can check which notifications an action
    // sends and in what order.
    void redrawViews() override { ++redraws; }
    void showStatusText(const std::string& text) override { shown.push_back(text); }
    void titleChanged() override { ++titles; }
    void enableFlagsChanged() override { ++flagChanges; }
    void busyChanged(bool busy) override { busyStates.push_back(busy); }

    int redraws = 0;
    int titles = 0;
    int flagChanges = 0;
    std::vector<std::string> shown;
    std::vector<bool> busyStates;
};

class Document : public ::testing::Test {
protected:
    // Each test gets a fresh document over a temporary folder, with a three-frame clip and an
    // options file saying PictureType=0. The observer is attached before any call, so every
    // notification is captured.
    void SetUp() override {
        // Three YUY2 frames of 4 x 2 pixels; each frame's bytes differ so a wrong frame shows.
        std::vector<Bytes> frames;
        for (unsigned char fill : {0x10, 0x80, 0xF0})
            frames.push_back(framesource::test::filled(16, fill));
        framesource::test::writeFile(dir.file("clip.frm"), framesource::test::frameFile(frames, 4, 2, 16));
        framesource::test::writeText(dir.file("TQXGenerator.ini"), "[TQXGenerator]\nPictureType=0\n");
        doc = std::make_unique<CTQXGeneratorDoc>(
            sink, std::make_unique<CGenOption>(dir.path() / "TQXGenerator.ini"));
        doc->setObserver(&observer);
    }

    TempDir dir;
    RecordingSink sink;
    RecordingObserver observer;
    std::unique_ptr<CTQXGeneratorDoc> doc;
};

TEST_F(Document, StartsReadyWithNoFileAndTheStartFlags) {
    EXPECT_EQ(doc->GetStatusText(), "Ready");
    EXPECT_EQ(doc->GetViewState(), kViewStateNoFile);
    EXPECT_EQ(doc->GetZoom(), 1.0);
    EXPECT_EQ(doc->GetDeviceId(), 0);
    EXPECT_EQ(doc->enableFlags(), EnableFlags{});
    EXPECT_NE(doc->GetControl(), nullptr);
    EXPECT_NE(doc->GetSettingHelper(), nullptr);
    EXPECT_FALSE(doc->NextFrame());
    EXPECT_FALSE(doc->AnalyseFile()) << "no file path yet";
}

TEST_F(Document, OpenAnalysesTheFileAndReportsEachStep) {
    ASSERT_EQ(doc->OpenFile(dir.file("clip.frm")), 0);
    // A successful open shows two status texts and sets busy on, then off.
    EXPECT_EQ(observer.shown, (std::vector<std::string>{"File Analyzing", "Analyze Complete"}));
    EXPECT_EQ(observer.busyStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(doc->titleFile(), dir.file("clip.frm"));
    EXPECT_EQ(doc->GetViewState(), kViewStatePicture);
    EXPECT_EQ(doc->GetTotalFrames(), 3);
    EXPECT_EQ(doc->GetViewFrame()->GetPictureWidth(), 4);
    EXPECT_EQ(doc->GetOptions()->GetFileKind(), 0);
    // The options are saved with the file just opened.
    EXPECT_EQ(
        platform::getProfileString(dir.path() / "TQXGenerator.ini", "TQXGenerator", "LastFileName", "", 512),
        dir.file("clip.frm"));
}

// After a good open, each failed open clears the title, the frame list and the file kind (−1), and
// records the cause. The old picture stays on view, and GetFilePath keeps the path that failed.
TEST_F(Document, FailedOpenAfterAGoodOneKeepsThePictureButDropsTheFrames) {
    ASSERT_EQ(doc->OpenFile(dir.file("clip.frm")), 0);
    framesource::test::writeFile(dir.file("empty.dat"), {});
    const struct {
        std::string name;
        AnalysisError error;
    } cases[] = {
        {"missing.frm", AnalysisError::NotFound},
        {"empty.dat", AnalysisError::NotAnalysable},
        {"TQXGenerator.ini", AnalysisError::Unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc->OpenFile(dir.file(c.name)), -1);
        EXPECT_EQ(doc->lastAnalysis().error, c.error);
        EXPECT_EQ(doc->GetStatusText(), "Analyze Incomplete");
        EXPECT_EQ(doc->titleFile(), "");
        EXPECT_EQ(doc->GetOptions()->GetFileKind(), -1);
        EXPECT_EQ(doc->GetFrameList(), nullptr);
        EXPECT_EQ(doc->GetViewState(), kViewStatePicture) << "the old picture stays";
        EXPECT_FALSE(doc->FirstFrame());
        EXPECT_EQ(doc->GetFilePath(), dir.file(c.name));
    }
}

TEST_F(Document, ReanalysisAfterAnOptionChangeReportsItsOutcome) {
    // With no file, reanalysis fails and leaves the status text empty, not "Analyze Incomplete".
    EXPECT_FALSE(doc->ReanalyseWithNewOptions());
    EXPECT_EQ(doc->GetStatusText(), "") << "no file";
    ASSERT_EQ(doc->OpenFile(dir.file("clip.frm")), 0);
    ASSERT_TRUE(doc->NextFrame());
    EXPECT_TRUE(doc->ReanalyseWithNewOptions());
    EXPECT_EQ(doc->GetStatusText(), "Analyze Complete");
    // Reanalysis starts again at frame 0, even though the test had moved to frame 1.
    EXPECT_EQ(doc->GetCurrentFrame(), 0);
    std::filesystem::remove(dir.file("clip.frm"));
    EXPECT_FALSE(doc->ReanalyseWithNewOptions());
    EXPECT_EQ(doc->GetStatusText(), "Analyze Incomplete");
    EXPECT_EQ(doc->GetFrameList(), nullptr);
}

TEST_F(Document, NavigationStaysInsideTheFile) {
    ASSERT_EQ(doc->OpenFile(dir.file("clip.frm")), 0);
    const auto firstPixel = [&] { return doc->GetViewFrame()->GetBuffer()[0]; };
    const unsigned char frame0Pixel = firstPixel();
    const struct {
        const char* step;
        // A pointer to a member function lets one table drive every navigation call.
        bool (CTQXGeneratorDoc::*move)();
        bool moved;
        int frame;
    } steps[] = {
        {"prev at 0", &CTQXGeneratorDoc::PrevFrame, false, 0},
        {"next", &CTQXGeneratorDoc::NextFrame, true, 1},
        {"last", &CTQXGeneratorDoc::LastFrame, true, 2},
        {"next at last", &CTQXGeneratorDoc::NextFrame, false, 2},
        {"prev", &CTQXGeneratorDoc::PrevFrame, true, 1},
        {"first", &CTQXGeneratorDoc::FirstFrame, true, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const int redraws = observer.redraws;
        EXPECT_EQ((doc.get()->*s.move)(), s.moved);
        EXPECT_EQ(doc->GetCurrentFrame(), s.frame);
        // A redraw is requested only when the frame actually changed.
        EXPECT_EQ(observer.redraws, redraws + (s.moved ? 1 : 0));
    }
    // Three frames allow indices 0 to 2, and anything outside is refused without moving.
    EXPECT_FALSE(doc->GoToFrame(3));
    EXPECT_FALSE(doc->GoToFrame(-1));
    ASSERT_TRUE(doc->GoToFrame(2));
    // The three frames were filled with different bytes, so the first picture byte changes with
    // the frame.
    EXPECT_NE(firstPixel(), frame0Pixel) << "the picture follows the frame";
    EXPECT_EQ(doc->GetFrameList()->GetCurrentIndex(), 2);
}

TEST_F(Document, ZoomStepsBetweenAQuarterAndFour) {
    // Zoom doubles or halves between 0.25 and 4, and a step past either end is refused and leaves
    // the zoom as it was.
    const struct {
        const char* step;
        bool (CTQXGeneratorDoc::*change)();
        bool changed;
        double zoom;
    } steps[] = {
        {"up", &CTQXGeneratorDoc::ZoomUp, true, 2},
        {"up", &CTQXGeneratorDoc::ZoomUp, true, 4},
        {"up from 4", &CTQXGeneratorDoc::ZoomUp, false, 4},
        {"down", &CTQXGeneratorDoc::ZoomDown, true, 2},
        {"down", &CTQXGeneratorDoc::ZoomDown, true, 1},
        {"down", &CTQXGeneratorDoc::ZoomDown, true, 0.5},
        {"down", &CTQXGeneratorDoc::ZoomDown, true, 0.25},
        {"down from 1/4", &CTQXGeneratorDoc::ZoomDown, false, 0.25},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ((doc.get()->*s.change)(), s.changed);
        EXPECT_EQ(doc->GetZoom(), s.zoom);
    }
    // SetZoom takes any factor from 0.25 to 4, including 3.0, which no step reaches, and refuses
    // values just outside.
    EXPECT_FALSE(doc->SetZoom(4.01));
    EXPECT_FALSE(doc->SetZoom(0.2));
    EXPECT_TRUE(doc->SetZoom(3.0)) << "any factor inside the range";
}

TEST_F(Document, EnableFlagsFollowOpenSelectionAndControl) {
    const auto flags = [&] { return doc->enableFlags(); };
    // Without a selected board an analysed file does not enable Control.
    doc->SetDeviceId(kNoDeviceSelected);
    ASSERT_EQ(doc->OpenFile(dir.file("clip.frm")), 0);
    EXPECT_FALSE(flags().control);

    doc->onDeviceSelected();
    EXPECT_TRUE(flags().control);
    EXPECT_TRUE(flags().update);

    // While Device Control is open, select and control are off, and closing it turns both back on.
    doc->onDeviceControlOpened();
    EXPECT_FALSE(flags().select);
    EXPECT_FALSE(flags().control);
    doc->onDeviceControlClosed();
    EXPECT_TRUE(flags().select);
    EXPECT_TRUE(flags().control);
    EXPECT_FALSE(flags().dump);
    EXPECT_TRUE(flags().debug);
}

// Selecting a device with no file enables only update. The device id of 0 read at start then lets
// an open enable control.
TEST_F(Document, SelectionBeforeAnyFileEnablesOnlyTheUpdates) {
    doc->onDeviceSelected();
    EXPECT_FALSE(doc->enableFlags().control);
    EXPECT_TRUE(doc->enableFlags().update);
    // The device identifier read at start is 0: an open then enables Control.
    ASSERT_EQ(doc->OpenFile(dir.file("clip.frm")), 0);
    EXPECT_TRUE(doc->enableFlags().control);
}

} // namespace
} // namespace tqx::shell

namespace tqx::shell {
namespace {

// A test pattern opens through the same path as a file: its size comes from the document's timing file
// unless it names one, and a picture type it names becomes the options' (saved with the open).
TEST_F(Document, OpensATestPatternAtTheTimingsActiveSize) {
    // The timing file gives an active size of 64 × 48.
    framesource::test::writeText(
        dir.file("small.tqx"),
        "[TQXGenerator]\nPicWidth=64\nPicHeight=48\nDEPP=64\nClockSize=16\nColorSize=16\n");
    doc->SetTimingFile(dir.file("small.tqx"));
    // type=rgb24 makes the options' picture type 12, and the open saves it to the ini file.
    ASSERT_EQ(doc->OpenFile("pattern:colorbars100,type=rgb24"), 0);
    EXPECT_EQ(doc->titleFile(), "pattern:colorbars100,type=rgb24");
    EXPECT_EQ(doc->GetTotalFrames(), 1);
    EXPECT_EQ(doc->GetViewFrame()->GetPictureWidth(), 64);
    EXPECT_EQ(doc->GetViewFrame()->GetPictureHeight(), 48);
    EXPECT_EQ(doc->GetOptions()->GetPictureType(), 12);
    EXPECT_EQ(doc->GetOptions()->GetFileKind(), 0);
    EXPECT_EQ(platform::getProfileInt(dir.path() / "TQXGenerator.ini", "TQXGenerator", "PictureType", -1),
              12);
    // The display shows the 100 % bars: pixel 0 white, pixel 8 (the yellow bar) red + green.
    const unsigned char* picture = doc->GetViewFrame()->GetBuffer();
    // The view buffer holds 4 bytes per pixel, so pixel 8 starts at byte 32. Yellow reads as 0,
    // 255, 255, with the blue byte first.
    EXPECT_EQ((Bytes{picture[0], picture[1], picture[2]}), (Bytes{255, 255, 255}));
    EXPECT_EQ((Bytes{picture[32], picture[33], picture[34]}), (Bytes{0, 255, 255}));

    // Without a type the options' picture type stays; a size in the text wins over the timing.
    ASSERT_EQ(doc->OpenFile("pattern:moving-box,size=32x16"), 0);
    EXPECT_EQ(doc->GetTotalFrames(), 60);
    EXPECT_EQ(doc->GetViewFrame()->GetPictureWidth(), 32);
    EXPECT_EQ(doc->GetOptions()->GetPictureType(), 12);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(Document, ATestPatternThatCannotBeMadeFailsTheOpenWithItsReason) {
    // The timing file does not exist, so a pattern that names no size cannot get one.
    doc->SetTimingFile(dir.file("missing.tqx"));
    // An odd width of 7 is refused because the options' picture type is YUY2.
    const std::pair<const char*, const char*> cases[] = {
        {"pattern:white", "the active size comes from the timing file"},
        {"pattern:plaid,size=8x8", "unknown pattern \"plaid\""},
        {"pattern:white,size=7x8", "need an even width"}, // the options' YUY2
    };
    for (const auto& [path, reason] : cases) {
        sink.messages.clear();
        EXPECT_EQ(doc->OpenFile(path), -1) << path;
        EXPECT_EQ(doc->GetFrameList(), nullptr);
        EXPECT_EQ(doc->GetOptions()->GetFileKind(), -1);
        EXPECT_EQ(doc->lastAnalysis().error, AnalysisError::PatternRefused);
        // The reason must appear both in analysisErrorText and in the single message sent to the
        // sink.
        EXPECT_NE(analysisErrorText(doc->lastAnalysis(), path).find(reason), std::string::npos)
            << analysisErrorText(doc->lastAnalysis(), path);
        ASSERT_EQ(sink.messages.size(), 1u) << path;
        EXPECT_NE(sink.messages[0].text.find(reason), std::string::npos) << sink.messages[0].text;
    }
}

} // namespace
} // namespace tqx::shell
