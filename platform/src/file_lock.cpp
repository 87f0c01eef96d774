// Cross-process lock on a file in the user's runtime directory.
#include "tqx/platform/file_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tqx::platform {

std::filesystem::path runtimeDirectory() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg != '\0')
        return xdg;
    std::filesystem::path dir = std::filesystem::path("/tmp") / ("tqx-" + std::to_string(::getuid()));
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

FileLock::FileLock(std::string_view name) {
    const std::filesystem::path file = runtimeDirectory() / std::string(name);
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::error_code FileLock::lock() {
    if (fd_ < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR)
            return {errno, std::generic_category()};
    }
    held_ = true;
    return {};
}

std::error_code FileLock::unlock() {
    if (fd_ < 0 || !held_)
        return {};
    held_ = false;
    if (::flock(fd_, LOCK_UN) != 0)
        return {errno, std::generic_category()};
    return {};
}

} // namespace tqx::platform
