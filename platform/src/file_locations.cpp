// Where the suite's programs find their files.
#include "tqx/platform/file_locations.h"

#include "tqx/platform/process.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef TQX_BINDIR_TO_SHARED_DATA
// A path relative to the program folder; a build can override it by defining the macro.
#define TQX_BINDIR_TO_SHARED_DATA "../share/tqx"
#endif

namespace tqx::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kControlScriptFolderName = "scripts";

std::string fileName(std::string_view extension) {
    return std::string(kApplicationName) + std::string(extension);
}

// An unset variable and an empty one both give an empty string.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string homeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when no limit is defined; 16384 bytes is then used.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // Any failure gives an empty path, which the callers treat as an unknown home.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

// The XDG base-directory rule: a relative XDG_CONFIG_HOME is invalid and ignored.
fs::path userConfigHome(const LocationInputs& inputs) {
    // HOME must be absolute as well, otherwise no config home is known.
    if (!inputs.xdgConfigHome.empty() && fs::path(inputs.xdgConfigHome).is_absolute())
        return inputs.xdgConfigHome;
    if (!inputs.home.empty() && fs::path(inputs.home).is_absolute())
        return fs::path(inputs.home) / ".config";
    return {};
}

bool isRegularFile(const fs::path& file) {
    std::error_code ec;
    // The error-code overload turns a missing file or a permission error into false instead of an
    // exception.
    return fs::is_regular_file(file, ec);
}

// Everything lives beside the programs, player options in the working directory, and no user or
// script folder exists.
FileLocations portableLocations(FileLocations locations, const LocationInputs& inputs) {
    locations.layout = FileLayout::Portable;
    locations.userFolder.clear();
    locations.timingFile = inputs.programFolder / fileName(".tqx");
    locations.windowSettingsFile = inputs.programFolder / fileName(".ini");
    locations.playerOptionsFolder = inputs.workingDirectory;
    locations.controlScriptFolder.clear();
    return locations;
}

} // namespace

fs::path sharedDataFromProgramFolder() {
    return TQX_BINDIR_TO_SHARED_DATA;
}

bool folderIsWritable(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return false;
    // AT_EACCESS checks with the effective ids; both write and search permission are needed to
    // create files in the folder.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

LocationInputs currentLocationInputs() {
    LocationInputs inputs;
    inputs.programFolder = executableDirectory();
    std::error_code ec;
    inputs.workingDirectory = fs::current_path(ec);
    // When the working directory cannot be determined, the path stays empty.
    if (ec)
        inputs.workingDirectory.clear();
    inputs.xdgConfigHome = environment("XDG_CONFIG_HOME");
    inputs.home = environment("HOME");
    // An empty HOME falls back to the password entry of the effective user.
    if (inputs.home.empty())
        inputs.home = homeFromPasswordDatabase();
    return inputs;
}

FileLocations resolveFileLocations(const LocationInputs& inputs) {
    FileLocations locations;
    locations.programFolder = inputs.programFolder;
    // For example, /opt/tqx/bin joined with ../share/tqx normalizes to /opt/tqx/share/tqx.
    locations.sharedDataFolder = (inputs.programFolder / sharedDataFromProgramFolder()).lexically_normal();
    const fs::path shippedDefault = locations.sharedDataFolder / fileName(".tqx");
    const bool shipped = isRegularFile(shippedDefault);
    // A read-only copy without shared data (an unpacked copy on read-only media) starts from the file
    // beside its programs.
    locations.defaultTimingFile = shipped ? shippedDefault : inputs.programFolder / fileName(".tqx");

    // A check supplied in inputs takes the place of the real file-system test.
    const bool writable =
        inputs.isWritable ? inputs.isWritable(inputs.programFolder) : folderIsWritable(inputs.programFolder);
    const fs::path configHome = userConfigHome(inputs);
    // Portable is chosen for a writable program folder without shipped data, or when no config
    // home is known. A read-only /usr/bin with shared data and HOME=/home/a gives Installed with
    // the user folder under /home/a/.config.
    if ((writable && !shipped) || configHome.empty())
        return portableLocations(std::move(locations), inputs);

    locations.layout = FileLayout::Installed;
    locations.userFolder = configHome / kApplicationName;
    locations.timingFile = locations.userFolder / fileName(".tqx");
    locations.windowSettingsFile = locations.userFolder / fileName(".ini");
    locations.playerOptionsFolder = locations.userFolder;
    locations.controlScriptFolder = locations.userFolder / kControlScriptFolderName;
    return locations;
}

std::error_code prepareUserFiles(const FileLocations& locations) {
    if (locations.layout != FileLayout::Installed)
        return {};
    std::error_code ec;
    // Creating the script folder also creates the user folder above it.
    fs::create_directories(locations.controlScriptFolder, ec);
    if (ec)
        return ec;
    // Nothing is copied when the timing file exists, when the check failed (its error is
    // returned), or when there is no default to copy from.
    if (fs::exists(locations.timingFile, ec) || ec || !isRegularFile(locations.defaultTimingFile))
        return ec;

    // Copy beside the target, then link the copy into place: link() refuses an existing name, so a
    // file another program made meanwhile is never replaced, and nobody sees a half-written copy.
    fs::path temporary = locations.timingFile;
    // The pid suffix keeps the temporary copies of two processes apart.
    temporary += ".tmp." + std::to_string(::getpid());
    fs::copy_file(locations.defaultTimingFile, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        // The shipped file is read-only for users; the copy is theirs to edit.
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    }
    // EEXIST means another program made the file first, which counts as success.
    if (!ec && ::link(temporary.c_str(), locations.timingFile.c_str()) != 0 && errno != EEXIST)
        ec = std::error_code(errno, std::generic_category());
    std::error_code ignored;
    // The temporary is always removed; after a successful link the timing file keeps the content
    // under its own name.
    fs::remove(temporary, ignored);
    return ec;
}

FileLocations fileLocations() {
    FileLocations locations = resolveFileLocations(currentLocationInputs());
    (void)prepareUserFiles(locations);
    return locations;
}

fs::path programFolder() {
    return executableDirectory();
}

fs::path timingFilePath() {
    // Each accessor resolves the locations anew and may create the user files on every call.
    return fileLocations().timingFile;
}

fs::path windowSettingsPath() {
    return fileLocations().windowSettingsFile;
}

fs::path playerOptionsFolder() {
    return fileLocations().playerOptionsFolder;
}

fs::path controlScriptFolder() {
    return fileLocations().controlScriptFolder;
}

fs::path playerOptionsPath(const fs::path& folder) {
    return folder / fileName(".ini");
}

} // namespace tqx::platform
