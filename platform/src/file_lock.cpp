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

namespace {

// True if dir is (now) a real folder of this user with mode 0700.
bool usablePrivateFolder(const std::filesystem::path& dir) {
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

std::filesystem::path runtimeDirectory() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg != '\0')
        return xdg;
    // Every process of the user walks the same sequence of names and so settles on the same folder; a name
    // taken by another user (or not a folder) is skipped rather than trusted.
    const std::string base = "/tmp/tqx-" + std::to_string(::getuid());
    for (int n = 0; n < 100; ++n) {
        std::filesystem::path dir = n == 0 ? base : base + "-" + std::to_string(n);
        if (usablePrivateFolder(dir))
            return dir;
    }
    return base;
}

FileLock::FileLock(std::string_view name) {
    const std::filesystem::path file = runtimeDirectory() / std::string(name);
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
