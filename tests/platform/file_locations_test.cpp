// Where the programs keep their files: portable copies beside themselves, installed copies per user.
#include "tqx/platform/file_locations.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace tqx::platform {
namespace {

namespace fs = std::filesystem;
using tqx::test::readText;
using tqx::test::TempDir;
using tqx::test::writeText;

// A prefix with a program folder, its shipped-data folder, a home folder and a working directory.
class Prefix {
public:
    // Everything lives under one TempDir: root/prefix/bin for the program, root/home and
    // root/work. The temporary folder is removed with the object.
    Prefix() {
        fs::create_directories(bin());
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "work");
    }
    fs::path bin() const { return root_ / "prefix" / "bin"; }
    // The shared folder is derived from bin through sharedDataFromProgramFolder and normalised.
    // The first test pins it to prefix/share/tqx.
    fs::path shared() const { return (bin() / sharedDataFromProgramFolder()).lexically_normal(); }
    // Joins below the test's root, not below bin.
    fs::path operator/(std::string_view name) const { return root_ / name; }

    void shipDefaultTiming(std::string_view text = "[TQXGenerator]\nPicWidth=1920\n") {
        fs::create_directories(shared());
        writeText(shared() / "TQXGenerator.tqx", text);
    }

    // The writability callback ignores its path and returns the fixed answer. A read-only program
    // folder is thus simulated without changing real permissions. Passing home as false leaves the
    // home string empty.
    LocationInputs inputs(bool writable, std::string xdg = {}, bool home = true) const {
        LocationInputs in;
        in.programFolder = bin();
        in.workingDirectory = root_ / "work";
        in.xdgConfigHome = std::move(xdg);
        in.home = home ? (root_ / "home").string() : std::string();
        in.isWritable = [writable](const fs::path&) { return writable; };
        return in;
    }

private:
    TempDir root_;
};

TEST(FileLocations, SharedDataLiesUnderShareBesideTheProgramFolder) {
    Prefix prefix;
    EXPECT_EQ(prefix.shared(), prefix / "prefix/share/tqx");
}

TEST(FileLocations, FollowTheProgramFolderTheShippedDataAndTheEnvironment) {
    enum Xdg { Unset, Absolute, Relative };
    struct Case {
        const char* name;
        bool writable;
        bool shipped;
        Xdg xdg;
        bool home;
        FileLayout layout;
        const char* userFolder; // below the test's root; empty for none
    };
    // From these cases: a writable program folder without shipped data, or no home folder, gives
    // Portable, and the rest give Installed. The user folder is an absolute XDG_CONFIG_HOME plus
    // TQXGenerator, otherwise home/.config/TQXGenerator.
    const Case cases[] = {
        {"build tree or unpacked copy", true, false, Unset, true, FileLayout::Portable, ""},
        {"read-only install, XDG_CONFIG_HOME unset", false, true, Unset, true, FileLayout::Installed,
         "home/.config/TQXGenerator"},
        {"read-only install, XDG_CONFIG_HOME set", false, true, Absolute, true, FileLayout::Installed,
         "xdg/TQXGenerator"},
        {"a relative XDG_CONFIG_HOME is ignored", false, true, Relative, true, FileLayout::Installed,
         "home/.config/TQXGenerator"},
        {"an install the user may write to", true, true, Unset, true, FileLayout::Installed,
         "home/.config/TQXGenerator"},
        {"read-only copy without shipped data", false, false, Absolute, true, FileLayout::Installed,
         "xdg/TQXGenerator"},
        {"no home folder at all", false, true, Unset, false, FileLayout::Portable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefix prefix;
        if (c.shipped)
            prefix.shipDefaultTiming();
        const std::string xdg = c.xdg == Absolute   ? (prefix / "xdg").string()
                                : c.xdg == Relative ? std::string("relative/config")
                                                    : std::string();
        const FileLocations where = resolveFileLocations(prefix.inputs(c.writable, xdg, c.home));

        EXPECT_EQ(where.layout, c.layout);
        EXPECT_EQ(where.programFolder, prefix.bin());
        // The default timing file comes from the shared folder when data is shipped, and from the
        // program folder otherwise, whichever the layout.
        EXPECT_EQ(where.defaultTimingFile,
                  c.shipped ? prefix.shared() / "TQXGenerator.tqx" : prefix.bin() / "TQXGenerator.tqx");
        if (c.layout == FileLayout::Portable) {
            EXPECT_TRUE(where.userFolder.empty());
            EXPECT_EQ(where.timingFile, prefix.bin() / "TQXGenerator.tqx");
            EXPECT_EQ(where.windowSettingsFile, prefix.bin() / "TQXGenerator.ini");
            // A portable copy keeps player options in the working directory.
            EXPECT_EQ(where.playerOptionsFolder, prefix / "work");
            EXPECT_TRUE(where.controlScriptFolder.empty());
        } else {
            const fs::path user = prefix / c.userFolder;
            EXPECT_EQ(where.userFolder, user);
            EXPECT_EQ(where.timingFile, user / "TQXGenerator.tqx");
            // Window settings and player options share one file, as in the program folder.
            EXPECT_EQ(where.windowSettingsFile, user / "TQXGenerator.ini");
            // playerOptionsPath applied to the folder must give the same file as the window
            // settings.
            EXPECT_EQ(playerOptionsPath(where.playerOptionsFolder), where.windowSettingsFile);
            EXPECT_EQ(where.controlScriptFolder, user / "scripts");
        }
    }
}

TEST(FileLocations, FirstUseCopiesTheShippedTimingFileIntoAWritableUserCopy) {
    Prefix prefix;
    prefix.shipDefaultTiming("[TQXGenerator]\nVCLK0=27\n");
    // The shipped file is read-only, yet the user copy checked at 449 must be writable, so its
    // permissions are not taken from the source.
    fs::permissions(prefix.shared() / "TQXGenerator.tqx", fs::perms::owner_read | fs::perms::group_read);
    const FileLocations where = resolveFileLocations(prefix.inputs(false));

    ASSERT_FALSE(prepareUserFiles(where));
    EXPECT_EQ(readText(where.timingFile), "[TQXGenerator]\nVCLK0=27\n");
    EXPECT_NE(fs::status(where.timingFile).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(fs::is_directory(where.controlScriptFolder));
    // Nothing but the copy is left in the user folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(where.userFolder))
        ++entries;
    // The two entries are the timing file copy and the scripts folder.
    EXPECT_EQ(entries, 2);
}

TEST(FileLocations, AnExistingUserFileIsNeverReplaced) {
    Prefix prefix;
    prefix.shipDefaultTiming("[TQXGenerator]\nPicWidth=1920\n");
    const FileLocations where = resolveFileLocations(prefix.inputs(false));
    fs::create_directories(where.userFolder);
    // A user file written before preparation must keep its own content.
    writeText(where.timingFile, "[TQXGenerator]\nPicWidth=640\n");

    ASSERT_FALSE(prepareUserFiles(where));
    EXPECT_EQ(readText(where.timingFile), "[TQXGenerator]\nPicWidth=640\n");
}

TEST(FileLocations, PreparingMakesNothingInAPortableCopyOrWithoutAShippedDefault) {
    Prefix portable;
    // A portable layout must not create anything under the home folder.
    ASSERT_FALSE(prepareUserFiles(resolveFileLocations(portable.inputs(true))));
    EXPECT_FALSE(fs::exists(portable / "home/.config"));

    Prefix bare;
    const FileLocations where = resolveFileLocations(bare.inputs(false));
    ASSERT_FALSE(prepareUserFiles(where));
    // With nothing shipped, the user folder is still made, but no timing file appears in it.
    EXPECT_TRUE(fs::is_directory(where.userFolder));
    EXPECT_FALSE(fs::exists(where.timingFile));
}

TEST(FileLocations, AUserFolderThatCannotBeMadeIsReported) {
    Prefix prefix;
    prefix.shipDefaultTiming();
    // A plain file stands where the user folder would be created, so prepareUserFiles must return
    // an error.
    writeText(prefix / "xdg", "a file where the configuration folder should be");
    EXPECT_TRUE(prepareUserFiles(resolveFileLocations(prefix.inputs(false, (prefix / "xdg").string()))));
}

TEST(FolderIsWritable, OnlyFoldersTheUserMayWriteTo) {
    TempDir dir;
    EXPECT_TRUE(folderIsWritable(dir.path()));
    EXPECT_FALSE(folderIsWritable(dir / "missing"));
    writeText(dir / "file", "x");
    EXPECT_FALSE(folderIsWritable(dir / "file"));
    if (::geteuid() != 0) { // root writes everywhere
        fs::create_directory(dir / "locked");
        // Read and execute only, so nothing can be created inside.
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(folderIsWritable(dir / "locked"));
    }
}

TEST(FileLocations, TheRunningTestProgramIsAPortableCopy) {
    // The tests run from the build tree, which has no shipped data beside it.
    const FileLocations where = resolveFileLocations(currentLocationInputs());
    EXPECT_EQ(where.layout, FileLayout::Portable);
    EXPECT_EQ(timingFilePath(), where.programFolder / "TQXGenerator.tqx");
}

} // namespace
} // namespace tqx::platform
