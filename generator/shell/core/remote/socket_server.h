// The remote-control socket without a user interface: listening, peer checks, requests and answers.
#pragma once

#include "wire_format.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <sys/types.h>

namespace tqx::shell::remote {

// What the program answers to one request: the result and, for the message log, its text.
struct Reply {
    int64_t result = 0;
    std::string text;
};
using RequestHandler = std::function<Reply(const Request&)>;

enum class ListenOutcome { Listening, AnotherInstance, Failed };

// Thread contract: one thread (the user-interface thread) calls everything. The sockets are
// non-blocking; the caller watches listeningFd() and each connection's descriptor for readability and
// calls acceptPending() and serve() when they are readable.
class SocketServer {
public:
    // Connections at once; a further peer is closed at once.
    static constexpr std::size_t kMaxConnections = 16;
    // Requests served per serve() call, so one flooding client cannot starve the others or the windows.
    static constexpr int kRequestsPerServe = 8;

    // allowedUid: the only user whose peers are served (the program's own user in the program).
    explicit SocketServer(uid_t allowedUid);
    // Closes every connection and, when listening, removes the socket.
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Takes the socket name at path. A socket left by a dead program is replaced; while another
    // program holds the name (its lock file, path + ".lock"), AnotherInstance and nothing changes.
    // Failed with ec when the path is something else than a socket, too long, or cannot be bound.
    ListenOutcome listen(const std::filesystem::path& path, std::error_code& ec);
    int listeningFd() const { return listenFd_; }
    const std::filesystem::path& path() const { return path_; }

    // Accepts the waiting peers; answers the descriptors of the new connections. Peers of another
    // user, and peers beyond kMaxConnections, are closed without a word.
    std::vector<int> acceptPending();
    // Reads what arrived on connection fd and answers each complete request through handler, in order.
    // false when the connection is gone: the peer closed it (a half-sent request is dropped), it does
    // not speak this protocol, or it does not read its answers.
    bool serve(int fd, const RequestHandler& handler);
    void closeConnection(int fd);
    std::size_t connectionCount() const { return connections_.size(); }

private:
    bool answer(int fd, const Answer& answer, const std::string& text);

    uid_t allowedUid_;
    int listenFd_ = -1;
    int lockFd_ = -1;
    std::filesystem::path path_;
    std::map<int, std::vector<uint8_t>> connections_; // descriptor -> bytes of the request under way
};

// The socket of the program: $XDG_RUNTIME_DIR (else a private folder under /tmp)/TQXGenerator.sock.
std::filesystem::path defaultSocketPath();
// The socket to use: the given path when not empty, else TQX_REMOTE_SOCKET when set, else the default.
std::filesystem::path chooseSocketPath(const std::string& given);

} // namespace tqx::shell::remote
