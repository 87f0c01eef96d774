// The messages over a recording target: the common checks in their order, each operation and result.
#include "fixtures.h"
#include "generator_doc.h"
#include "remote_dispatch.h"
#include "remote_operations.h"
#include "remote_support.h"

#include "boardsim/test_boards.h"

#include <tqx/platform/profile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tqx::shell::remote {
namespace {

using framesource::test::Bytes;
using framesource::test::RecordingSink;
using framesource::test::TempDir;
using test::FakeDialog;
using test::FakeTarget;

// A copy-data path block: the characters followed by one zero. MalformedCopyDataDoesNothing shows
// that a block without the zero is ignored.
std::vector<uint8_t> pathBytes(const std::string& path) {
    std::vector<uint8_t> data(path.begin(), path.end());
    data.push_back(0);
    return data;
}

// Each value becomes four bytes, least significant first, so seven values make a 28-byte block;
// 640 becomes 0x80, 0x02, 0, 0. The cast to uint32_t keeps the shift defined for negatives, so -8
// becomes F8 FF FF FF.
std::vector<uint8_t> formatBytes(const std::vector<int32_t>& values) {
    std::vector<uint8_t> data;
    for (const int32_t v : values)
        for (int b = 0; b < 4; ++b)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
    return data;
}

class Remote : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TQX_USB_IDS", "ffff:fffe", 1);
        std::vector<Bytes> frames;
        // Three frames with different fills, so a successful analysis of clip.frm counts 3 frames.
        for (unsigned char fill : {0x10, 0x80, 0xF0})
            frames.push_back(framesource::test::filled(16, fill));
        framesource::test::writeFile(dir.file("clip.frm"), framesource::test::frameFile(frames, 4, 2, 16));
        // PictureType=0 is the value MalformedCopyDataDoesNothing expects to stay unchanged when a
        // format block is rejected.
        framesource::test::writeText(dir.file("TQXGenerator.ini"), "[TQXGenerator]\nPictureType=0\n");
        // The options use the ini in the temporary folder, so tests can read saved values back
        // with getProfileInt.
        doc = std::make_unique<CTQXGeneratorDoc>(
            sink, std::make_unique<CGenOption>(dir.path() / "TQXGenerator.ini"));
        target.doc = doc.get();
        // The file load-timing installs into. The refusal tests check that it never comes into
        // existence.
        target.timingFile = dir.file("TQXGenerator.tqx");
    }

    // These wrappers always use the fixture's target. The case table below builds its own target
    // for each case.
    int64_t message(uint32_t number, uint32_t wParam = 0, int32_t lParam = 0) {
        return handleMessage(target, number, wParam, lParam);
    }
    int64_t copyData(uint32_t code, const std::vector<uint8_t>& data) {
        return handleCopyData(target, code, data);
    }

    TempDir dir;
    RecordingSink sink;
    std::unique_ptr<CTQXGeneratorDoc> doc;
    FakeDialog dialog;
    FakeTarget target;
};

// Each check and its result, for every message that makes it; the operation never runs.
TEST_F(Remote, CommonChecksAnswerInTheirOrderAndDoNothing) {
    // Each Setup leaves exactly one precondition unmet. Busy1 and Busy2 set the dialog's busy
    // level to 1 or 2. ControlDisabled turns off the control command.
    enum Setup { NoDocument, NoView, DialogPresent, NoDialog, Busy1, Busy2, ControlDisabled };
    struct Case {
        const char* name;
        bool copy;
        uint32_t number;
        Setup setup;
        // In the table: -1 means a document, view or dialog is missing. -2 means a dialog is open
        // where it must be absent, or control is disabled. 1 means the dialog is busy. The
        // counting messages answer 0 instead of an error.
        int64_t expected;
    };
    const Case cases[] = {
        {"select without document", false, GENMSG_SELECT_DEVICE, NoDocument, -1},
        {"select without view", false, GENMSG_SELECT_DEVICE, NoView, -1},
        {"select with the dialog open", false, GENMSG_SELECT_DEVICE, DialogPresent, -2},
        {"open control while disabled", false, GENMSG_OPEN_CONTROL, ControlDisabled, -2},
        {"open control without view", false, GENMSG_OPEN_CONTROL, NoView, -1},
        {"open control with the dialog open", false, GENMSG_OPEN_CONTROL, DialogPresent, -2},
        {"close control without view", false, GENMSG_CLOSE_CONTROL, NoView, -1},
        {"close control without dialog", false, GENMSG_CLOSE_CONTROL, NoDialog, -1},
        {"close control while starting", false, GENMSG_CLOSE_CONTROL, Busy1, 1},
        {"play without dialog", false, GENMSG_PLAY, NoDialog, -1},
        {"play while priming", false, GENMSG_PLAY, Busy2, 1},
        {"stop without dialog", false, GENMSG_STOP, NoDialog, -1},
        {"stop while starting", false, GENMSG_STOP, Busy1, 1},
        {"set option without view", false, GENMSG_SET_OPTION, NoView, -1},
        {"set option while priming", false, GENMSG_SET_OPTION, Busy2, 1},
        {"query link without dialog", false, GENMSG_QUERY_LINK, NoDialog, -1},
        {"get device without document", false, GENMSG_GET_DEVICE, NoDocument, -1},
        {"frame count without document", false, GENMSG_GET_FRAME_COUNT, NoDocument, 0},
        {"frame count without a file", false, GENMSG_GET_FRAME_COUNT, NoDialog, 0},
        {"output count without dialog", false, GENMSG_GET_OUTPUT_COUNT, NoDialog, 0},
        {"output count without view", false, GENMSG_GET_OUTPUT_COUNT, NoView, 0},
        {"open file without document", true, COPYDATA_OPEN_FILE, NoDocument, -1},
        {"load timing without document", true, COPYDATA_LOAD_TIMING, NoDocument, -1},
        {"load timing without view", true, COPYDATA_LOAD_TIMING, NoView, -1},
        {"load timing with the dialog open", true, COPYDATA_LOAD_TIMING, DialogPresent, -2},
        {"file format without view", true, COPYDATA_FILE_FORMAT, NoView, 0},
    };
    const std::string ownTiming = dir.file("TQXGenerator.tqx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog and target for each case, so calls recorded in one case cannot hide or fake
        // those of another.
        FakeDialog fresh;
        FakeTarget t;
        t.doc = c.setup == NoDocument ? nullptr : doc.get();
        t.view = c.setup != NoView;
        // The busy cases need a dialog, since busy is a state of the dialog.
        const bool withDialog = c.setup == DialogPresent || c.setup == Busy1 || c.setup == Busy2;
        t.dialog = withDialog ? &fresh : nullptr;
        t.controlEnabled = c.setup != ControlDisabled;
        t.timingFile = ownTiming;
        fresh.busy = c.setup == Busy1 ? 1 : c.setup == Busy2 ? 2 : 0;
        // FILE_FORMAT gets a well-formed 28-byte block and the other copy codes get a valid
        // clip.frm path, so only the setup can be the reason a message is refused.
        const int64_t result =
            c.copy ? handleCopyData(t, c.number,
                                    c.number == COPYDATA_FILE_FORMAT ? formatBytes({0, 0, 0, 0, 0, 0, 0})
                                                                     : pathBytes(dir.file("clip.frm")))
                   : handleMessage(t, c.number, 0, 0);
        EXPECT_EQ(result, c.expected);
        // front() is evaluated only when the expectation fails, that is, when calls is not empty.
        EXPECT_TRUE(fresh.calls.empty()) << fresh.calls.front();
        // A recorded pause is allowed, because close-control's wait can appear even when it is
        // refused. Any other target call would mean the operation ran.
        for (const std::string& call : t.calls)
            EXPECT_TRUE(call.starts_with("pause")) << call;
        // Neither a timing file was installed nor a file opened, for any of the cases.
        EXPECT_FALSE(std::filesystem::exists(ownTiming));
        EXPECT_EQ(doc->GetFilePath(), "");
    }
}

TEST_F(Remote, DialogMessagesReachTheIdleDialog) {
    target.dialog = &dialog;
    EXPECT_EQ(message(GENMSG_PLAY), 0);
    EXPECT_EQ(message(GENMSG_STOP), 0);
    EXPECT_EQ(message(GENMSG_SET_OPTION, 4, 1), 0);
    EXPECT_EQ(message(GENMSG_SET_OPTION, 0, 0), 0);
    // Index 7 answers 0 and records nothing: in the expected list, "option 0=0" is followed
    // directly by "count".
    EXPECT_EQ(message(GENMSG_SET_OPTION, 7, 1), 0) << "an unknown index does nothing";
    dialog.outputCount = 0xFFFFFFF0u;
    // 0xFFFFFFF0 reads back as 4294967280, not -16, so the count is widened as unsigned into the
    // 64-bit result.
    EXPECT_EQ(message(GENMSG_GET_OUTPUT_COUNT), 4294967280) << "the counter is unsigned";
    dialog.busy = 2;
    // Busy level 2 makes play answer 1, but the output count still reaches the dialog, which adds
    // the second "count".
    EXPECT_EQ(message(GENMSG_GET_OUTPUT_COUNT), 4294967280) << "the counter is read while busy too";
    dialog.busy = 0;
    EXPECT_EQ(message(GENMSG_CLOSE_CONTROL), 0);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"play", "stop", "option 4=1", "option 0=0", "count",
                                                      "count", "destroy"}));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"pause 100"})) << "close waits 100 ms first";
}

// With control enabled and no dialog, the target runs the Device Control command itself; the
// dialog is not involved.
TEST_F(Remote, OpenControlRunsTheCommandWhenEnabled) {
    target.controlEnabled = true;
    EXPECT_EQ(message(GENMSG_OPEN_CONTROL), 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"device control"}));
}

// Unlisted numbers answer 0 with no effect, even with a dialog present and nonzero wParam and
// lParam.
TEST_F(Remote, UnknownMessagesAndCodesDoNothingAndAnswerZero) {
    target.dialog = &dialog;
    for (const uint32_t number : {0u, 0x8064u, 0x8077u, 0x8079u, 0xFFFFFFFFu})
        EXPECT_EQ(message(number, 1, 1), 0) << number;
    for (const uint32_t code : {0u, 101u, 104u})
        EXPECT_EQ(copyData(code, pathBytes(dir.file("clip.frm"))), 0) << code;
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(doc->GetFilePath(), "");
}

TEST_F(Remote, CloseMessageClosesTheMainWindow) {
    EXPECT_EQ(message(kCloseMessage), 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"close window"}));
}

TEST_F(Remote, PlayRangeIsKeptSplitAndHandedToAnIdleOrBusyDialog) {
    // lParam holds the first frame in its low 16 bits and the last in its high 16 bits: 0x00640001
    // gives 1 to 100.
    EXPECT_EQ(message(GENMSG_SET_PLAY_RANGE, 0, 0x00640001), 0) << "no dialog: the main frame keeps it";
    EXPECT_EQ(doc->playRangeStart, 1u);
    EXPECT_EQ(doc->playRangeEnd, 100u);
    target.dialog = &dialog;
    dialog.busy = 2;
    // Cast to int32_t this value is negative, yet it is still split as unsigned: first 2, last
    // 0xFFFF. Busy level 2 does not stop the dialog from being told.
    EXPECT_EQ(message(GENMSG_SET_PLAY_RANGE, 0, static_cast<int32_t>(0xFFFF0002)), 0);
    EXPECT_EQ(doc->playRangeStart, 2u);
    EXPECT_EQ(doc->playRangeEnd, 0xFFFFu);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"range 2-65535"}));
    target.view = false;
    // Without a view the document still takes the new range (end 5), but the dialog gets no call.
    EXPECT_EQ(message(GENMSG_SET_PLAY_RANGE, 0, 0x00050004), 0);
    EXPECT_EQ(dialog.calls.size(), 1u) << "without a view the dialog is not told";
    EXPECT_EQ(doc->playRangeEnd, 5u);
}

// An identifier below 16 is answered as it is, and any larger one answers 16; 0x00010002 (65538)
// gives 16. -1 is below 16, so it comes back as -1.
TEST_F(Remote, GetDeviceAnswersTheIdentifierBelowSixteenElseSixteen) {
    for (const auto& [id, expected] : std::vector<std::pair<int32_t, int64_t>>{
             {0, 0}, {5, 5}, {15, 15}, {16, 16}, {0x00010002, 16}, {-1, -1}}) {
        doc->SetDeviceId(id);
        EXPECT_EQ(message(GENMSG_GET_DEVICE), expected) << id;
    }
}

TEST_F(Remote, OpenFileAndFrameCount) {
    EXPECT_EQ(copyData(COPYDATA_OPEN_FILE, pathBytes(dir.file("clip.frm"))), 0);
    EXPECT_EQ(message(GENMSG_GET_FRAME_COUNT), 3);
    // The failed open answers -1, and the frame count of the earlier successful open is not kept.
    EXPECT_EQ(copyData(COPYDATA_OPEN_FILE, pathBytes(dir.file("missing.frm"))), -1);
    EXPECT_EQ(message(GENMSG_GET_FRAME_COUNT), 0) << "a failed analysis leaves no frame list";
    EXPECT_EQ(doc->GetStatusText(), "Analyze Incomplete");
}

TEST_F(Remote, DeliveryReportStartsWithAPathAndEndsWithoutData) {
    struct Case {
        std::vector<uint8_t> data;
        bool dialogPresent;
        bool view;
        bool works;
        int busy;
        int64_t expected;
        const char* call; // what the dialog was asked, or "" for nothing
    };
    // An empty block asks for "report end". When works is false the dialog is still called but the
    // answer is -1. With no dialog or no view the answer is -1 with no call. An unterminated block
    // answers 0 without a call.
    const Case cases[] = {
        {pathBytes("/lab/soak.json"), true, true, true, 0, 0, "report /lab/soak.json"},
        {{}, true, true, true, 0, 0, "report end"},
        {pathBytes("/lab/soak.json"), true, true, true, 2, 0, "report /lab/soak.json"}, // busy: still done
        {pathBytes("/nowhere/soak.json"), true, true, false, 0, -1, "report /nowhere/soak.json"},
        {{}, true, true, false, 0, -1, "report end"}, // none runs
        {pathBytes("/lab/soak.json"), false, true, true, 0, -1, ""},
        {pathBytes("/lab/soak.json"), true, false, true, 0, -1, ""},
        {{'/', 'x'}, true, true, true, 0, 0, ""}, // no terminating zero
    };
    for (const Case& c : cases) {
        FakeDialog fake;
        fake.reportWorks = c.works;
        fake.busy = c.busy;
        target.dialog = c.dialogPresent ? &fake : nullptr;
        target.view = c.view;
        EXPECT_EQ(copyData(COPYDATA_DELIVERY_REPORT, c.data), c.expected) << c.call;
        EXPECT_EQ(fake.calls, std::string(c.call).empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.call});
    }
}

// Rejected blocks answer 0, not an error. The sizes 0, 4, 27, 29 and 56 are all rejected, 56 being
// twice 28, so only an exact 28-byte block is accepted. An accepted block of 0x01 bytes would have
// changed PictureType.
TEST_F(Remote, MalformedCopyDataDoesNothing) {
    const std::string path = dir.file("clip.frm");
    const std::vector<uint8_t> unterminated(path.begin(), path.end());
    EXPECT_EQ(copyData(COPYDATA_OPEN_FILE, unterminated), 0);
    EXPECT_EQ(copyData(COPYDATA_OPEN_FILE, {}), 0);
    EXPECT_EQ(copyData(COPYDATA_LOAD_TIMING, unterminated), 0);
    EXPECT_EQ(doc->GetFilePath(), "");
    EXPECT_FALSE(std::filesystem::exists(target.timingFile));
    for (const std::size_t size : {0, 4, 27, 29, 56}) {
        EXPECT_EQ(copyData(COPYDATA_FILE_FORMAT, std::vector<uint8_t>(size, 0x01)), 0) << size;
        EXPECT_EQ(doc->GetOptions()->GetPictureType(), 0) << size;
    }
    // A zero inside the block ends the path.
    std::vector<uint8_t> early = pathBytes(path);
    early.insert(early.end(), {'x', 'y', 0});
    EXPECT_EQ(copyData(COPYDATA_OPEN_FILE, early), 0);
    // The stored path stops at the first zero, without the trailing "xy".
    EXPECT_EQ(doc->GetFilePath(), path);
}

TEST_F(Remote, FileFormatStoresTheSevenValuesAndAnalysesAgain) {
    ASSERT_EQ(copyData(COPYDATA_OPEN_FILE, pathBytes(dir.file("clip.frm"))), 0);
    // The seven values go in this order: picture type, memory assign, width, height, bits, endian,
    // header offset. A negative offset is kept as given. They are saved to the ini, and the open
    // file is analysed again, giving 3 frames.
    EXPECT_EQ(copyData(COPYDATA_FILE_FORMAT, formatBytes({0, 1, 640, 480, 10, 1, -8})), 0);
    const CGenOption& options = *doc->GetOptions();
    EXPECT_EQ(options.GetPictureType(), 0);
    EXPECT_EQ(options.GetMemoryAssign(), 1);
    int width = 0, height = 0, bits = 0, endian = 0, offset = 0;
    options.GetRawFormat(width, height, bits, endian, offset);
    EXPECT_EQ((std::vector<int>{width, height, bits, endian, offset}),
              (std::vector<int>{640, 480, 10, 1, -8}));
    EXPECT_EQ(platform::getProfileInt(dir.path() / "TQXGenerator.ini", "TQXGenerator", "RawWidth", 0), 640);
    EXPECT_EQ(doc->GetStatusText(), "Analyze Complete");
    EXPECT_EQ(doc->GetTotalFrames(), 3);
}

class LoadTiming : public Remote {
protected:
    // The pin options start as a known mix of 0 and 1, so each key in the loaded file shows
    // whether it changed its option.
    void SetUp() override {
        Remote::SetUp();
        options().SetExternalTrigger(0);
        options().SetExternalPclk(1);
        options().SetExternalVHSync(0);
        options().SetMonitoringCapture(1);
        options().SetTriggerOut(1);
    }
    CGenOption& options() { return *doc->GetOptions(); }
};

// The trigger goes from 0 to 1 and TriggerOut from 1 to 0. Pclk=2 is out of range and leaves 1.
// Monitoring capture has no key and stays 1. SysClock and PicWidth are copied into the program's
// own timing file.
TEST_F(LoadTiming, InstallsTheFileAndTakesOnlyPinOptionsOfZeroOrOne) {
    framesource::test::writeText(dir.file("lab.tqx"), "[TQXGenerator]\nSysClock=148.5\nPicWidth=1920\n"
                                                      "ExternalTrigger=1\nExternalPclk=2\nExternalVHSync=1\n"
                                                      "TriggerOut=0\n");
    EXPECT_EQ(copyData(COPYDATA_LOAD_TIMING, pathBytes(dir.file("lab.tqx"))), 0);
    const std::filesystem::path own = target.timingFile;
    EXPECT_EQ(platform::getProfileString(own, "TQXGenerator", "SysClock", "", 64), "148.5");
    EXPECT_EQ(platform::getProfileInt(own, "TQXGenerator", "PicWidth", 0), 1920);
    EXPECT_EQ(options().GetExternalTrigger(), 1);
    EXPECT_EQ(options().GetExternalPclk(), 1) << "2 leaves the option unchanged";
    EXPECT_EQ(options().GetExternalVHSync(), 1);
    EXPECT_EQ(options().GetMonitoringCapture(), 1) << "a missing key reads -1 and changes nothing";
    EXPECT_EQ(options().GetTriggerOut(), 0);
    EXPECT_EQ(platform::getProfileInt(dir.path() / "TQXGenerator.ini", "TQXGenerator", "ExternalVHSync", -1),
              1)
        << "the options are saved";
}

TEST_F(LoadTiming, ResultsForNoDataUnreadableAndUnwritable) {
    // An empty block answers 0 and installs nothing. A missing file gives -4, and a folder gives
    // -1.
    EXPECT_EQ(copyData(COPYDATA_LOAD_TIMING, {}), 0);
    EXPECT_FALSE(std::filesystem::exists(target.timingFile)) << "no data: nothing installed";
    EXPECT_EQ(copyData(COPYDATA_LOAD_TIMING, pathBytes(dir.file("missing.tqx"))), -4);
    EXPECT_EQ(copyData(COPYDATA_LOAD_TIMING, pathBytes(dir.path().string())), -1)
        << "a folder cannot be loaded";
    framesource::test::writeText(dir.file("lab.tqx"), "[TQXGenerator]\nExternalTrigger=1\n");
    target.timingFile = dir.file("no-such-folder/TQXGenerator.tqx");
    EXPECT_EQ(copyData(COPYDATA_LOAD_TIMING, pathBytes(dir.file("lab.tqx"))), -1)
        << "a timing file that cannot be written is not installed";
    // The install failed, so the file's ExternalTrigger=1 was not applied either.
    EXPECT_EQ(options().GetExternalTrigger(), 0);
}

// Board selection, the link and the memory-only check against simulated boards.
class RemoteBoards : public Remote {
protected:
    // Three simulated boards: kind 1 first, then two of kind 3, so selecting a number must choose
    // among boards that share it.
    boardsim::TestBoards boards{{boardsim::kindConfig("TQX-03", 1), boardsim::kindConfig("TQX-03-MIPI", 3),
                                 boardsim::kindConfig("TQX-03", 3)}};
};

TEST_F(RemoteBoards, SelectDeviceTakesTheFirstBoardOfThatHardwareNumber) {
    ASSERT_TRUE(boards.ok()) << boards.error().message();
    // The board number is carried in lParam. Selecting 3 gives the identifier 0x00030001.
    EXPECT_EQ(message(GENMSG_SELECT_DEVICE, 0, 3), 0);
    EXPECT_EQ(doc->GetDeviceId(), 0x00030001);
    EXPECT_TRUE(doc->enableFlags().update);
    EXPECT_FALSE(doc->enableFlags().control) << "no file analysed yet";
    // 0x00030001 is not below 16, so GET_DEVICE answers 16.
    EXPECT_EQ(message(GENMSG_GET_DEVICE), 16);

    ASSERT_EQ(copyData(COPYDATA_OPEN_FILE, pathBytes(dir.file("clip.frm"))), 0);
    EXPECT_EQ(message(GENMSG_SELECT_DEVICE, 0, 16), 0) << "above 15: the first board";
    EXPECT_EQ(doc->GetDeviceId(), 0x00010000);
    // Control becomes enabled only once a board is selected and a file has been analysed.
    EXPECT_TRUE(doc->enableFlags().control);

    // A number that matches no board answers -1 and resets the identifier to 0, instead of keeping
    // the previous board.
    EXPECT_EQ(message(GENMSG_SELECT_DEVICE, 0, 7), -1);
    EXPECT_EQ(doc->GetDeviceId(), 0) << "no board taken: the identifier becomes 0";
    EXPECT_EQ(message(GENMSG_SELECT_DEVICE, 0, -1), -1) << "a negative number matches no board";
}

TEST_F(Remote, SelectDeviceAnswersMinusThreeWhenNoBoardCanBeListed) {
    // The object must stay alive while the messages below run, so that the board listing finds no
    // boards.
    boardsim::TestBoards none({}); // no simulated board, and no USB board of these ids
    doc->SetDeviceId(0x00030001);
    EXPECT_EQ(message(GENMSG_SELECT_DEVICE, 0, 16), -3);
    EXPECT_EQ(message(GENMSG_SELECT_DEVICE, 0, 3), -3);
    // -3 leaves the update flag off, as when nothing was selected.
    EXPECT_FALSE(doc->enableFlags().update) << "nothing was selected";
}

TEST_F(RemoteBoards, QueryLinkAndTheMemoryOnlyCheck) {
    ASSERT_TRUE(boards.ok()) << boards.error().message();
    CTQXControlMin& control = *doc->GetControl();
    int32_t count = 0;
    ASSERT_EQ(control.EnumDevices(&count), kTQXSuccess);
    ASSERT_EQ(control.Open(control.GetDeviceID(0)), kTQXSuccess);
    EXPECT_EQ(queryLink(control), 1) << "a board of kind 3 always has its link";
    EXPECT_FALSE(isMemoryOnlyBoard(control));
    control.Close();
    ASSERT_EQ(control.Open(control.GetDeviceID(1)), kTQXSuccess);
    // The expected answer is read from the simulated board's register, so the test holds whatever
    // link state the simulator starts with.
    const bool linkUp = (boards.board(1).peekRegister(0x08000010) & 0x4) != 0;
    EXPECT_EQ(queryLink(control), linkUp ? 1 : 0);
    control.Close();
}

TEST(RemoteMemoryOnly, BoardsWhoseCharactersThreeAndFourAreKFKeepNoPlayRange) {
    ::setenv("TQX_USB_IDS", "ffff:fffe", 1);
    boardsim::BoardConfig config = boardsim::kindConfig("TQX-03");
    // Characters three and four set to 'K' and 'F' make isMemoryOnlyBoard true.
    config.identity.chars = {'T', 'Q', 'K', 'F'};
    boardsim::TestBoards boards({config});
    ASSERT_TRUE(boards.ok());
    RecordingSink sink;
    TempDir dir;
    CTQXGeneratorDoc doc(sink, std::make_unique<CGenOption>(dir.path() / "TQXGenerator.ini"));
    int32_t count = 0;
    ASSERT_EQ(doc.GetControl()->EnumDevices(&count), kTQXSuccess);
    ASSERT_EQ(doc.GetControl()->Open(doc.GetControl()->GetDeviceID(0)), kTQXSuccess);
    EXPECT_TRUE(isMemoryOnlyBoard(*doc.GetControl()));
    FakeDialog dialog;
    FakeTarget target;
    target.doc = &doc;
    target.dialog = &dialog;
    // With a memory-only board open, the range is not passed on to the dialog, but the document
    // keeps it.
    EXPECT_EQ(handleMessage(target, GENMSG_SET_PLAY_RANGE, 0, 0x00640001), 0);
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_EQ(doc.playRangeEnd, 100u) << "the main frame keeps it all the same";
    doc.GetControl()->Close();
}

} // namespace
} // namespace tqx::shell::remote
