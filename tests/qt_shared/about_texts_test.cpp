// The About box's library and board fields and their "???" rules.
#include "qt_app.h"
#include "tqx/qt/about_dialog.h"
#include "tqx/qt/about_texts.h"

#include <TQX09USB30/TQXControlMin.h>
#include <boardsim/test_boards.h>

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace tqx::qt {
namespace {

// A control object whose answers the test sets; it records opens and closes.
class FakeControl final : public CTQXControlMin {
public:
    // The fakes live on the stack, so Release frees nothing.
    void Release() override {}
    // Reports zero devices with a success result.
    uint32_t EnumDevices(int32_t* count) override { return *count = 0, 1; }
    uint32_t GetDeviceID(uint32_t) override { return 0; }
    // The id is recorded whatever openResult says, so after a failed open IsOpen still answers 1.
    // That is why the tests expect a close after a failed open.
    uint32_t Open(uint32_t id) override {
        ++opens;
        openId = static_cast<int64_t>(id);
        return openResult;
    }
    // Clearing openId makes IsOpen answer 0 again, which the tests check after each call.
    uint32_t Close() override {
        ++closes;
        openId = -1;
        return 1;
    }
    int32_t IsOpen() override { return openId != -1 ? 1 : 0; }
    uint32_t GetMemorySize(uint32_t* megabytes) override { return *megabytes = 256, readResult; }
    // Code 1, the library version, answers even with no board open. Every other code fails while
    // closed, answers the stored word (0 if none is stored), and gives a distinct failure for
    // failingCode.
    uint32_t GetBoardInfo(uint32_t code, void* buffer) override {
        if (code == 1) {
            std::strcpy(static_cast<char*>(buffer), "2.1.0");
            return versionResult;
        }
        if (openId == -1)
            return 0xF0000001;
        const uint32_t word = words.count(code) ? words[code] : 0;
        std::memcpy(buffer, &word, sizeof word);
        return code == failingCode ? 0xF1000001 : readResult;
    }
    uint32_t SetOutputParam(sTQXSettingInfo2*, const int32_t*, uint32_t) override { return 1; }
    uint32_t ConfigurePll(const int32_t*) override { return 1; }
    uint32_t SendFrames(const sFrameRun*) override { return 1; }
    uint32_t GetOutputStatus(uint32_t*, uint32_t*, uint32_t*) override { return 1; }
    uint32_t StartOutput(uint32_t) override { return 1; }
    uint32_t StopOutput() override { return 1; }
    uint32_t ReadReg(uint32_t, uint32_t*) override { return 1; }
    uint32_t WriteReg(uint32_t, uint32_t) override { return 1; }
    uint32_t ReadMem(uint32_t, uint32_t, uint32_t*) override { return 1; }
    uint32_t I2CWrite(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) override { return 1; }
    uint32_t I2CRead(uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t) override { return 1; }
    uint32_t GetFrameCount() override { return 0; }
    uint32_t SetPlayRange(uint32_t, uint32_t) override { return 1; }
    int32_t IsClockLocked() override { return 1; }
    int32_t IsLinkReady() override { return 1; }
    int32_t GetBoardType() override { return 3; }
    uint32_t RoundUpToMiB(uint32_t bytes) override { return bytes; }
    uint32_t GetFrameCapacity(uint32_t) override { return 0; }

    int64_t openId = -1;
    uint32_t openResult = 1;
    uint32_t versionResult = 1;
    uint32_t readResult = 1;
    uint32_t failingCode = 0xFFFF;
    // Stored words per code; the tests show 16 as "2024a", 17 as " (1f)", 18 as "305" and 0 as
    // "3", all in lowercase hex without padding.
    std::map<uint32_t, uint32_t> words{{16, 0x2024A}, {17, 0x1F}, {18, 0x305}, {0, 3}};
    int opens = 0;
    int closes = 0;
};

TEST(AboutTexts, SelectedBoardIsOpenedReadAndClosedAgain) {
    FakeControl control;
    // The device id is printed as eight hex digits, so 0x00030001 gives "00030001".
    const AboutBoardTexts t = aboutBoardTexts(&control, 0x00030001);
    EXPECT_EQ(t.libraryVersion, "2.1.0");
    EXPECT_EQ(t.fpgaVersion, "2024a");
    EXPECT_EQ(t.fpgaRevision, " (1f)");
    EXPECT_EQ(t.firmwareVersion, "305");
    EXPECT_EQ(t.boardVersion, "3");
    EXPECT_EQ(t.memoryMb, "256");
    EXPECT_EQ(t.deviceId, "00030001");
    EXPECT_EQ(control.opens, 1);
    EXPECT_EQ(control.closes, 1);
    EXPECT_EQ(control.IsOpen(), 0);
}

TEST(AboutTexts, BoardHeldOpenElsewhereStaysOpen) {
    FakeControl control;
    // The requested id equals the one already open, so the board is read without a new open or
    // close.
    control.openId = 2; // the Device Control dialog holds it
    const AboutBoardTexts t = aboutBoardTexts(&control, 2);
    EXPECT_EQ(t.deviceId, "00000002");
    EXPECT_EQ(control.opens, 0);
    EXPECT_EQ(control.closes, 0);
    EXPECT_EQ(control.IsOpen(), 1);
}

TEST(AboutTexts, UnreadableBoardShowsQuestionMarks) {
    const struct {
        const char* why;
        uint32_t openResult;
        uint32_t failingCode;
    } cases[] = {
        {"open fails", 0xE0000013, 0xFFFF},
        {"status read fails", 1, 18},
    };
    for (const auto& c : cases) {
        FakeControl control;
        control.openResult = c.openResult;
        control.failingCode = c.failingCode;
        const AboutBoardTexts t = aboutBoardTexts(&control, 5);
        for (const std::string* field :
             {&t.fpgaVersion, &t.firmwareVersion, &t.boardVersion, &t.memoryMb, &t.deviceId})
            EXPECT_EQ(*field, "???") << c.why;
        EXPECT_EQ(t.fpgaRevision, "") << c.why;
        EXPECT_EQ(t.libraryVersion, "2.1.0") << c.why;
        EXPECT_EQ(control.closes, 1) << c.why; // opened here, closed again even after a failed open
    }
}

TEST(AboutTexts, NoSelectedBoardLeavesTheBoardFieldsEmpty) {
    FakeControl control;
    control.versionResult = 0xF0000003; // the version text is shown whatever the call answers
    // An id of -1 means no board is selected. No open happens, and the board fields stay empty
    // apart from the device id text.
    const AboutBoardTexts t = aboutBoardTexts(&control, -1);
    EXPECT_EQ(t.libraryVersion, "2.1.0");
    EXPECT_EQ(t.deviceId, "Not Selected Device");
    EXPECT_EQ(t.fpgaVersion + t.fpgaRevision + t.firmwareVersion + t.boardVersion + t.memoryMb, "");
    EXPECT_EQ(control.opens, 0);

    const AboutBoardTexts none = aboutBoardTexts(nullptr, 0);
    EXPECT_EQ(none.libraryVersion, "fwafa");
    EXPECT_EQ(none.deviceId, "???");
}

TEST(AboutTexts, SimulatedBoardAnswersEveryFieldAndAGoneBoardShowsQuestionMarks) {
    struct Release {
        void operator()(CTQXControlMin* c) const { c->Release(); }
    };
    uint32_t id = 0;
    std::unique_ptr<CTQXControlMin, Release> control;
    {
        // The boards exist only inside this block; the control object outlives them, so the read
        // after the block meets a board that is gone.
        tqx::boardsim::TestBoards boards({tqx::boardsim::kindConfig("TQX-03", 2)});
        ASSERT_TRUE(boards.ok()) << boards.error().message();
        control.reset(CreateTQXControlMin());
        int32_t count = 0;
        ASSERT_EQ(control->EnumDevices(&count), 1u);
        id = control->GetDeviceID(0);
        const AboutBoardTexts t = aboutBoardTexts(control.get(), static_cast<int32_t>(id));
        char expectedId[16];
        std::snprintf(expectedId, sizeof expectedId, "%08x", id);
        EXPECT_EQ(t.deviceId, expectedId);
        // The upper 16 bits of the simulated id carry the 2 passed to kindConfig.
        EXPECT_EQ(id >> 16, 2u);
        EXPECT_EQ(t.memoryMb, "128");
        for (const std::string* field : {&t.fpgaVersion, &t.firmwareVersion, &t.boardVersion})
            EXPECT_NE(*field, "???");
        EXPECT_EQ(t.fpgaRevision.rfind(" (", 0), 0u) << t.fpgaRevision;
        // The simulated board was not open beforehand, so it is closed again after the read.
        EXPECT_EQ(control->IsOpen(), 0);
    }
    // The simulator has gone: the open fails.
    const AboutBoardTexts gone = aboutBoardTexts(control.get(), static_cast<int32_t>(id));
    EXPECT_EQ(gone.deviceId, "???");
    EXPECT_EQ(gone.fpgaVersion, "???");
    EXPECT_EQ(control->IsOpen(), 0);
}

TEST(AboutDialog, GeneratorBoxShowsProgramLibraryAndBoardFields) {
    // A Qt application object has to exist before the dialog widgets are built.
    test::ensureQtApp();
    FakeControl control;
    CAboutDlg about(generatorAboutContent(&control, 1));
    // Labels are found by their object names; a missing name would dereference a null pointer.
    auto text = [&](const char* name) { return about.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    EXPECT_TRUE(text("aboutText").startsWith(QStringLiteral("TQXGenerator Version ")));
    EXPECT_FALSE(text("legalNotice").isEmpty());
    EXPECT_EQ(text("libraryVersion"), QStringLiteral("TQXUSB20 Version 2.1.0"));
    // The dialog joins the version and the revision into one label.
    EXPECT_EQ(text("fpgaVersion"), QStringLiteral("2024a (1f)"));
    EXPECT_EQ(text("boardMemory"), QStringLiteral("256"));
    EXPECT_EQ(text("deviceId"), QStringLiteral("00000001"));
}

} // namespace
} // namespace tqx::qt
