// A client of the remote-control socket.
#include "socket_client.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tqx::shell::remote {

// Closing on destruction means a client that goes out of scope leaves no connection open.
SocketClient::~SocketClient() {
    close();
}

void SocketClient::close() {
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 makes a second close() harmless, and makes exchange() report not_connected
    // until connect() succeeds again.
    fd_ = -1;
}

std::error_code SocketClient::connect(const std::filesystem::path& socketPath) {
    // Any earlier connection is dropped first, so connect() can also be used to reconnect.
    close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the zeroed address supplies, so a
    // path exactly as long as sun_path is refused.
    if (socketPath.native().size() >= sizeof address.sun_path)
        return std::make_error_code(std::errc::filename_too_long);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is captured before close(), whose ::close call could change it.
        const std::error_code ec(errno, std::generic_category());
        close();
        return ec;
    }
    return {};
}

std::error_code SocketClient::readAll(uint8_t* to, std::size_t count, int timeoutMs) {
    // One deadline covers the whole read, so timeoutMs bounds the total wait and not each poll.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        // A deadline already passed is clamped to 0, so poll checks once without waiting and
        // reports timed_out when nothing is readable.
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready == 0)
            return std::make_error_code(std::errc::timed_out);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return {errno, std::generic_category()};
        }
        const ssize_t got = ::recv(fd_, to + done, count - done, 0);
        // recv returning 0 means the peer closed before count bytes arrived.
        if (got == 0)
            return std::make_error_code(std::errc::connection_reset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {errno, std::generic_category()};
        }
        done += static_cast<std::size_t>(got);
    }
    return {};
}

std::error_code SocketClient::exchange(const Request& request, Answer& answer, std::string& text,
                                       int timeoutMs) {
    if (fd_ < 0)
        return std::make_error_code(std::errc::not_connected);
    const auto bytes = encodeRequest(request);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE error instead of a SIGPIPE that
        // would end the program.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {errno, std::generic_category()};
        }
        sent += static_cast<std::size_t>(n);
    }
    // The fixed-size head is read first; its dataLength says how many text bytes follow.
    std::array<uint8_t, kAnswerBytes> head{};
    if (std::error_code ec = readAll(head.data(), head.size(), timeoutMs))
        return ec;
    const std::optional<Answer> decoded = decodeAnswer(head);
    if (!decoded)
        return std::make_error_code(std::errc::bad_message);
    answer = *decoded;
    // text is sized before the read so readAll can fill its buffer in place; with dataLength 0 it
    // ends empty and no second read is made.
    text.assign(answer.dataLength, '\0');
    if (answer.dataLength > 0) {
        if (std::error_code ec = readAll(reinterpret_cast<uint8_t*>(text.data()), text.size(), timeoutMs))
            return ec;
    }
    return {};
}

} // namespace tqx::shell::remote
