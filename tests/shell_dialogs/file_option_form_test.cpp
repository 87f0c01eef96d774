// The File Option dialog's mappings between the player options and its buttons and lists.
#include "file_option_form.h"

#include "decimal_text.h"
#include "gen_option.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tqx::shell {
namespace {

using B = PictureButton;

// Types 8, 9, 17 and -1 have no button and give None. Several raw types (5, 10, 13 and 16) all
// share the Raw button.
TEST(FileOptionForm, PictureTypeChecksItsButton) {
    const struct {
        int type;
        PictureButton button;
    } cases[] = {{0, B::Yuy2},   {1, B::Yvyu}, {2, B::Uyvy},  {3, B::Vyuy}, {4, B::Rgb565},
                 {12, B::Rgb24}, {8, B::None}, {9, B::None},  {5, B::Raw},  {10, B::Raw},
                 {13, B::Raw},   {16, B::Raw}, {17, B::None}, {-1, B::None}};
    for (const auto& c : cases)
        EXPECT_EQ(buttonForPictureType(c.type), c.button) << "type " << c.type;
}

// For a button other than Raw, the list index is ignored: Yuy2 with index 3 still gives 0. For
// Raw, indices 0 to 8 give types 5, 6, 7, 10, 11, 13, 14, 15 and 16. Index -1, index 9 and the
// None button give no type, so the caller keeps the old one.
TEST(FileOptionForm, CheckedButtonGivesPictureType) {
    const struct {
        PictureButton button;
        int rawIndex;
        std::optional<int> type;
    } cases[] = {
        {B::Yuy2, 3, 0},   {B::Yvyu, -1, 1}, {B::Uyvy, 0, 2},  {B::Vyuy, 0, 3}, {B::Rgb565, 0, 4},
        {B::Rgb24, 0, 12}, {B::Raw, 0, 5},   {B::Raw, 1, 6},   {B::Raw, 2, 7},  {B::Raw, 3, 10},
        {B::Raw, 4, 11},   {B::Raw, 5, 13},  {B::Raw, 6, 14},  {B::Raw, 7, 15}, {B::Raw, 8, 16},
        {B::Raw, -1, {}},  {B::Raw, 9, {}},  {B::None, 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureTypeForChoice(c.button, c.rawIndex), c.type)
            << "button " << static_cast<int>(c.button) << " index " << c.rawIndex;
}

class FileOptionOptions : public ::testing::Test {
protected:
    // The ini name joins the run's random seed and the test name. TearDown removes the file;
    // std::filesystem::remove returns false without throwing when no file was written.
    std::filesystem::path ini =
        std::filesystem::temp_directory_path() /
        ("file_option_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    void TearDown() override { std::filesystem::remove(ini); }
};

TEST_F(FileOptionOptions, RoundTripThroughTheFormKeepsEveryOption) {
    CGenOption options(ini);
    options.Load();
    options.SetPictureType(10);
    options.SetMemoryAssign(3);
    options.SetViewPlaySpeed(40);
    options.SetRawFormat(1920, 1080, 12, 0, 64);
    // The form holds edits as text and lists as indices. MemoryAssign 3 is list index 3, and the
    // picture type maps to the Raw button.
    const FileOptionForm form = fileOptionForm(options);
    EXPECT_EQ(form.button, B::Raw);
    EXPECT_EQ(form.rawFormat, 3);
    EXPECT_EQ(form.viewPlaySpeed, "40");
    EXPECT_EQ(form.rawWidth, "1920");
    EXPECT_EQ(form.headerOffset, "64");
    EXPECT_EQ(form.endian, 0);

    CGenOption back(ini);
    back.Load();
    // Applying the form to an object freshly loaded from the same ini restores every option. It
    // also sets BulkFileMode to 1.
    applyFileOptionForm(form, back);
    int w = 0, h = 0, bits = 0, endian = 0, offset = 0;
    back.GetRawFormat(w, h, bits, endian, offset);
    EXPECT_EQ(back.GetPictureType(), 10);
    EXPECT_EQ(back.GetMemoryAssign(), 3);
    EXPECT_EQ(back.GetViewPlaySpeed(), 40);
    EXPECT_EQ(back.GetBulkFileMode(), 1);
    EXPECT_EQ((std::array{w, h, bits, endian, offset}), (std::array{1920, 1080, 12, 0, 64}));
}

// Applying a form whose list selects nothing stores -1 as MemoryAssign. The picture type stays 15
// because Raw with index -1 gives no type.
TEST_F(FileOptionOptions, NoListSelectionStoresMinusOneAndKeepsARawPictureType) {
    CGenOption options(ini);
    options.Load(); // MemoryAssign 16: the seven-entry list selects nothing
    options.SetPictureType(15);
    FileOptionForm form = fileOptionForm(options);
    EXPECT_EQ(form.rawFormat, -1);
    EXPECT_EQ(form.button, B::Raw);
    form.rawWidth = "abc";
    form.rawHeight = "12abc";
    applyFileOptionForm(form, options);
    EXPECT_EQ(options.GetPictureType(), 15);
    EXPECT_EQ(options.GetMemoryAssign(), -1);
    int w = 0, h = 0, bits = 0, endian = 0, offset = 0;
    options.GetRawFormat(w, h, bits, endian, offset);
    EXPECT_EQ(w, 0); // not a number; the clamps apply only when the options are saved
    EXPECT_EQ(h, 12);
}

// Leading spaces and one sign are allowed, and reading stops at the first non-digit, so "12abc"
// gives 12. A space after the sign gives 0. Results beyond the int range saturate at INT_MAX and
// INT_MIN.
TEST(DecimalText, ConvertsLikeTheCLibrary) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"300", 300},
                 {"  42", 42},
                 {"-7", -7},
                 {"+5", 5},
                 {"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"- 3", 0},
                 {"007", 7},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(decimalValue(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace tqx::shell
