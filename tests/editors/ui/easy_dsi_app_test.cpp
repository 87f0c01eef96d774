// EasyDsiTimer as DsiTimer runs it: the timing file in, a consistent DSI timing written back.
#include "editor_test_support.h"

#include "easy_dsi_app.h"
#include "easy_dsi_dlg.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tqx::editors;
using namespace tqx::editors::easydsi;
using namespace tqx::editors::test;

namespace {

class EasyDsiApp : public ::testing::Test {
protected:
    // The timing file holds two clocks and the lane, pixel-format and embedded-line values that
    // the dialog starts from.
    void SetUp() override {
        ensureQtApp();
        file = files.write(
            QStringLiteral("TQXGenerator.tqx"),
            {"VCLKM0=74.25", "VCLKM1=148.5", "EmbLineCount1=3", "MIPILaneCount=3", "MIPIPixelFormat=1"});
    }

    TimingFileFixture files;
    ScriptedUi ui;
    QString file;
};

} // namespace

TEST_F(EasyDsiApp, WritesTheTimingOfTheSlowestFittingRate) {
    // This handler runs when runEasyDsi opens its dialog. MIPILaneCount 3 must show as "4" and
    // format 1 as "RGB888" before the 1080p60 timing with 280 / 45 blanking is typed in and
    // accepted.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<EasyDsiTimerDlg&>(d);
        EXPECT_EQ(dialog.LaneList()->currentText(), QStringLiteral("4"));
        EXPECT_EQ(dialog.PixelFormatList()->currentText(), QStringLiteral("RGB888"));
        dialog.WidthEdit()->setText(QStringLiteral("1920"));
        dialog.HeightEdit()->setText(QStringLiteral("1080"));
        dialog.FrameRateEdit()->setText(QStringLiteral("60"));
        dialog.HBlankEdit()->setText(QStringLiteral("280"));
        dialog.VBlankEdit()->setText(QStringLiteral("45"));
        dialog.accept();
    });
    // The default file beside the program when no argument is given.
    EXPECT_EQ(runEasyDsi({QStringLiteral("EasyDsiTimer")}, files.dir(), ui), 0);
    // 1188 is chosen as the rate, with SysClock 1188 / 8 = 148.5, and DEPP becomes 1440, which is
    // 1920 * 3 / 4. Keys the run does not compute, EmbLineCount1 and VCLKM1, keep their values.
    // Loading the result through the helper must give back 60 fps.
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("MIPIDataRate")), QStringLiteral("1188."));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("SysClock")), QStringLiteral("148.5"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("DEPP")), QStringLiteral("1440"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("DEPR")), QStringLiteral("1080"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("EmbLineCount1")), QStringLiteral("3"));
    EXPECT_EQ(TimingFileFixture::value(file, QStringLiteral("VCLKM1")), QStringLiteral("148.5"));

    HelperPtr helper(CreateTQXControlHelper());
    ASSERT_EQ(helper->LoadFile(nativePath(file).constData(), nullptr, -1), 0);
    EXPECT_NEAR(helper->GetFPS(), 60.0, 1e-9);
}

// Lane index 0 leaves no rate fast enough, so accept() is refused and the dialog does not end
// Accepted. The run returns -1 after one message, and the file's bytes stay exactly as they were.
TEST_F(EasyDsiApp, RefusesTimingsThatNoRateCarriesAndCancelLeavesTheFile) {
    const QByteArray before = TimingFileFixture::readAll(file);
    bool accepted = true;
    ui.dialogHandlers.push_back([&accepted](QDialog& d) {
        auto& dialog = dynamic_cast<EasyDsiTimerDlg&>(d);
        dialog.LaneList()->setCurrentIndex(0);
        dialog.accept();
        accepted = dialog.result() == QDialog::Accepted;
    });
    EXPECT_EQ(runEasyDsi({QStringLiteral("EasyDsiTimer"), file}, QString(), ui), -1);
    EXPECT_FALSE(accepted);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("fast enough")));
    EXPECT_EQ(TimingFileFixture::readAll(file), before);
}

// A missing file ends the run with -1 before any dialog opens, and the message quotes the missing
// path.
TEST_F(EasyDsiApp, MissingFileEndsWithoutADialog) {
    const QString missing = files.path(QStringLiteral("none.tqx"));
    EXPECT_EQ(runEasyDsi({QStringLiteral("EasyDsiTimer"), missing}, files.dir(), ui), -1);
    EXPECT_EQ(ui.dialogsShown, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("File does not exist.\n[%1]").arg(missing));
}
