// A named cross-process lock: flock() on a file in the user's runtime directory.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tqx::platform {

// The user's runtime directory: $XDG_RUNTIME_DIR, else a private (0700) folder under /tmp.
std::filesystem::path runtimeDirectory();

// Held while the object lives (or until unlock()); the OS drops it when the process dies.
// One object per thread: not safe for concurrent use of the same object.
class FileLock {
public:
    // Opens (creating) runtimeDirectory()/name. Does not lock yet.
    explicit FileLock(std::string_view name);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    [[nodiscard]] std::error_code lock(); // blocks until held
    std::error_code unlock();
    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace tqx::platform
