// Where the suite's programs find their files.
#include "tqx/platform/file_locations.h"

#include "tqx/platform/process.h"

#include <string>
#include <system_error>

namespace tqx::platform {

namespace {

std::filesystem::path besideProgram(std::string_view extension) {
    return programFolder() / (std::string(kApplicationName) + std::string(extension));
}

} // namespace

std::filesystem::path programFolder() {
    return executableDirectory();
}

std::filesystem::path timingFilePath() {
    return besideProgram(".tqx");
}

std::filesystem::path windowSettingsPath() {
    return besideProgram(".ini");
}

std::filesystem::path playerOptionsFolder() {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : cwd;
}

std::filesystem::path playerOptionsPath(const std::filesystem::path& folder) {
    return folder / (std::string(kApplicationName) + ".ini");
}

} // namespace tqx::platform
