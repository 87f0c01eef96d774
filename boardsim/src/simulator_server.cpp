// Socket server of one simulated board: accept loop, one thread per client, a play-out ticker.
#include "boardsim/simulator_server.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "boardsim/sim_wire.h"

namespace tqx::boardsim {

namespace {

// Wraps the current errno, so it must be called before any other call that can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// False when the path is empty or, with its terminating zero, does not fit in sun_path; the copy
// includes that zero.
bool fillAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string s = path.string();
    if (s.empty() || s.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return true;
}

// Whether a simulator still answers on the path.
bool socketAnswers(const sockaddr_un& addr) {
    // A successful connect means a live server still listens on the path; the probe socket is
    // closed at once either way.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Waits until fd is readable or the wake pipe fires; false on wake or error.
bool waitReadable(int fd, int wakeFd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        // The wake pipe wins over pending data. It is never drained, so after stop writes its byte
        // every waiter in every thread returns false.
        if (r < 0 || (p[1].revents & (POLLIN | POLLHUP)) != 0)
            return false;
        // Hang-up and error count as readable so that the following recv sees end of stream or the
        // error and ends the caller.
        return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

// Reads exactly n bytes and returns false on wake, on peer close (recv returning 0) or on error.
// EINTR and EAGAIN go back to waiting.
bool readAll(int fd, int wakeFd, uint8_t* data, std::size_t n) {
    while (n > 0) {
        if (!waitReadable(fd, wakeFd))
            return false;
        const ssize_t r = ::recv(fd, data, n, 0);
        if (r < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (r <= 0)
            return false;
        data += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool writeAll(int fd, const uint8_t* data, std::size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. Sending does
        // not watch the wake pipe; stop relies on shutting the sockets down instead.
        const ssize_t r = ::send(fd, data, n, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        data += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool respond(int fd, wire::Op op, int error, std::span<const uint8_t> payload, uint32_t length) {
    // The length goes in the header separately from the payload because a bulk-write reply carries
    // a byte count with no payload.
    const auto h = wire::encodeHeader({op, static_cast<uint32_t>(error), length});
    return writeAll(fd, h.data(), h.size()) && writeAll(fd, payload.data(), payload.size());
}

} // namespace

SimulatorServer::~SimulatorServer() {
    stop();
}

std::error_code SimulatorServer::start(const std::filesystem::path& socketPath, BoardConfig config) {
    if (board_)
        return std::make_error_code(std::errc::operation_in_progress);
    sockaddr_un addr{};
    if (!fillAddress(socketPath, addr))
        return std::make_error_code(std::errc::filename_too_long);

    std::error_code ec;
    // The board is created before the socket path is touched, so a failed creation leaves any
    // existing file alone.
    auto board = SimulatedBoard::create(std::move(config), ec);
    if (!board)
        return ec;

    struct stat st {};
    // lstat does not follow a symlink. A file that is not a socket is refused rather than removed.
    if (::lstat(addr.sun_path, &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return std::make_error_code(std::errc::file_exists);
        if (socketAnswers(addr))
            return std::make_error_code(std::errc::address_in_use);
        ::unlink(addr.sun_path); // left behind by a simulator that died
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return lastError();
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ec = lastError();
        ::close(fd);
        return ec;
    }
    // When the pipe cannot be made, the socket file just bound is removed, since no server would
    // answer on it.
    if (::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        ec = lastError();
        ::close(fd);
        ::unlink(addr.sun_path);
        return ec;
    }
    listenFd_ = fd;
    path_ = socketPath;
    board_ = std::move(board);
    stopping_ = false;
    unplugged_ = false;
    // Threads start only after every member they read is set.
    acceptThread_ = std::thread([this] { acceptLoop(); });
    tickThread_ = std::thread([this] {
        // Keeps play-out and the output log going while no client asks.
        pollfd p{wakeFds_[0], POLLIN, 0};
        while (!stopping_.load()) {
            // The 2 ms poll timeout paces the advances. Any byte on the wake pipe ends the loop.
            if (::poll(&p, 1, 2) > 0)
                break;
            board_->advance();
        }
    });
    return {};
}

// Order matters: the wake byte frees the accept loop, the ticker and every blocked read, and
// shutting down client sockets fails their blocked sends. Only after the joins are the sockets
// closed and board_ released, since the threads use them until then.
void SimulatorServer::stop() {
    if (!board_)
        return;
    stopping_ = true;
    board_->shutdown();
    const char c = 'x';
    [[maybe_unused]] ssize_t w = ::write(wakeFds_[1], &c, 1);
    if (acceptThread_.joinable())
        acceptThread_.join();
    if (tickThread_.joinable())
        tickThread_.join();
    {
        std::lock_guard lock(connectionsMutex_);
        for (auto& conn : connections_)
            if (conn.fd >= 0)
                ::shutdown(conn.fd, SHUT_RDWR);
    }
    // Joined without connectionsMutex_ because each client thread takes that mutex as it finishes.
    for (auto& conn : connections_)
        if (conn.thread.joinable())
            conn.thread.join();
    connections_.clear();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        // After an unplug the path has already been unlinked, and it may now belong to another
        // server.
        if (!unplugged_)
            ::unlink(path_.c_str());
    }
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
    wakeFds_[0] = wakeFds_[1] = -1;
    // With board_ empty, a second stop returns at once and start may run again.
    board_.reset();
}

void SimulatorServer::acceptLoop() {
    // Ends on wake, on a listening-socket error, or after unplug, whose shutdown makes the
    // listening socket readable.
    while (waitReadable(listenFd_, wakeFds_[0]) && !unplugged_.load()) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(connectionsMutex_);
        // Reap finished clients (fd set to -1 by their thread).
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (it->fd < 0) {
                // A thread whose fd is already -1 has only to release the mutex and return, so
                // this join is short.
                it->thread.join();
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
        connections_.push_back({fd, {}});
        Connection& conn = connections_.back();
        const uint64_t id = nextConnectionId_++;
        // The thread holds a reference to its element, so connections_ must keep elements in place
        // while others are added or erased.
        conn.thread = std::thread([this, &conn, id] {
            serve(conn.fd, id);
            // The claim is released before the fd is closed, so claimOwnerFd_ never names a closed
            // descriptor whose number could be reused.
            release(id);
            std::lock_guard l(connectionsMutex_);
            ::close(conn.fd);
            conn.fd = -1;
        });
    }
}

bool SimulatorServer::claim(int fd, uint64_t id) {
    std::lock_guard lock(claimMutex_);
    // A claimOwner_ of 0 means the board is free. Ownership is taken on a connection's first
    // request, not when it connects.
    if (claimOwner_ == id)
        return true;
    if (claimOwner_ != 0) {
        // An owner whose peer has closed is gone even if its thread has not noticed yet (it may be
        // waiting for board data): a client that reconnects must not find its own old claim.
        pollfd p{claimOwnerFd_, POLLRDHUP, 0};
        // A zero-timeout poll with no hang-up or error bits means the owner is still connected, so
        // the claim is refused.
        if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) == 0)
            return false;
    }
    claimOwner_ = id;
    claimOwnerFd_ = fd;
    return true;
}

void SimulatorServer::release(uint64_t id) {
    std::lock_guard lock(claimMutex_);
    if (claimOwner_ == id) {
        claimOwner_ = 0;
        claimOwnerFd_ = -1;
    }
}

// Returning ends the connection, after which the thread releases the claim and closes fd.
void SimulatorServer::serve(int fd, uint64_t id) {
    std::vector<uint8_t> payload;
    for (;;) {
        wire::HeaderBytes hb;
        if (!readAll(fd, wakeFds_[0], hb.data(), hb.size()))
            return;
        const auto h = wire::decodeHeader(hb);
        // After an undecodable header the stream position is unknown, so the connection is
        // dropped.
        if (!h)
            return;
        if (!claim(fd, id)) {
            // Another connection owns the board: the request is refused whole, its payload read
            // so that the stream stays in step.
            if (h->op == wire::Op::kBulkWrite) {
                payload.resize(h->length);
                if (!readAll(fd, wakeFds_[0], payload.data(), payload.size()))
                    return;
            }
            if (!respond(fd, h->op, EBUSY, {}, 0))
                return;
            continue;
        }
        SimulatedBoard& board = *board_;
        bool ok = false;
        switch (h->op) {
        case wire::Op::kPipeList: {
            std::size_t bytes = 0;
            const auto list = board.pipeList(bytes);
            ok = respond(fd, h->op, 0, list, static_cast<uint32_t>(list.size()));
            break;
        }
        case wire::Op::kBulkRead: {
            payload.resize(h->length);
            std::size_t n = 0;
            const int err = board.bulkRead(h->value, payload, n);
            // Checked before replying: an unplugged board ends the connection with no answer and
            // puts the whole server into the unplugged state.
            if (board.unplugged()) {
                unplug();
                return;
            }
            ok = respond(fd, h->op, err, std::span(payload).first(n), static_cast<uint32_t>(n));
            break;
        }
        case wire::Op::kBulkWrite: {
            payload.resize(h->length);
            if (!readAll(fd, wakeFds_[0], payload.data(), payload.size()))
                return;
            std::size_t n = 0;
            const int err = board.bulkWrite(h->value, payload, n);
            if (board.unplugged()) {
                unplug();
                return;
            }
            ok = respond(fd, h->op, err, {}, static_cast<uint32_t>(n));
            break;
        }
        }
        // A failed send ends the connection.
        if (!ok)
            return;
    }
}

void SimulatorServer::unplug() {
    // The board has gone: nobody can connect any more and every client is cut off.
    if (unplugged_.exchange(true))
        return;
    ::unlink(path_.c_str());
    ::shutdown(listenFd_, SHUT_RDWR);
    std::lock_guard lock(connectionsMutex_);
    for (auto& conn : connections_)
        if (conn.fd >= 0)
            ::shutdown(conn.fd, SHUT_RDWR);
}

} // namespace tqx::boardsim
