// Device Debug against a simulated board: write, read, the increments, the dumps and a register script,
// checked in the board's register trace; no board selected; a board held open by another user.
#include "device_commands.h"
#include "device_debug_dialog.h"
#include "register_debug.h"
#include "shell_ui_support.h"

#include "boardsim/test_boards.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tqx::shell::test {
namespace {

class DeviceDebug : public ::testing::Test {
protected:
    // The boards are built from config(), which reads traceDir's path; this works only because
    // traceDir is declared above boards and so is constructed first. Reordering the members would
    // hand config() an unbuilt folder.
    DeviceDebug() : boards({config()}) {}

    boardsim::BoardConfig config() {
        // The 1 here is the number that reappears as the high half of the device id 0x00010000
        // selected in SetUp, the same way the select test lists a board made with 12 under an id
        // starting 000c.
        auto c = boardsim::kindConfig("TQX-03", 1);
        c.tracePath = (traceDir.path() / "trace.txt").string();
        return c;
    }
    void SetUp() override {
        ASSERT_TRUE(boards.ok());
        w.doc->SetDeviceId(0x00010000);
        DeviceContext context = makeDeviceContext(*w.frame);
        // The dialog is built directly with the window's context, not through a menu command, so
        // each test starts with the board selected but not open.
        dialog = std::make_unique<CDeviceDebugDlg>(context, w.frame.get());
    }
    // Reads the whole trace on every call; tests that care only about new entries remember its
    // size first and search from there.
    std::string trace() const {
        std::ifstream in(traceDir.path() / "trace.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void click(int id) { dialog->button(id)->click(); }
    // Messages land in the window fixture's sink, so they accumulate across clicks unless a test
    // clears w.sink.messages.
    std::vector<std::string> messages() const { return w.sink.texts(); }

    framesource::test::TempDir traceDir;
    boardsim::TestBoards boards;
    WindowFixture w;
    std::unique_ptr<CDeviceDebugDlg> dialog;
};

TEST_F(DeviceDebug, WriteReadAndTheIncrements) {
    // Address and values are typed as hex without a prefix; the trace prints them with 0x, eight
    // upper-case digits.
    dialog->addressEdit()->setText("10000010");
    dialog->writeValueEdit()->setText("1234abcd");
    click(1073); // Write
    EXPECT_NE(trace().find("W 0x10000010 0x1234ABCD"), std::string::npos);
    click(1074); // Read
    EXPECT_EQ(dialog->readValueEdit()->text(), "1234abcd");

    dialog->writeValueEdit()->setText("5");
    // IncW steps the address by 4 bytes, 10000010 to 10000014; DecW then writes at 10000014 and
    // steps back to 10000010.
    click(1076); // IncW: written, then the next address
    EXPECT_NE(trace().find("W 0x10000010 0x00000005"), std::string::npos);
    EXPECT_EQ(dialog->addressEdit()->text(), "10000014");
    click(1077); // DecW
    EXPECT_NE(trace().find("W 0x10000014 0x00000005"), std::string::npos);
    EXPECT_EQ(dialog->addressEdit()->text(), "10000010");
    // Both addresses now hold 5, so the read value is 00000005 whichever of the two IncR reads.
    click(1078); // IncR
    EXPECT_EQ(dialog->readValueEdit()->text(), "00000005");
    EXPECT_EQ(dialog->addressEdit()->text(), "10000014");
    click(1079); // DecR
    EXPECT_EQ(dialog->addressEdit()->text(), "10000010");
    EXPECT_TRUE(messages().empty());
    // Every action closed the board it opened.
    EXPECT_EQ(w.doc->GetControl()->IsOpen(), 0);
}

TEST_F(DeviceDebug, DumpsShowFourWordsALine) {
    dialog->addressEdit()->setText("80000000");
    // 32 words make the 128 bytes seen in the trace's memory read, and the eight expected lines
    // hold four words each.
    click(1075); // Dump: 32 words of memory
    QStringList lines = dialog->dumpText()->toPlainText().split('\n');
    EXPECT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0].size(), 36);
    EXPECT_NE(trace().find("M 0x80000000 128"), std::string::npos);

    const std::pair<int, const char*> blocks[] = {
        {1080, " 0x08000000"}, {1084, " 0x10000000"}, {1085, " 0x30000000"}, {1087, " 0x70000000"},
        {1095, " 0x80000000"}, {1089, " 0x88000000"}, {1091, " 0xA8000000"}, {1092, " 0xB8000000"},
    };
    for (const auto& [id, first] : blocks) {
        // Searching from the earlier size limits the check to entries this click appended, since
        // the trace keeps earlier blocks' reads.
        const std::size_t before = trace().size();
        click(id);
        lines = dialog->dumpText()->toPlainText().split('\n');
        EXPECT_EQ(lines.size(), 8) << id;
        EXPECT_TRUE(lines[0].startsWith(' ')) << id;
        // The block's first register was read (the frame-memory blocks are read through memory reads).
        EXPECT_NE(trace().find(first, before), std::string::npos) << first;
    }
    // With TQX_DEVICE_SHOTS naming a folder, the dialog is saved there as a picture for a look by eye.
    if (const QByteArray folder = qgetenv("TQX_DEVICE_SHOTS"); !folder.isEmpty())
        dialog->grab().save(QString::fromUtf8(folder) + QStringLiteral("/device-debug.png"));
}

TEST_F(DeviceDebug, ScriptWritesItsLinesAndFrameMemoryTestsSendNothing) {
    framesource::test::writeText(w.file("setup.dat"),
                                 "# board setup\n0,1000001c,123\nwait 1\n0 10000020 0x5\n0 10000024 7\n");
    // Queues the answer to the file dialog that button 1072 opens.
    w.prompts.files.push_back(QString::fromStdString(w.file("setup.dat")));
    click(1072);
    const std::string t = trace();
    EXPECT_NE(t.find("W 0x1000001C 0x00000123"), std::string::npos);
    EXPECT_EQ(t.find("W 0x10000020"), std::string::npos);
    EXPECT_NE(t.find("W 0x10000024 0x00000007"), std::string::npos);

    // A missing script gives kDebugScriptOpenFailed, the first expected message below, and touches
    // no register.
    w.prompts.files.push_back(QString::fromStdString(w.file("missing.dat")));
    click(1072);
    const std::size_t before = trace().size();
    dialog->addressEdit()->setText("7fffff0");
    dialog->readValueEdit()->setText("8");
    click(1096); // ManFrmMemWrTest passing 0x8000000: the message twice
    // Button 1090 adds the third kDebugNotImplemented, and the unchanged trace size shows neither
    // button sent anything.
    click(1090);
    EXPECT_EQ(trace().size(), before);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{playback::kDebugScriptOpenFailed, playback::kDebugNotImplemented,
                                        playback::kDebugNotImplemented, playback::kDebugNotImplemented}));
}

TEST_F(DeviceDebug, EveryButtonReportsTheOpenFailureWithoutABoard) {
    w.doc->SetDeviceId(kNoDeviceSelected);
    const int ids[] = {1073, 1074, 1076, 1077, 1078, 1079, 1075, 1080, 1084, 1085,
                       1087, 1095, 1089, 1091, 1092, 1090, 1093, 1094, 1096};
    for (int id : ids) {
        // Cleared per button so each id must produce exactly one open-failure message of its own.
        w.sink.messages.clear();
        click(id);
        EXPECT_EQ(messages(), std::vector<std::string>{playback::kDebugOpenFailed}) << id;
    }
}

TEST_F(DeviceDebug, ABoardOpenElsewhereStaysOpen) {
    // Opened here, before the dialog acts; after a Read the board must still be open, unlike in
    // the first test where every action closed the board it opened itself.
    ASSERT_EQ(w.doc->GetControl()->Open(0x00010000), 1u);
    dialog->addressEdit()->setText("10000010");
    click(1074);
    EXPECT_EQ(w.doc->GetControl()->IsOpen(), 1);
    w.doc->GetControl()->Close();
}

} // namespace
} // namespace tqx::shell::test
