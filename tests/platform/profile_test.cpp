// Profile files: reading, writing in place, creation, atomic replacement, lenient integers.
#include "temp_dir.h"
#include "tqx/platform/profile.h"

#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tqx::platform {
namespace {

using test::readText;
using test::TempDir;
using test::writeText;

// The sample packs the reader's edge cases into one text: ';' and '#' comments, blanks around
// names and values, PicWidth twice in one section, a section whose name returns later in other
// case, quoted and half-quoted values, a value that holds '=', a line without '=' and an empty
// value.
constexpr std::string_view kSample = "; leading comment\n"
                                     "[Other]\n"
                                     "Width=1\n"
                                     "\n"
                                     "[TQXGenerator]\n"
                                     "  PicWidth =  1920  \n"
                                     "# hash comment=5\n"
                                     "; PicHeight=99\n"
                                     "PicHeight=1080\n"
                                     "Name=\"quoted value\"\n"
                                     "Single='x y'\n"
                                     "Half=\"open\n"
                                     "Equation=a=b\n"
                                     "NoEquals\n"
                                     "Empty=\n"
                                     "PicWidth=640\n"
                                     "\n"
                                     "[tqxgenerator]\n"
                                     "Late=1\n"
                                     "[Last]\n"
                                     "Key=last\n";

TEST(ProfileRead, FindsValuesLikeTheClassicReader) {
    const Profile profile = Profile::fromText(kSample);
    struct Case {
        std::string_view section;
        std::string_view key;
        std::optional<std::string> expected;
    };
    // expected is an optional, so {} means the key is absent while "" means it is present with an
    // empty value.
    const Case cases[] = {
        {"TQXGenerator", "PicWidth", "1920"},     // trimmed; the first of two keys wins
        {"tqxgenerator", "PICWIDTH", "1920"},     // names without regard to case
        {" TQXGenerator ", " PicWidth ", "1920"}, // names trimmed
        {"TQXGenerator", "PicHeight", "1080"},    // a commented-out key is no key
        {"TQXGenerator", "# hash comment", {}},   // nor is a '#' comment line
        {"TQXGenerator", "Name", "quoted value"}, // matching quotes removed
        {"TQXGenerator", "Single", "x y"},        // single quotes too
        {"TQXGenerator", "Half", "\"open"},       // an unmatched quote stays
        {"TQXGenerator", "Equation", "a=b"},      // the first '=' splits
        {"TQXGenerator", "NoEquals", {}},         // a line without '=' is no key
        {"TQXGenerator", "Empty", ""},            // present but empty
        {"TQXGenerator", "Late", {}},             // the first section of a name is the one read
        {"Other", "Width", "1"},
        {"Other", "PicWidth", {}},
        {"Last", "key", "last"},
        {"Missing", "Key", {}},
        {"TQXGenerator", "", {}},
    };
    // Streaming section and key into the failure names the case that broke.
    for (const auto& c : cases)
        EXPECT_EQ(profile.get(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // Section lookup ignores case here too.
    EXPECT_TRUE(profile.hasSection("OTHER"));
    EXPECT_FALSE(profile.hasSection("Missing"));
}

// Every text must give A=1 with the blank before its line ending trimmed, and B=two, while the
// names are looked up in either case. The byte order mark must not become part of the first
// section name. The third text has no final line ending, and the fourth has blank lines made of CR
// CR and LF LF.
TEST(ProfileRead, AcceptsEveryLineEndingAndByteOrderMark) {
    // LF, CR LF (files written on Windows) and CR alone (old Macintosh editors), also mixed.
    for (const std::string_view text : {"\xEF\xBB\xBF[S]\r\nA = 1 \r\nB=two\r\n", "[S]\rA = 1 \rB=two\r",
                                        "[S]\nA = 1 \r\nB=two", "[S]\r\rA=1\n\nB=two\r\n"}) {
        const Profile profile = Profile::fromText(text);
        EXPECT_EQ(profile.get("s", "a"), "1") << testing::PrintToString(text);
        EXPECT_EQ(profile.get("S", "B"), "two") << testing::PrintToString(text);
    }
}

// A line opens a section only when it starts with '[' and has a ']' somewhere after it; otherwise
// it is read like any other line of the section it sits in.
TEST(ProfileRead, SectionLineNeedsItsClosingBracket) {
    struct Case {
        std::string_view text;
        std::string_view section;
        std::string_view key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"[A]\nK=1\n[B\nK=2\n", "A", "K", "1"}, // "[B" opens no section: its keys stay in [A]
        {"[A]\nK=1\n[B\nK=2\n", "B", "K", {}},
        {"[A]\n[B=x\n", "A", "[B", "x"},        // and such a line is an ordinary key line
        {"[a]b]\nK=1\n", "a]b", "K", "1"},      // the name runs to the last ']'
        {"[ A ] ; note\nK=1\n", "A", "K", "1"}, // blanks around the name do not count
        {"K=0\n[A]\nK=1\n", "A", "K", "1"},     // keys before the first section belong to none
    };
    for (const auto& c : cases)
        EXPECT_EQ(Profile::fromText(c.text).get(c.section, c.key), c.expected) << c.text;
}

TEST(ProfileWrite, ReplacesInPlaceAndKeepsEverythingElse) {
    Profile profile = Profile::fromText(kSample);
    // The match ignores case, and the line is rewritten as "PicWidth=800" with the spelling the
    // file already had and without its old blanks. Only the first PicWidth of the section changes;
    // the later PicWidth=640 stays.
    profile.set("tqxGENERATOR", "picwidth", "800");
    // A new key goes after the last key line of the first section with that name, before the blank
    // line that ends it, not into the later [tqxgenerator].
    profile.set("TQXGenerator", "NewKey", "new");
    profile.set("Other", "Width", "2");
    // A section that is not there yet is appended at the end of the text.
    profile.set("Fresh", "K", "v");
    std::string expected(kSample);
    // 20 is the length of "  PicWidth =  1920  ", two blanks, eight letters, blank, '=', two
    // blanks, four digits and two blanks.
    expected.replace(expected.find("  PicWidth =  1920  "), 20, "PicWidth=800");
    // 13 is the length of "PicWidth=640\n".
    expected.replace(expected.find("PicWidth=640\n"), 13, "PicWidth=640\nNewKey=new\n");
    expected.replace(expected.find("Width=1"), 7, "Width=2");
    expected += "[Fresh]\nK=v\n";
    EXPECT_EQ(profile.text(), expected);
}

// In every case the value "x\ny" is written as "x y", so it stays on one line. The later keys and
// the new section each end with the file's line ending, CR LF, CR or LF as the case may be.
TEST(ProfileWrite, KeepsLineEndingsAndLineBreaksCannotSplitALine) {
    struct Case {
        std::string_view before;
        std::string_view after;
    };
    const Case cases[] = {
        {"[S]\r\nA=1\r\n", "[S]\r\nA=x y\r\nB=2\r\n[T]\r\nC=3\r\n"},
        {"[S]\rA=1\r", "[S]\rA=x y\rB=2\r[T]\rC=3\r"},
        {"[S]\nA=1", "[S]\nA=x y\nB=2\n[T]\nC=3\n"}, // the last line gains its ending
        // Each line keeps its own ending; new lines take the first line's.
        {"[S]\r\nA=1\n\n[U]\rD=4\r", "[S]\r\nA=x y\nB=2\r\n\n[U]\rD=4\r[T]\r\nC=3\r\n"},
    };
    for (const auto& c : cases) {
        Profile profile = Profile::fromText(c.before);
        profile.set("S", "A", "x\ny");
        profile.set("S", "B", "2");
        profile.set("T", "C", "3");
        EXPECT_EQ(profile.text(), c.after) << testing::PrintToString(c.before);
    }
}

// A missing file reads as the default, and trailing blanks of the default are cut, so "def  "
// gives "def". A write answers an empty error code on success. The first write creates the file
// and the section; "s"/"k" then matches [S]/K, so 3 replaces 1 under the stored spelling K, while
// L keeps its place after K.
TEST(ProfileFile, FirstWriteCreatesFileAndSectionLaterWritesReplace) {
    TempDir dir;
    const auto file = dir / "new.ini";
    EXPECT_EQ(getProfileString(file, "S", "K", "def  ", 64), "def");
    EXPECT_FALSE(writeProfileString(file, "S", "K", "1"));
    EXPECT_FALSE(writeProfileString(file, "S", "L", "2"));
    EXPECT_FALSE(writeProfileString(file, "s", "k", "3"));
    EXPECT_EQ(readText(file), "[S]\nK=3\nL=2\n");
    EXPECT_EQ(getProfileInt(file, "S", "K", -1), 3);
}

// The size counts a terminating character, as in a C buffer: 5 leaves room for 4 characters,
// "abcd", and 4 for three characters of the default, "012". A size of 0 gives an empty string.
TEST(ProfileFile, StringIsCutToTheBuffer) {
    TempDir dir;
    const auto file = dir / "a.ini";
    writeText(file, "[S]\nK=abcdefghij\n");
    EXPECT_EQ(getProfileString(file, "S", "K", "", 64), "abcdefghij");
    EXPECT_EQ(getProfileString(file, "S", "K", "", 5), "abcd");
    EXPECT_EQ(getProfileString(file, "S", "Missing", "0123456789", 4), "012");
    EXPECT_EQ(getProfileString(file, "S", "K", "", 0), "");
}

TEST(ProfileFile, UnreadableFileReadsAsMissing) {
    TempDir dir;
    EXPECT_EQ(getProfileString(dir.path(), "S", "K", "def", 64), "def"); // a folder
    EXPECT_EQ(getProfileInt(dir / "absent.ini", "S", "K", 77), 77);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); // must not wait for a writer
    EXPECT_EQ(getProfileString(dir / "fifo", "S", "K", "def", 64), "def");
    std::error_code ec;
    // Unlike the get functions, which fall back to the default, load tells why it failed through
    // ec.
    Profile::load(dir / "absent.ini", ec);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// Worked wraps, modulo 2^32: 99999999999 - 23 * 4294967296 = 1215752191; 4294967296 becomes 0 and
// 4294967297 becomes 1. 4294967295 and 2147483648 turn negative, becoming -1 and INT_MIN. Reading
// stops at the first non-digit, so "0x10" gives 0, "42A9..." gives 42 and "3.9" gives 3. A blank
// after the sign ends it, so "- 3" gives 0. The quotes of "12" are removed before parsing. An
// empty value gives 0, because only a missing key yields the default.
TEST(ProfileInt, ParsesLeadingDigitsWrapsBeyond32BitsAndDefaultsOnlyWhenMissing) {
    TempDir dir;
    const auto file = dir / "int.ini";
    writeText(file,
              "[S]\n"
              "a=1920abc\nb=abc\nc=-5\nd=+7\ne=\nf= \t 42\ng=0x10\nh=- 3\ni=99999999999\nj=-99999999999\n"
              "k=2147483647\nl=-2147483648\nm=\"12\"\nn=3.9\n"
              "o=4294967296\np=4294967297\nq=-4294967297\nr=4294967295\ns=2147483648\nt=42A94967297\n");
    struct Case {
        const char* key;
        int expected;
    };
    // Like the classic integer reader, the digits accumulate in 32 bits: larger numbers wrap (the atoi of
    // the timing file, parseProfileInt, clamps instead).
    const Case cases[] = {{"a", 1920},    {"b", 0},       {"c", -5}, {"d", 7},          {"e", 0},
                          {"f", 42},      {"g", 0},       {"h", 0},  {"i", 1215752191}, {"j", -1215752191},
                          {"k", INT_MAX}, {"l", INT_MIN}, {"m", 12}, {"n", 3},          {"o", 0},
                          {"p", 1},       {"q", -1},      {"r", -1}, {"s", INT_MIN},    {"t", 42},
                          {"missing", -9}};
    for (const auto& c : cases)
        EXPECT_EQ(getProfileInt(file, "s", c.key, -9), c.expected) << c.key;
}

// parseProfileInt saturates where getProfileInt wraps: 4294967297 gives INT_MAX here, but 1
// through getProfileInt. A lone sign or an empty text gives 0, and leading blanks are skipped.
TEST(ProfileInt, AtoiClampsBeyondTheIntRange) {
    struct Case {
        std::string_view text;
        int expected;
    };
    const Case cases[] = {{"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN},
                          {"2147483648", INT_MAX},
                          {"-2147483649", INT_MIN},
                          {"4294967297", INT_MAX},
                          {"  -12x", -12},
                          {"+", 0},
                          {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(parseProfileInt(c.text), c.expected) << c.text;
}

// The save must keep the 0640 permission bits of the file it replaces and leave no temporary file
// behind in the folder.
TEST(ProfileSave, KeepsModeAndLeavesNoTemporaryFiles) {
    TempDir dir;
    const auto file = dir / "mode.ini";
    writeText(file, "[S]\nK=1\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_FALSE(writeProfileString(file, "S", "K", "2"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The 07777 mask keeps the permission bits together with the set-id and sticky bits and drops
    // the file type.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readText(file), "[S]\nK=2\n");
    // One entry means only mode.ini is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ProfileSave, WritesThroughASymbolicLink) {
    TempDir dir;
    const auto target = dir / "target.ini";
    const auto link = dir / "link.ini";
    writeText(target, "[S]\nK=1\n");
    // The link holds a relative target, the bare file name, so it resolves inside the same folder.
    std::filesystem::create_symlink(target.filename(), link);
    ASSERT_FALSE(writeProfileString(link, "S", "K", "2"));
    // The link itself must survive the save: the new text goes into the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readText(target), "[S]\nK=2\n");
}

// A failed write answers a non-empty error code: a missing parent folder, a path that is a folder,
// and an empty key name, which is reported as invalid_argument.
TEST(ProfileSave, ReportsAFolderThatDoesNotExist) {
    TempDir dir;
    EXPECT_TRUE(writeProfileString(dir / "no" / "such.ini", "S", "K", "1"));
    EXPECT_TRUE(writeProfileString(dir.path(), "S", "K", "1")); // a folder is no file
    EXPECT_EQ(writeProfileString(dir / "x.ini", "S", "", "1"), std::errc::invalid_argument);
}

} // namespace
} // namespace tqx::platform
