// Player options: defaults, clamps, the forced BulkFileMode, lenient numbers and where the file lives.
#include "fixtures.h"
#include "gen_option.h"

#include <tqx/platform/profile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tqx::framesource::test;

namespace {

std::string readAll(const std::string& path) {
    // A missing file leaves the stream empty, and an empty string comes back; the raw text is
    // needed for checks the profile calls cannot make, such as comment lines and key order.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(GenOption, MissingFileGivesDefaults) {
    TempDir dir;
    CGenOption options(dir.path() / "TQXGenerator.ini");
    // Load returns 1 even though the file does not exist.
    EXPECT_EQ(options.Load(), 1);
    EXPECT_EQ(options.GetPictureType(), 2);
    EXPECT_EQ(options.GetInfinity(), 1);
    EXPECT_EQ(options.GetViewPlaySpeed(), 300);
    EXPECT_EQ(options.GetMemoryAssign(), 16);
    EXPECT_EQ(options.GetBulkFileMode(), 1);
    // The default raw layout is 480 wide, 640 high, 16 bits, endian 1, offset 0.
    int w, h, bits, endian, offset;
    options.GetRawFormat(w, h, bits, endian, offset);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 640);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(endian, 1);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(options.GetLastFileName(), "");
}

TEST(GenOption, DefaultPathIsStartupDirectoryEvenAfterChdir) {
    TempDir dir;
    CurrentDirGuard guard;
    std::filesystem::current_path(dir.path());
    CGenOption options;
    options.Load();
    // The options object is made after the current folder became dir, and its path is the folder
    // with "TQXGenerator.ini" in it.
    EXPECT_EQ(options.GetIniPath(), dir.path() / "TQXGenerator.ini");
    EXPECT_EQ(options.GetAppName(), "TQXGenerator");

    // The frame index reader changes the current directory; the options file stays where it was.
    std::filesystem::create_directory(dir.path() / "elsewhere");
    std::filesystem::current_path(dir.path() / "elsewhere");
    // Save after a later change of folder still writes to the path fixed earlier.
    options.SetPictureType(12);
    options.Save();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "TQXGenerator.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere" / "TQXGenerator.ini"));
}

TEST(GenOption, StoredValuesAreReadLenientlyClampedAndForced) {
    struct Case {
        const char* key;
        const char* stored;
        int expected;
        int which; // 0 raw width, 1 raw height, 2 raw bits, 3 picture type, 4 bulk file mode, 5 view speed
    };
    // Width 8 and height 0 fall back to 480 and 640 while width 16 is kept; bits 4 rise to 8;
    // "12abc" reads as 12 and "abc" as 0; BulkFileMode 0 becomes 1; a speed of -5 is kept.
    const Case cases[] = {
        {"RawWidth", "8", 480, 0},   {"RawWidth", "16", 16, 0},       {"RawHeight", "0", 640, 1},
        {"RawBitWidth", "4", 8, 2},  {"PictureType", "12abc", 12, 3}, {"PictureType", "abc", 0, 3},
        {"BulkFileMode", "0", 1, 4}, {"ViewPlaySpeed", "-5", -5, 5},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto ini = dir.path() / "TQXGenerator.ini";
        // Each case stores a single key in the section, so every other value stays at its default.
        writeText(ini.string(), std::string("[TQXGenerator]\n") + c.key + "=" + c.stored + "\n");
        CGenOption options(ini);
        options.Load();
        int w, h, b, e, off;
        options.GetRawFormat(w, h, b, e, off);
        const int values[] = {
            w, h, b, options.GetPictureType(), options.GetBulkFileMode(), options.GetViewPlaySpeed()};
        // which picks the getter for the key under test from the values array.
        EXPECT_EQ(values[c.which], c.expected) << c.key << "=" << c.stored;
    }
}

TEST(GenOption, SaveWritesEveryKeyAndBulkFileModeOne) {
    TempDir dir;
    const auto ini = dir.path() / "TQXGenerator.ini";
    writeText(ini.string(), "[TQXGenerator]\nBulkFileMode=0\n");
    CGenOption options(ini);
    options.Load();
    options.Save();
    // The stored 0 comes back as 1 after a Load and Save round trip.
    EXPECT_EQ(tqx::platform::getProfileInt(ini, "TQXGenerator", "BulkFileMode", -1), 1);
    for (const char* key : {"SyncMode", "PictureType", "ControlSync", "Infinity", "MemoryAssign",
                            "ViewPlaySpeed", "AdditionalLine", "PlayMode", "LastFileName", "RawBitWidth",
                            "RawHeight", "RawWidth", "RawEndian", "HeaderOffset", "ExternalTrigger",
                            "ExternalPclk", "ExternalVHSync", "MonitoringCapture", "TriggerOut"}) {
        // "<missing>" tells absent keys from empty ones, so LastFileName, empty by default, still
        // counts as written.
        EXPECT_NE(tqx::platform::getProfileString(ini, "TQXGenerator", key, "<missing>", 512), "<missing>")
            << key;
    }
}

TEST(GenOption, RoundTripKeepsValuesAndForeignSettings) {
    TempDir dir;
    const auto ini = dir.path() / "TQXGenerator.ini";
    // The main frame keeps its window settings in the same file.
    writeText(ini.string(), "; window settings\n[TQXGenerator]\nWindowLeft=17\n[Other]\nx=1\n");
    {
        // The writer goes out of scope before the reader loads, so the reader sees only what Save
        // put on disk.
        CGenOption options(ini);
        options.Load();
        options.SetPictureType(11);
        options.SetMemoryAssign(8);
        options.SetInfinity(0);
        options.SetPlayMode(1);
        options.SetRawFormat(1920, 1080, 10, 0, 128);
        // A path containing a space must come back unchanged.
        options.SetLastFileName("/data/clip one.avi");
        options.SetExternalTrigger(1);
        options.SetTriggerOut(1);
        options.SetMonitoringCapture(1);
        options.Save();
    }
    CGenOption again(ini);
    again.Load();
    EXPECT_EQ(again.GetPictureType(), 11);
    EXPECT_EQ(again.GetMemoryAssign(), 8);
    EXPECT_EQ(again.GetInfinity(), 0);
    EXPECT_EQ(again.GetPlayMode(), 1);
    EXPECT_EQ(again.GetLastFileName(), "/data/clip one.avi");
    EXPECT_EQ(again.GetExternalTrigger(), 1);
    EXPECT_EQ(again.GetTriggerOut(), 1);
    EXPECT_EQ(again.GetMonitoringCapture(), 1);
    int w, h, b, e, off;
    again.GetRawFormat(w, h, b, e, off);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(off, 128);

    const std::string text = readAll(ini.string());
    // The comment line, the foreign WindowLeft key and the [Other] section all survive Save.
    EXPECT_NE(text.find("; window settings"), std::string::npos);
    EXPECT_EQ(tqx::platform::getProfileInt(ini, "TQXGenerator", "WindowLeft", 0), 17);
    EXPECT_EQ(tqx::platform::getProfileInt(ini, "Other", "x", 0), 1);
}

TEST(GenOption, SaveClampsTheRawLayoutFirst) {
    TempDir dir;
    const auto ini = dir.path() / "TQXGenerator.ini";
    CGenOption options(ini);
    options.Load();
    // The setter takes 3 x 2 at 1 bit as given; Save then writes 480, 640 and 8, the same
    // fallbacks Load applies.
    options.SetRawFormat(3, 2, 1, 1, 0);
    options.Save();
    EXPECT_EQ(tqx::platform::getProfileInt(ini, "TQXGenerator", "RawWidth", 0), 480);
    EXPECT_EQ(tqx::platform::getProfileInt(ini, "TQXGenerator", "RawHeight", 0), 640);
    EXPECT_EQ(tqx::platform::getProfileInt(ini, "TQXGenerator", "RawBitWidth", 0), 8);
}

TEST(GenOption, NewFileListsKeysInWriteOrder) {
    TempDir dir;
    const auto ini = dir.path() / "TQXGenerator.ini";
    CGenOption options(ini);
    options.Load();
    options.Save();
    const std::string text = readAll(ini.string());
    // Each pair checks that the first key appears before the second in a freshly created file.
    EXPECT_LT(text.find("SyncMode="), text.find("PictureType="));
    EXPECT_LT(text.find("PlayMode="), text.find("LastFileName="));
    EXPECT_LT(text.find("LastFileName="), text.find("RawBitWidth="));
    EXPECT_LT(text.find("RawEndian="), text.find("HeaderOffset="));
    EXPECT_LT(text.find("MonitoringCapture="), text.find("TriggerOut="));
}

TEST(GenOption, LastFileNameIsCutTo511Characters) {
    TempDir dir;
    const auto ini = dir.path() / "TQXGenerator.ini";
    // A stored value 600 characters long comes back 511 characters long.
    writeText(ini.string(), "[TQXGenerator]\nLastFileName=" + std::string(600, 'x') + "\n");
    CGenOption options(ini);
    options.Load();
    EXPECT_EQ(options.GetLastFileName().size(), 511u);
}
