// The small dialogs driven through their widgets on the offscreen platform.
#include "bulk_data_list.h"
#include "color_bar_dialog.h"
#include "file_info_dialog.h"
#include "gen_option.h"
#include "gen_option_dialog.h"
#include "jump_to_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

namespace tqx::shell {
namespace {

// Makes one QApplication for the whole test process, on the first call only, through a
// function-local static. The offscreen platform is chosen only when QT_QPA_PLATFORM is not already
// set. argc and argv are static because QApplication keeps referring to them for as long as it
// lives. The application is never deleted.
void ensureQtApp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "shell_dialogs_ui_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// Each test gets its own folder for ini and raw files. SetUp creates it before any test body
// writes there, and TearDown removes it with everything inside, so no test sees another test's
// options.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApp();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string file(const char* name) const { return (dir / name).string(); }
    // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
    // before any later line opens the same file.
    void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Initialised while the fixture is constructed, when gtest already knows the running test. The
    // folder name joins the process id and the test name, so parallel processes and different
    // tests never share a folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("shell_dialogs_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// A freshly loaded ini gives the defaults checked below: MemoryAssign 16, speed 300 and little
// endian. The saved picture type 2 makes the dialog open with UYVY checked.
TEST_F(Dialogs, FileOptionRaw14BitStoresTypeTenAndAssignThree) {
    const auto ini = dir / "TQXGenerator.ini";
    CGenOption options(ini);
    options.Load();
    options.SetPictureType(2);
    options.Save();

    CGenOptionDialog dialog(options);
    EXPECT_TRUE(dialog.pictureButton(2)->isChecked());     // UYVY
    EXPECT_EQ(dialog.rawFormatList()->currentIndex(), -1); // MemoryAssign 16 selects nothing
    EXPECT_EQ(dialog.viewPlaySpeedEdit()->text(), QStringLiteral("300"));
    EXPECT_EQ(dialog.endianList()->currentText(), QStringLiteral("Little Endian"));

    dialog.pictureButton(6)->click(); // RAW
    // RAW with list index 3 is the choice stored as picture type 10 with MemoryAssign 3, as the
    // assertions on the saved options show.
    dialog.rawFormatList()->setCurrentIndex(3);
    EXPECT_EQ(dialog.rawFormatList()->currentText(), QStringLiteral("14bit"));
    dialog.viewPlaySpeedEdit()->setText(QStringLiteral("50"));
    dialog.rawWidthEdit()->setText(QStringLiteral("1920"));
    dialog.show();
    QTest::keyClick(dialog.rawWidthEdit(), Qt::Key_Return); // Enter in an edit is OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A second object reads the ini from disk, so these checks prove that accepting wrote the file
    // and not only the in-memory options.
    CGenOption saved(ini);
    saved.Load();
    EXPECT_EQ(saved.GetPictureType(), 10);
    EXPECT_EQ(saved.GetMemoryAssign(), 3);
    EXPECT_EQ(saved.GetViewPlaySpeed(), 50);
    int w = 0, h = 0, bits = 0, endian = 0, offset = 0;
    saved.GetRawFormat(w, h, bits, endian, offset);
    EXPECT_EQ(w, 1920);
    // The list showed "Little Endian" and the stored value is 1.
    EXPECT_EQ(endian, 1);
}

TEST_F(Dialogs, FileOptionTabRunsThroughTheGroupsInOrder) {
    CGenOption options(dir / "TQXGenerator.ini");
    CGenOptionDialog dialog(options);
    dialog.show();
    QWidget* const expected[] = {
        dialog.rawFormatList(),   dialog.viewPlaySpeedEdit(), dialog.rawWidthEdit(), dialog.rawHeightEdit(),
        dialog.rawBitWidthEdit(), dialog.headerOffsetEdit(),  dialog.endianList()};
    // Starting from the checked radio button, the loop steps along the focus chain. It skips
    // widgets that take no Tab focus and every radio button, so only the seven lists and edits are
    // compared, in the order Tab visits them.
    QWidget* w = dialog.pictureButton(2); // the checked button has the focus
    for (QWidget* next : expected) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(w) != nullptr);
        EXPECT_EQ(w, next) << w->objectName().toStdString();
    }
}

// Picture type 8 has no radio button, so none of the seven is checked. MemoryAssign 5 selects
// "20bit", which is raw list index 5.
TEST_F(Dialogs, FileOptionShowsNoButtonForTypesWithoutOneAndCancelStoresNothing) {
    const auto ini = dir / "TQXGenerator.ini";
    CGenOption options(ini);
    options.Load();
    options.SetPictureType(8);
    options.SetMemoryAssign(5);
    options.Save();

    CGenOptionDialog dialog(options);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(dialog.pictureButton(i)->isChecked()) << i;
    EXPECT_EQ(dialog.rawFormatList()->currentText(), QStringLiteral("20bit"));
    dialog.pictureButton(0)->click();
    // Clicking a button and then rejecting must leave the ini exactly as it was saved.
    dialog.reject();

    CGenOption saved(ini);
    saved.Load();
    EXPECT_EQ(saved.GetPictureType(), 8);
    EXPECT_EQ(saved.GetMemoryAssign(), 5);
}

TEST_F(Dialogs, JumpToClampsTheTypedNumberAndFollowsTheSlider) {
    std::vector<int> moves;
    // The arguments are 10 frames, current index 2 and a callback taking zero-based frame indices.
    // The dialog is made with new because the test checks that closing deletes it. The start
    // values shown are 1-based: index 2 appears as 3.
    auto* dialog = new CJumpToDialog({10, 2, [&](int index) { moves.push_back(index); }});
    EXPECT_EQ(dialog->slider()->minimum(), 1);
    EXPECT_EQ(dialog->slider()->maximum(), 10);
    EXPECT_EQ(dialog->slider()->value(), 3);
    EXPECT_EQ(dialog->frameEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog->maximumLabel()->text(), QStringLiteral("10"));

    QLineEdit* edit = dialog->frameEdit();
    edit->selectAll();
    // Typing "0" over the selection is below the minimum, so the text is corrected to "1", and the
    // callback gets index 0.
    QTest::keyClicks(edit, QStringLiteral("0"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->slider()->value(), 1);
    QTest::keyClicks(edit, QStringLiteral("7")); // the corrected "1" is selected and replaced
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    // "7" followed by "5" makes 75, which is above 10, so it is clamped to "10" and reported as
    // index 9. Together with the slider move to 4 (index 3), this gives the recorded moves 0, 6, 9
    // and 3.
    QTest::keyClicks(edit, QStringLiteral("5"));
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog->slider()->value(), 10);

    dialog->slider()->setValue(4);
    EXPECT_EQ(edit->text(), QStringLiteral("4"));
    EXPECT_EQ(moves, (std::vector<int>{0, 6, 9, 3}));

    // The QPointer turns null once the dialog is destroyed. The deferred deletion posted by close
    // only runs when the posted DeferredDelete events are sent.
    QPointer<CJumpToDialog> alive(dialog);
    dialog->show();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // closed means deleted
}

// The raw format here is 4 x 2, 16 bits, endian 1 and offset 0. Picture type 0 is set on the
// options object only and never saved, so the dialog reads it from the object it is given.
TEST_F(Dialogs, ColorBarShowsThePixelOfTheCurrentFrame) {
    // One 4 x 2 YUY2 frame of a raw file whose byte i holds 16 i.
    std::vector<unsigned char> bytes(16);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(16 * i);
    writeBytes(file("pair.raw"), bytes);
    CTQXBulkDataList frames;
    frames.SetRawFormat(4, 2, 16, 1, 0);
    ASSERT_EQ(frames.Open(file("pair.raw").c_str()), 1);
    CGenOption options(dir / "TQXGenerator.ini");
    options.Load();
    options.SetPictureType(0);

    // The dialog gets a function rather than a frame, so it reads whichever bulk data is current
    // each time ShowPixel runs.
    CColorBarDialog dialog([&] { return static_cast<CTQXBulkData*>(&frames); }, options);
    EXPECT_EQ(dialog.field(CColorBarDialog::Mouse)->text(), QStringLiteral("0,0"));
    // Before any pixel is shown, the mouse field reads 0,0 and the swatch is black.
    EXPECT_EQ(dialog.swatch()->palette().color(QPalette::Window), QColor(0, 0, 0));

    // x = 3, y = 1: the pair at byte 2 x (2 + 4) = 12; Y1 at byte 14, Cb at 13, Cr at 15.
    dialog.ShowPixel(QPoint(3, 1), QSize(4, 2));
    EXPECT_EQ(dialog.field(CColorBarDialog::Mouse)->text(), QStringLiteral("3,1"));
    // With byte i holding 16 i, Y1 at byte 14 reads 224, Cb at byte 13 reads 208 and Cr at byte 15
    // reads 240.
    EXPECT_EQ(dialog.field(CColorBarDialog::Y)->text(), QString::number(16 * 14));
    EXPECT_EQ(dialog.field(CColorBarDialog::U)->text(), QString::number(16 * 13));
    EXPECT_EQ(dialog.field(CColorBarDialog::V)->text(), QString::number(16 * 15));
    // The swatch is compared with the R, G and B fields rather than with fixed numbers, so this
    // checks that the swatch follows the shown conversion.
    const QColor shown(dialog.field(CColorBarDialog::R)->text().toInt(),
                       dialog.field(CColorBarDialog::G)->text().toInt(),
                       dialog.field(CColorBarDialog::B)->text().toInt());
    EXPECT_EQ(dialog.swatch()->palette().color(QPalette::Window), shown);

    dialog.ShowPixel(QPoint(4, 0), QSize(4, 2)); // outside the picture: unchanged
    EXPECT_EQ(dialog.field(CColorBarDialog::Mouse)->text(), QStringLiteral("3,1"));
}

// The zero-filled file is exactly one frame: 480 x 640 x 2 bytes. The header rows come from the
// raw format, for example width 480 = 0x1E0, height 640 = 0x280 and data size 614400 = 0x96000.
// The HEX column is most significant byte first, each byte followed by a space.
TEST_F(Dialogs, FileInformationListsTheHeaderOfARawFile) {
    writeBytes(file("panel.raw"), std::vector<unsigned char>(480 * 640 * 2));
    CTQXBulkDataList frames;
    frames.SetRawFormat(480, 640, 16, 1, 0);
    ASSERT_EQ(frames.Open(file("panel.raw").c_str()), 1);

    CFileInfoDialog dialog(&frames);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Infomation"));
    QTableWidget* list = dialog.list();
    ASSERT_EQ(list->rowCount(), 7);
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("HEX"));
    const char* const expected[7][3] = {
        {"PictureWidth", "00 00 01 E0 ", "480"},
        {"PictureHeight", "00 00 02 80 ", "640"},
        {"Gradation", "00 08 ", "8"},
        {"FrameNo", "00 00 00 00 ", "0"},
        {"FrameDataSize", "00 09 60 00 ", "614400"},
        {"ImageFormat", "00 00 00 00 ", "0"},
        {"TimeStamp", "00 00 00 00 ", "0"},
    };
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(list->item(r, c)->text(), QString::fromLatin1(expected[r][c])) << r << "," << c;

    // Without bulk data the table is left with no rows.
    CFileInfoDialog empty(nullptr);
    EXPECT_EQ(empty.list()->rowCount(), 0);
}

} // namespace
} // namespace tqx::shell
