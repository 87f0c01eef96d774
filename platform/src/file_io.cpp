// Read-only file access with 64-bit offsets, atomic file replacement, allocation granularity.
#include "tqx/platform/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tqx::platform {

namespace {

// Captures errno at the moment of the call, so callers take it before any later system call (such
// as the close in ReadFile::open) can overwrite errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// write may accept fewer bytes than asked, so the loop advances and retries: with 10 bytes and a
// first write of 4, p moves 4 ahead and 6 remain. An interrupted write is retried, and any other
// failure stops at once.
std::error_code writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return {};
}

// A name for the temporary file that no other writer (thread or process) uses at the same time.
std::filesystem::path temporaryName(const std::filesystem::path& file) {
    // counter keeps apart calls within this process, and the pid keeps apart processes; the
    // leading dot hides the file from plain listings.
    static std::atomic<unsigned> counter{0};
    thread_local std::minstd_rand random{std::random_device{}()};
    std::string name = "." + file.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random() % 100000);
    // The temporary sits in the target's folder so that the later rename stays within one file
    // system.
    return file.parent_path() / name;
}

// Used only when no temporary can be created; the file is truncated before the write, so this path
// is not atomic.
std::error_code rewriteInPlace(const std::filesystem::path& file, std::string_view data) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    std::error_code ec = writeAll(fd, data);
    // EINVAL from fsync means the file does not support syncing; the data was already written, so
    // this is not reported as a failure.
    if (!ec && ::fsync(fd) != 0 && errno != EINVAL)
        ec = lastError();
    // A close failure is reported only when nothing failed earlier, so the first error wins.
    if (::close(fd) != 0 && !ec)
        ec = lastError();
    return ec;
}

} // namespace

ReadFile::~ReadFile() {
    close();
}

// The source is left closed with fd -1, so its destructor does not close the descriptor now owned
// here.
ReadFile::ReadFile(ReadFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), position_(other.position_) {
    other.fd_ = -1;
    other.size_ = 0;
    other.position_ = 0;
}

ReadFile& ReadFile::operator=(ReadFile&& other) noexcept {
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        size_ = other.size_;
        position_ = other.position_;
        other.fd_ = -1;
        other.size_ = 0;
        other.position_ = 0;
    }
    return *this;
}

// The previous file is closed first, so a failed open leaves the object closed.
std::error_code ReadFile::open(const std::filesystem::path& file) {
    close();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::error_code ec = lastError();
        ::close(fd);
        return ec;
    }
    // Opening a directory read-only succeeds, so it has to be rejected after fstat.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::make_error_code(std::errc::is_a_directory);
    }
    fd_ = fd;
    // Only regular files have a meaningful size; pipes and devices report 0.
    size_ = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    position_ = 0;
    return {};
}

void ReadFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    position_ = 0;
}

// pread leaves position_ untouched, which is why this is const. The loop fills the buffer until
// end of file: with a 100-byte file, offset 90 and a 32-byte buffer it returns 10, and at or past
// the end it returns 0.
int64_t ReadFile::readAt(int64_t offset, std::span<std::byte> buffer, std::error_code& ec) const {
    ec.clear();
    if (fd_ < 0) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return -1;
    }
    if (offset < 0) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return -1;
    }
    int64_t total = 0;
    while (static_cast<std::size_t>(total) < buffer.size()) {
        const std::size_t want = buffer.size() - static_cast<std::size_t>(total);
        const ssize_t n = ::pread(fd_, buffer.data() + total, want, static_cast<off_t>(offset + total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ec = lastError();
            return -1;
        }
        if (n == 0)
            break; // end of file
        total += n;
    }
    return total;
}

// position_ moves by the bytes read; after an error it is unchanged.
int64_t ReadFile::read(std::span<std::byte> buffer, std::error_code& ec) {
    const int64_t n = readAt(position_, buffer, ec);
    if (n > 0)
        position_ += n;
    return n;
}

std::error_code writeFileAtomically(const std::filesystem::path& file, std::string_view data) {
    if (file.empty())
        return std::make_error_code(std::errc::invalid_argument);

    // Replace the target of a symbolic link, not the link.
    std::filesystem::path target = file;
    std::error_code fsError;
    if (std::filesystem::is_symlink(file, fsError)) {
        // If the link cannot be resolved, the link path itself is replaced.
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, fsError);
        if (!fsError)
            target = resolved;
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return std::make_error_code(std::errc::is_a_directory);

    const std::filesystem::path temporary = temporaryName(target);
    // 0666 lets the umask decide the mode of a new file, as for any other file the user creates.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const std::error_code ec = lastError();
        // A folder that refuses new files can still hold a writable file; then the file is
        // rewritten in place.
        if (exists && (errno == EACCES || errno == EPERM || errno == EROFS) &&
            ::access(target.c_str(), W_OK) == 0)
            return rewriteInPlace(target, data);
        return ec;
    }

    std::error_code ec;
    // The replacement keeps the old file's permission bits, including setuid, setgid and sticky.
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        ec = lastError();
    if (!ec)
        ec = writeAll(fd, data);
    if (!ec && ::fsync(fd) != 0)
        ec = lastError();
    if (::close(fd) != 0 && !ec)
        ec = lastError();
    if (!ec && ::rename(temporary.c_str(), target.c_str()) != 0)
        ec = lastError();
    // On any failure the temporary is removed and the target keeps its old content.
    if (ec) {
        ::unlink(temporary.c_str());
        return ec;
    }

    // Make the rename itself durable.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are ignored, since the new content is already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

std::size_t allocationGranularity() {
    const long page = ::sysconf(_SC_PAGESIZE);
    // The result is at least 64 KiB: a 4096-byte page gives 65536, and if sysconf fails the 4096
    // fallback also gives 65536.
    return std::max<std::size_t>(page > 0 ? static_cast<std::size_t>(page) : 4096, std::size_t{64} * 1024);
}

} // namespace tqx::platform
