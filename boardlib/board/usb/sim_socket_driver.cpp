// Client of the board simulator's socket protocol (boardsim/sim_wire.h).
#include "board/usb/sim_socket_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "boardsim/sim_wire.h"

namespace tqx::board {

namespace {

namespace wire = tqx::boardsim::wire;
using Clock = std::chrono::steady_clock;

// Empty paths and paths that leave no room for the terminator in sun_path are refused with
// ENAMETOOLONG. The socket is closed on a failed connect, and fd is written only on success.
// SOCK_CLOEXEC keeps the descriptor out of exec'd child processes.
int connectTo(const std::string& path, int& fd) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return ENAMETOOLONG;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        ::close(s);
        return e;
    }
    fd = s;
    return 0;
}

// fd_ is the connection to the open board, and openIndex_ is its path index. Keeping the index
// lets transact reconnect after a request has dropped the connection.
class SimSocketDriver final : public UsbDriver {
public:
    SimSocketDriver(std::vector<std::string> paths, std::chrono::milliseconds timeout)
        : paths_(std::move(paths)), timeout_(timeout) {}
    ~SimSocketDriver() override { close(); }
    SimSocketDriver(const SimSocketDriver&) = delete;
    SimSocketDriver& operator=(const SimSocketDriver&) = delete;

    // Presence is probed by connecting and closing at once, so the simulator sees a connection
    // that sends no request.
    bool isPresent(int memberIndex) override {
        if (memberIndex < 0 || static_cast<std::size_t>(memberIndex) >= paths_.size())
            return false;
        int fd = -1;
        if (connectTo(paths_[static_cast<std::size_t>(memberIndex)], fd) != 0)
            return false;
        ::close(fd);
        return true;
    }

    // Closing first means a failed connect leaves no board open.
    int open(int memberIndex) override {
        close();
        if (memberIndex < 0 || static_cast<std::size_t>(memberIndex) >= paths_.size())
            return ENODEV;
        const int e = connectTo(paths_[static_cast<std::size_t>(memberIndex)], fd_);
        if (e != 0)
            return e;
        openIndex_ = memberIndex;
        return 0;
    }

    void close() override {
        dropConnection();
        openIndex_ = -1;
    }

    int readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) override {
        bytesReturned = 0;
        uint32_t length = 0;
        // The payload lands directly in the caller's buffer; transact refuses any answer larger
        // than it.
        int e = transact(wire::Op::kPipeList, 0, {}, 0, buffer, length);
        if (e == 0) {
            // The record's own length field tells how much of it is in use.
            bytesReturned = std::min<std::size_t>(wire::getU16(buffer.data()), length);
        }
        return e;
    }

    int bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) override {
        transferred = 0;
        // Reads above the protocol limit are shortened, so the caller sees a short transfer, not
        // an error.
        if (buffer.size() > wire::kMaxPayload)
            buffer = buffer.first(wire::kMaxPayload);
        uint32_t length = 0;
        const int e = transact(wire::Op::kBulkRead, pipeIndex, {}, static_cast<uint32_t>(buffer.size()),
                               buffer, length);
        transferred = length;
        return e;
    }

    int bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) override {
        transferred = 0;
        // Writes above the limit are refused rather than split, unlike the libusb backend.
        if (buffer.size() > wire::kMaxPayload)
            return EMSGSIZE;
        uint32_t length = 0;
        const int e = transact(wire::Op::kBulkWrite, pipeIndex, buffer, static_cast<uint32_t>(buffer.size()),
                               {}, length);
        // For a write, the answer's length field is the byte count the simulator accepted, clamped
        // to what was sent.
        transferred = std::min<std::size_t>(length, buffer.size());
        return e;
    }

private:
    void dropConnection() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // Sends one request and reads its answer; the answer's payload goes into `in`, its length field
    // into `length`. Any transport failure leaves no connection behind.
    int transact(wire::Op op, uint32_t pipeIndex, std::span<const uint8_t> out, uint32_t lengthField,
                 std::span<uint8_t> in, uint32_t& length) {
        // After a dropped connection, the next request reconnects to the same socket; if that
        // fails, the request reports ENODEV.
        length = 0;
        if (openIndex_ < 0)
            return ENODEV;
        if (fd_ < 0 && connectTo(paths_[static_cast<std::size_t>(openIndex_)], fd_) != 0)
            return ENODEV;
        // One deadline covers sending the request and receiving the whole answer.
        const Clock::time_point deadline = Clock::now() + timeout_;
        const auto header = wire::encodeHeader({op, pipeIndex, lengthField});
        int e = sendAll(header.data(), header.size(), deadline);
        if (e == 0 && !out.empty())
            e = sendAll(out.data(), out.size(), deadline);
        wire::HeaderBytes answer;
        if (e == 0)
            e = receiveAll(answer.data(), answer.size(), deadline);
        if (e != 0) {
            dropConnection();
            return e;
        }
        const auto h = wire::decodeHeader(answer);
        const bool carriesPayload = op != wire::Op::kBulkWrite;
        // A header that does not decode, answers another operation, or announces more payload than
        // fits leaves the stream position unknown, so the connection is dropped.
        if (!h || h->op != op || (carriesPayload && h->length > in.size())) {
            dropConnection();
            return EPROTO;
        }
        if (carriesPayload && h->length > 0) {
            e = receiveAll(in.data(), h->length, deadline);
            if (e != 0) {
                dropConnection();
                return e;
            }
        }
        length = h->length;
        // The answer's value field is the request's own errno result; such errors keep the
        // connection.
        return static_cast<int>(h->value);
    }

    // Waits for the socket until the deadline; 0 when ready.
    int waitFor(short events, Clock::time_point deadline) {
        for (;;) {
            // The remaining time is rounded down to milliseconds. Poll gets one more so it does
            // not wake just before the deadline, and at most 60 s, so a timed-out poll loops and
            // rechecks the deadline before returning ETIMEDOUT.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return ETIMEDOUT;
            pollfd p{fd_, events, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 60000)));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return errno;
            if (r > 0)
                return 0;
        }
    }

    int sendAll(const uint8_t* data, std::size_t n, Clock::time_point deadline) {
        while (n > 0) {
            if (int e = waitFor(POLLOUT, deadline))
                return e;
            // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; MSG_DONTWAIT
            // because poll has already waited.
            const ssize_t r = ::send(fd_, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (r < 0)
                return ENODEV; // the simulator has gone
            data += r;
            n -= static_cast<std::size_t>(r);
        }
        return 0;
    }

    int receiveAll(uint8_t* data, std::size_t n, Clock::time_point deadline) {
        while (n > 0) {
            if (int e = waitFor(POLLIN, deadline))
                return e;
            const ssize_t r = ::recv(fd_, data, n, MSG_DONTWAIT);
            if (r < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // A zero-byte recv means the simulator closed the connection.
            if (r <= 0)
                return ENODEV;
            data += r;
            n -= static_cast<std::size_t>(r);
        }
        return 0;
    }

    std::vector<std::string> paths_;
    std::chrono::milliseconds timeout_;
    int fd_ = -1;
    int openIndex_ = -1;
};

std::chrono::milliseconds timeoutFromEnvironment() {
    // Only a whole decimal number above 0 counts: "0", "-1" or "10s" give the 10-second default.
    if (const char* v = std::getenv("TQX_BOARD_SIM_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && ms > 0)
            return std::chrono::milliseconds(ms);
    }
    return kSimulatorDefaultTimeout;
}

} // namespace

std::unique_ptr<UsbDriver> makeSimulatorDriver(std::vector<std::string> socketPaths) {
    return makeSimulatorDriver(std::move(socketPaths), timeoutFromEnvironment());
}

std::unique_ptr<UsbDriver> makeSimulatorDriver(std::vector<std::string> socketPaths,
                                               std::chrono::milliseconds timeout) {
    return std::make_unique<SimSocketDriver>(std::move(socketPaths), timeout);
}

} // namespace tqx::board
