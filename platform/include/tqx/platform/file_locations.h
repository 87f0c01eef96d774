// Where the suite's programs find their files: the one place that decides it for every program.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace tqx::platform {

// The application name; it names the timing file, the settings files, their section and the per-user
// folder.
inline constexpr std::string_view kApplicationName = "TQXGenerator";

// The folder of the shipped read-only data, relative to the program folder of an installed copy
// ("../share/tqx" for the usual layout); set by the build from the install directories.
std::filesystem::path sharedDataFromProgramFolder();

// How the programs use their folder.
enum class FileLayout {
    // A build tree or an unpacked copy: the timing file and the window settings beside the executables,
    // the player options and the control scripts in the working directory.
    Portable,
    // The programs cannot (or must not) write beside themselves: the shipped defaults are read-only
    // data, and every file the programs write lives in a per-user folder.
    Installed,
};

// What the decision depends on. currentLocationInputs() fills it from the running process; tests fill
// it with temporary folders.
struct LocationInputs {
    std::filesystem::path programFolder;    // the folder of the running executable
    std::filesystem::path workingDirectory; // the working directory at the moment of the call
    std::string xdgConfigHome;              // $XDG_CONFIG_HOME; empty when unset
    std::string home;                       // $HOME, else the user's home from the password database
    // Whether the programs may write into a folder. Empty: folderIsWritable.
    std::function<bool(const std::filesystem::path&)> isWritable;
};

struct FileLocations {
    FileLayout layout = FileLayout::Portable;
    std::filesystem::path programFolder;       // TQXGenerator, the timing editors, EasyDsiTimer, tqx
    std::filesystem::path sharedDataFolder;    // shipped defaults of an installed copy (may not exist)
    std::filesystem::path defaultTimingFile;   // the shipped timing file the per-user copy starts from
    std::filesystem::path userFolder;          // the per-user folder; empty in the portable layout
    std::filesystem::path timingFile;          // "TQXGenerator.tqx" every program edits and loads
    std::filesystem::path windowSettingsFile;  // the main window's settings, "TQXGenerator.ini"
    std::filesystem::path playerOptionsFolder; // the folder of the player options' "TQXGenerator.ini"
    // Where the control scripts are looked for; empty means the current directory at the moment a
    // script runs.
    std::filesystem::path controlScriptFolder;
};

// True when folder is a directory in which the effective user may create files.
bool folderIsWritable(const std::filesystem::path& folder);

// The inputs of the running process: the executable's folder, the working directory, the environment.
LocationInputs currentLocationInputs();

// The rule, without touching the file system beyond looking:
// - Installed when the program folder is not writable, or when the shipped default timing file exists
//   under the shared data folder (an installed copy, even one that root or its owner could write to);
//   Portable otherwise.
// - Portable: timing file and window settings in the program folder, player options in the working
//   directory, control scripts in the current directory.
// - Installed: the per-user folder is $XDG_CONFIG_HOME/TQXGenerator when XDG_CONFIG_HOME is an absolute
//   path, else $HOME/.config/TQXGenerator. It holds the timing file, one "TQXGenerator.ini" for the
//   window settings and the player options, and the control scripts' folder "scripts". Without any
//   home folder the portable places are used.
FileLocations resolveFileLocations(const LocationInputs& inputs);

// Makes the per-user folder and its scripts folder, and copies the shipped default timing file into it
// when the user has none yet (an existing file is never replaced). Does nothing in the portable layout.
// The copy is atomic: a program starting at the same moment sees either no file or the whole file.
std::error_code prepareUserFiles(const FileLocations& locations);

// The running process's locations, with the per-user files prepared (errors ignored: a program then
// reports the missing file as it would anywhere else).
FileLocations fileLocations();

// The folder of the running executable.
std::filesystem::path programFolder();
// Shorthands for the running process; each prepares the per-user files, as fileLocations() does.
std::filesystem::path timingFilePath();
std::filesystem::path windowSettingsPath();
// The folder of the player options; callers capture it at start-up, before opening a frame index
// changes the working directory. Empty when the working directory cannot be read (portable layout).
std::filesystem::path playerOptionsFolder();
std::filesystem::path controlScriptFolder();

// The player options file in a folder: folder / "TQXGenerator.ini".
std::filesystem::path playerOptionsPath(const std::filesystem::path& folder);

} // namespace tqx::platform
