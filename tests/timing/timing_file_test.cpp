// Loading and saving the timing file through the settings helper.
#include "helper_ptr.h"
#include "temp_dir.h"
#include "timing/timing_keys.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace tqx::timing {
namespace {

using test::makeHelper;
using test::readText;
using test::TempDir;
using test::writeText;

// This splits only on '\n', so a '\r' stays at the end of each line, and text with bare '\r'
// endings comes back as a single line. The tests use it only on files written with '\n'.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A load rebuilds the whole record. Every byte, keyed or not, is compared against a fresh record
// that holds only the defaults.
TEST(TimingFile, SectionLineOnlyGivesTheDefaults) {
    TempDir dir;
    writeText(dir / "t.tqx", "[TQXGenerator]\n");
    auto helper = makeHelper();
    sTQXSettingInfo2& info = *helper->GetSettingInfo();
    // These non-zero values are set before the load, including one in Reserved, which no key
    // carries. All of them must be gone afterwards.
    info.BoardType = 9;
    info.LaneMap = 5;
    info.Reserved[100] = 1;
    ASSERT_EQ(helper->LoadFile((dir / "t.tqx").c_str(), nullptr, -1), 0);

    // Every field not named here is expected to be zero after the load.
    sTQXSettingInfo2 expected{};
    expected.ClockSize = 16;
    expected.ColorSize = 16;
    expected.SysClock = 27.0;
    expected.SyncCode = 1;
    expected.MIPIDataRate = 800.0;
    expected.EmbLineDT1 = 42;
    expected.EmbLineDT2 = 42;
    expected.StructSize = 4416;
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);

    // A file without the section at all loads the same way.
    writeText(dir / "other.tqx", "[Other]\nPicWidth=5\n");
    // The same helper loads again, so nothing from the first load can remain. A file that lacks
    // the section yields the same defaults.
    ASSERT_EQ(helper->LoadFile((dir / "other.tqx").c_str(), nullptr, -1), 0);
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
}

TEST(TimingFile, WritesAll69KeysInOrderWithTheirTextForms) {
    TempDir dir;
    // A fresh helper has a zeroed record, so apart from the fields set below every key is written
    // with the value zero.
    auto helper = makeHelper();
    sTQXSettingInfo2& info = *helper->GetSettingInfo();
    info.SysClock = 27.0;
    info.MIPIDataRate = 0.05;
    // 0x80001234 as an int32_t is 2147488308 − 4294967296 = −2147478988, and it is written as a
    // signed decimal.
    info.BlankCode = static_cast<int32_t>(0x80001234u);
    info.PllParam2[4] = -7;
    info.PllParam1[5] = 99; // elements 5..7 have no key
    ASSERT_EQ(helper->SaveFile((dir / "t.tqx").c_str()), 0);

    const auto written = lines(readText(dir / "t.tqx"));
    // One section line plus 69 key lines. The PllParam1[5] value adds no line.
    ASSERT_EQ(written.size(), 70u);
    EXPECT_EQ(written[0], "[TQXGenerator]");
    const auto keys = timingKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(written[i + 1].substr(0, written[i + 1].find('=')), keys[i].name);
    EXPECT_EQ(written[10], "SysClock=27.");
    EXPECT_EQ(written[14], "BlankCode=-2147478988");
    EXPECT_EQ(written[46], "8BITOUTMODE=0");
    EXPECT_EQ(written[51], "MIPIDataRate=5.e-002");
    EXPECT_EQ(written[69], "PLLParam2_4=-7");
}

TEST(TimingFile, EveryKeyedFieldRoundTrips) {
    TempDir dir;
    auto saver = makeHelper();
    sTQXSettingInfo2& info = *saver->GetSettingInfo();
    // A distinct value per key: negative, large and above 0x7FFFFFFF (as a negative int) among them.
    int n = 0;
    // Each Int key gets a distinct value. For example, n = 3 gives −3000009, n = 4 gives 31676,
    // and the last, n = 69, gives −69000207, all within int.
    for (const TimingKey& key : timingKeys()) {
        ++n;
        if (key.kind == TimingKey::Kind::Int)
            setIntField(info, key, n % 3 == 0 ? -n * 1000003 : n * 7919);
    }
    // These are set after the loop so that these three keys carry the extremes instead of the
    // loop's values.
    info.BlankCode = static_cast<int32_t>(0xFFFF0000u);
    info.Sav1_1_Val = INT32_MIN;
    info.Eav1_1_Val = INT32_MAX;

    struct RealCase {
        double written;
        double read;
    };
    // A real is written with 16 digits, so 0.1 + 0.2 comes back as 0.3 and 1/3 comes back as its
    // 16-digit rounding.
    const RealCase reals[] = {
        {148.5, 148.5}, {74.25, 74.25}, {27.0, 27.0}, {0.1 + 0.2, 0.3}, {1.0 / 3.0, 0.3333333333333333},
        {-12.5, -12.5}, {0.05, 0.05},   {1e-5, 1e-5},
    };
    for (const auto& c : reals) {
        info.SysClock = c.written;
        // This is negated so that the second real key also carries negative values.
        info.MIPIDataRate = -c.written;
        ASSERT_EQ(saver->SaveFile((dir / "t.tqx").c_str()), 0);
        // A fresh loader is made on each pass, so the record it reads shows only what the file
        // holds.
        auto loader = makeHelper();
        ASSERT_EQ(loader->LoadFile((dir / "t.tqx").c_str(), nullptr, -1), 0);
        const sTQXSettingInfo2& back = *loader->GetSettingInfo();
        EXPECT_EQ(back.SysClock, c.read) << c.written;
        EXPECT_EQ(back.MIPIDataRate, -c.read) << c.written;
        for (const TimingKey& key : timingKeys()) {
            if (key.kind == TimingKey::Kind::Int) {
                EXPECT_EQ(getIntField(back, key), getIntField(info, key)) << key.name;
            }
        }
    }
}

TEST(TimingFile, ReadsKeysInAnyLetterCaseAndParsesLeniently) {
    TempDir dir;
    const std::string longNumber = std::string(60, '0') + "1234"; // only 62 characters count: "0...012"
    writeText(dir / "t.tqx", "[tqxgenerator]\n"
                             "picwidth=1920abc\n"
                             "PICHEIGHT=abc\n"
                             "ClockSize=-5\n"
                             "SAV3_4_VAL=  77\n"
                             "8bitoutmode=1\n"
                             "sysclock=148.5MHz\n"
                             "MIPIDataRate=fast\n"
                             "HSPP=" +
                                 longNumber +
                                 "\n"
                                 "ColorSize=\n"
                                 "pllparam2_3=\"12\"\n"
                                 "BlankCode=4294901760\n"
                                 "VSPP=-99999999999\n"
                                 "DEPP=  +1080 lines\n");
    auto helper = makeHelper();
    // Key and section names match in any letter case. Each value is read by its longest numeric
    // prefix after leading blanks, so "1920abc" gives 1920 and "  +1080 lines" gives 1080.
    ASSERT_EQ(helper->LoadFile((dir / "t.tqx").c_str(), nullptr, -1), 0);
    const sTQXSettingInfo2& info = *helper->GetSettingInfo();
    EXPECT_EQ(info.PicWidth, 1920);
    // "abc" has no numeric prefix, so it gives 0, just as "fast" does for the real MIPIDataRate.
    EXPECT_EQ(info.PicHeight, 0);
    EXPECT_EQ(info.ClockSize, -5);
    EXPECT_EQ(info.Sav3_4_val, 77);
    EXPECT_EQ(info.EightBitOutMode, 1);
    EXPECT_EQ(info.SysClock, 148.5);
    EXPECT_EQ(info.MIPIDataRate, 0.0);
    EXPECT_EQ(info.HSPP, 12);
    EXPECT_EQ(info.ColorSize, 0); // present but empty: no default
    // The quotes around 12 do not stop it being read.
    EXPECT_EQ(info.PllParam2[3], 12);
    EXPECT_EQ(info.BlankCode, INT32_MAX); // atoi clamps: write 0xFFFF0000 as -65536
    // −99999999999 clamps to the lowest int, as the large BlankCode clamps to the highest.
    EXPECT_EQ(info.VSPP, INT32_MIN);
    EXPECT_EQ(info.DEPP, 1080);
}

// Because the second path is given, the load also fills the register block. Here the block gets
// VCLKM0_VAL, the entry whose frequency equals the record's SysClock.
TEST(TimingFile, ReadsFilesWithWindowsAndMacintoshLineEndings) {
    TempDir dir;
    for (const char* ending : {"\r\n", "\r"}) {
        const std::string e = ending;
        writeText(dir / "t.tqx", "[TQXGenerator]" + e + "PicWidth=1920" + e + "SysClock=148.5" + e +
                                     "VCLKM0=148.5" + e + "VCLKM0_VAL=1,2,3,4,5" + e);
        auto helper = makeHelper();
        ASSERT_EQ(helper->LoadFile((dir / "t.tqx").c_str(), (dir / "t.tqx").c_str(), -1), 0);
        EXPECT_EQ(helper->GetSettingInfo()->PicWidth, 1920);
        EXPECT_EQ(helper->GetSettingInfo()->SysClock, 148.5);
        EXPECT_EQ(helper->GetRegValueBlock()[4], 5);

        // A save keeps the file's line ending, for the replaced and for the added lines.
        helper->GetSettingInfo()->PicWidth = 1280;
        ASSERT_EQ(helper->SaveFile((dir / "t.tqx").c_str()), 0);
        const std::string text = readText(dir / "t.tqx");
        // The replaced PicWidth line and its neighbours keep the file's line ending.
        EXPECT_NE(text.find(e + "PicWidth=1280" + e + "SysClock=148.5" + e), std::string::npos);
        // The keys missing from the file are added after the section's last line, VCLKM0_VAL here,
        // with the same line ending.
        EXPECT_NE(text.find("VCLKM0_VAL=1,2,3,4,5" + e + "PicHeight=0" + e), std::string::npos);
        EXPECT_TRUE(text.ends_with(e + "PLLParam2_4=0" + e));
        if (e == "\r") {
            // With bare '\r' endings, no '\n' may appear anywhere in the saved text.
            EXPECT_EQ(text.find('\n'), std::string::npos);
        }
    }
}

// A save merges into the existing file rather than rewriting it from the record alone.
TEST(TimingFile, SaveKeepsClockTablesCommentsAndOtherSections) {
    TempDir dir;
    const auto file = dir / "t.tqx";
    writeText(file, "; my timings\n"
                    "[TQXGenerator]\n"
                    "VCLK0=27\n"
                    "VCLK0_VAL=1,2,3,4,5\n"
                    "picwidth=640\n"
                    "Unknown=keep me\n"
                    "\n"
                    "[Other]\n"
                    "PicWidth=1\n");
    auto helper = makeHelper();
    ASSERT_EQ(helper->LoadFile(file.c_str(), nullptr, -1), 0);
    helper->GetSettingInfo()->PicWidth = 1280;
    ASSERT_EQ(helper->SaveFile(file.c_str()), 0);

    const auto written = lines(readText(file));
    // Nine original lines plus the 68 keys the file lacks, which is 69 keys minus picwidth, since
    // picwidth is replaced in place.
    ASSERT_EQ(written.size(), 9u + 68u);
    EXPECT_EQ(written[0], "; my timings");
    EXPECT_EQ(written[2], "VCLK0=27");
    EXPECT_EQ(written[3], "VCLK0_VAL=1,2,3,4,5");
    EXPECT_EQ(written[4], "picwidth=1280"); // replaced in place, spelled as the file spells it
    EXPECT_EQ(written[5], "Unknown=keep me");
    EXPECT_EQ(written[6], "PicHeight=0"); // the other keys follow the section's last line
    EXPECT_EQ(written[73], "PLLParam2_4=0");
    EXPECT_EQ(written[74], "");
    EXPECT_EQ(written[75], "[Other]");
    EXPECT_EQ(written[76], "PicWidth=1");
}

TEST(TimingFile, FailedLoadLeavesRecordAndRegisterValuesAsTheyWere) {
    TempDir dir;
    // The file sets no SysClock, so the default of 27 matches VCLKM0 and the register block takes
    // 9,8,7,6,5.
    writeText(dir / "t.tqx", "[TQXGenerator]\nPicWidth=720\nVCLKM0=27\nVCLKM0_VAL=9,8,7,6,5\n");
    auto helper = makeHelper();
    ASSERT_EQ(helper->LoadFile((dir / "t.tqx").c_str(), (dir / "t.tqx").c_str(), -1), 0);
    // This is set after loading so that the later byte comparisons would also catch a failed load
    // clearing it.
    helper->GetSettingInfo()->BoardType = 3;

    sTQXSettingInfo2 before;
    std::memcpy(&before, helper->GetSettingInfo(), sizeof before);
    int registersBefore[16];
    std::memcpy(registersBefore, helper->GetRegValueBlock(), sizeof registersBefore);
    EXPECT_EQ(registersBefore[0], 9);

    // A missing file, a folder and a null path each return -1, and each must leave the record and
    // the registers byte for byte as copied.
    EXPECT_EQ(helper->LoadFile((dir / "missing.tqx").c_str(), (dir / "t.tqx").c_str(), -1), -1);
    EXPECT_EQ(helper->LoadFile(dir.path().c_str(), nullptr, -1), -1); // a folder
    EXPECT_EQ(helper->LoadFile(nullptr, nullptr, -1), -1);
    EXPECT_EQ(std::memcmp(helper->GetSettingInfo(), &before, sizeof before), 0);
    EXPECT_EQ(std::memcmp(helper->GetRegValueBlock(), registersBefore, sizeof registersBefore), 0);

    // A successful load always clears BoardType.
    ASSERT_EQ(helper->LoadFile((dir / "t.tqx").c_str(), nullptr, -1), 0);
    EXPECT_EQ(helper->GetSettingInfo()->BoardType, 0);
}

// Missing parent folders, an existing folder, a null path and an empty path each make SaveFile
// return -1.
TEST(TimingFile, SaveReportsAPlaceThatCannotBeWritten) {
    TempDir dir;
    auto helper = makeHelper();
    EXPECT_EQ(helper->SaveFile((dir / "no" / "such" / "t.tqx").c_str()), -1);
    EXPECT_EQ(helper->SaveFile(dir.path().c_str()), -1);
    EXPECT_EQ(helper->SaveFile(nullptr), -1);
    EXPECT_EQ(helper->SaveFile(""), -1);
}

// Initialize zeroes the record apart from StructSize, and zeroes all 16 register values. Unlike a
// load, it sets none of the file defaults, such as ClockSize 16.
TEST(TimingFile, InitializeClearsRecordAndRegisterValues) {
    auto helper = makeHelper();
    helper->GetSettingInfo()->PicWidth = 5;
    helper->GetSettingInfo()->StructSize = 1;
    helper->GetRegValueBlock()[15] = 3;
    helper->Initialize();
    sTQXSettingInfo2 expected{};
    expected.StructSize = 4416;
    // The StructSize of 1 set above must be back at 4416.
    EXPECT_EQ(std::memcmp(helper->GetSettingInfo(), &expected, sizeof expected), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(helper->GetRegValueBlock()[i], 0);
}

} // namespace
} // namespace tqx::timing
