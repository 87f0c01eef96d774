// The remote-control socket: a local stream socket with a lock file, peer-credential checks and
// fixed-size requests served one at a time.
#include "socket_server.h"

#include <tqx/platform/file_lock.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tqx::shell::remote {

namespace {

// Wraps the current errno, so it must be called before anything else that may change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

} // namespace

SocketServer::SocketServer(uid_t allowedUid) : allowedUid_(allowedUid) {}

SocketServer::~SocketServer() {
    // closeConnection erases the entry, so taking the first entry each time empties the map.
    while (!connections_.empty())
        closeConnection(connections_.begin()->first);
    // Only a server that reached Listening has listenFd_ set, so only it removes the socket file;
    // the lock is released last, after the name is gone.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

ListenOutcome SocketServer::listen(const std::filesystem::path& path, std::error_code& ec) {
    ec.clear();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An empty path is also reported as filename_too_long.
    if (path.empty() || path.native().size() >= sizeof address.sun_path) {
        ec = std::make_error_code(std::errc::filename_too_long);
        return ListenOutcome::Failed;
    }
    std::memcpy(address.sun_path, path.c_str(), path.native().size());

    // The lock decides between two programs starting at once, and tells a live owner from a dead one.
    const std::filesystem::path lockPath = path.native() + ".lock";
    // O_NOFOLLOW stops open from following a symbolic link at the lock path; 0600 gives the lock
    // file to its owner only.
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        ec = lastError();
        return ListenOutcome::Failed;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; that case is
    // AnotherInstance with ec left clear.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lockFd);
        if (error == EWOULDBLOCK)
            return ListenOutcome::AnotherInstance;
        ec = {error, std::generic_category()};
        return ListenOutcome::Failed;
    }
    struct stat st {};
    // Holding the lock, an existing socket at path can only be one whose owner released the lock,
    // so it is removed; anything that is not a socket is left and the call fails with file_exists.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            ::close(lockFd);
            ec = std::make_error_code(std::errc::file_exists);
            return ListenOutcome::Failed;
        }
        ::unlink(path.c_str()); // left by a program that is gone: its lock is free
    }
    // Non-blocking, so acceptPending can drain the queue until accept has no more peers to give.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // chmod runs after bind, once the socket file exists; any failing step closes both descriptors
    // so the lock is released.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        ec = lastError();
        if (fd >= 0)
            ::close(fd);
        ::close(lockFd);
        return ListenOutcome::Failed;
    }
    // Members are set only after every step succeeded, so a failed listen leaves the server as it
    // was.
    listenFd_ = fd;
    lockFd_ = lockFd;
    path_ = path;
    return ListenOutcome::Listening;
}

std::vector<int> SocketServer::acceptPending() {
    std::vector<int> accepted;
    // Loops until accept4 fails, which on this non-blocking socket includes an empty queue; only
    // EINTR retries.
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        // A failed credential query counts as a different user, so the peer is rejected.
        const bool sameUser =
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == allowedUid_;
        // Rejected peers were already accepted, so closing them ends their connection without any
        // answer.
        if (!sameUser || connections_.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        // The map entry marks the connection as live; reserving kRequestBytes lets a whole request
        // gather without reallocating.
        connections_[fd].reserve(kRequestBytes);
        accepted.push_back(fd);
    }
    return accepted;
}

void SocketServer::closeConnection(int fd) {
    if (connections_.erase(fd) != 0)
        ::close(fd);
}

bool SocketServer::answer(int fd, const Answer& answer, const std::string& text) {
    std::vector<uint8_t> bytes;
    const auto head = encodeAnswer(answer);
    bytes.assign(head.begin(), head.end());
    // Head and text go out as one buffer, so a single length check covers both.
    bytes.insert(bytes.end(), text.begin(), text.end());
    // A client waits for each answer, so its socket buffer always has room; one that lets answers
    // pile up until a send would block is not reading them and is dropped.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Anything short of the full length, including -1 from a full buffer, returns false.
    return sent == static_cast<ssize_t>(bytes.size());
}

bool SocketServer::serve(int fd, const RequestHandler& handler) {
    const auto it = connections_.find(fd);
    if (it == connections_.end())
        return false;
    // served counts complete requests only; e.g. with 10 requests waiting, 8 are answered now and
    // 2 wait for the next readable event.
    for (int served = 0; served < kRequestsPerServe;) {
        // Looked up on each pass rather than kept from before, since the handler may erase the
        // entry.
        std::vector<uint8_t>& pending = connections_.at(fd);
        uint8_t chunk[kRequestBytes];
        // Asking only for the missing bytes keeps one read from crossing into the next request;
        // e.g. with 1000 bytes pending, at most 3120 are read.
        const std::size_t want = kRequestBytes - pending.size();
        // MSG_DONTWAIT makes an empty socket report EAGAIN, which ends this call with true and
        // keeps any partial request.
        const ssize_t got = ::recv(fd, chunk, want, MSG_DONTWAIT);
        if (got == 0) {
            closeConnection(fd);
            return false;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            closeConnection(fd);
            return false;
        }
        pending.insert(pending.end(), chunk, chunk + got);
        // A peer that does not begin with the request mark does not speak this protocol.
        const std::size_t markBytes = std::min(pending.size(), kRequestMagic.size());
        if (!std::equal(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(markBytes),
                        kRequestMagic.begin())) {
            closeConnection(fd);
            return false;
        }
        // An incomplete request waits for the next read.
        if (pending.size() < kRequestBytes)
            continue;

        const DecodedRequest decoded = decodeRequest(pending);
        // Cleared before the handler runs, so the next request starts from empty.
        pending.clear();
        ++served;
        Answer reply;
        std::string text;
        // The mark was already checked, so BadMagic cannot arrive here; every other decode error
        // becomes Malformed, with result 0 and no text.
        if (decoded.error == DecodeError::UnsupportedVersion) {
            reply.status = AnswerStatus::UnsupportedVersion;
        } else if (decoded.error != DecodeError::None) {
            reply.status = AnswerStatus::Malformed;
        } else {
            Reply handled = handler(decoded.request);
            reply.result = handled.result;
            text = std::move(handled.text);
            reply.dataLength = static_cast<uint32_t>(text.size());
        }
        // The handler may have closed this connection (the program is ending).
        if (!connections_.contains(fd))
            return false;
        // A failed or short send drops the connection.
        if (!answer(fd, reply, text)) {
            closeConnection(fd);
            return false;
        }
    }
    return true;
}

std::filesystem::path defaultSocketPath() {
    return platform::runtimeDirectory() / "TQXGenerator.sock";
}

std::filesystem::path chooseSocketPath(const std::string& given) {
    // Order: the given path, then a non-empty TQX_REMOTE_SOCKET, then the default; a variable set
    // to an empty string counts as unset.
    if (!given.empty())
        return given;
    if (const char* fromEnvironment = std::getenv("TQX_REMOTE_SOCKET");
        fromEnvironment != nullptr && *fromEnvironment != '\0')
        return fromEnvironment;
    return defaultSocketPath();
}

} // namespace tqx::shell::remote
