// The socket server: one name per program, stale sockets, peers of other users, malformed and many
// requests, clients that go quiet or away.
#include "fixtures.h"
#include "socket_client.h"
#include "socket_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tqx::shell::remote {
namespace {

using framesource::test::TempDir;

// Runs a listening server on a thread of its own, as the program's event loop would: it answers each
// message with its lParam and records the numbers in order.
class ServerLoop {
public:
    // thread_ is declared last, so server_, stop_, mutex_ and seen_ are all built before the
    // thread starts running run().
    explicit ServerLoop(SocketServer& server) : server_(server), thread_([this] { run(); }) {}
    // run() checks stop_ at least once per 20 ms poll timeout, so join returns soon after the flag
    // is set.
    ~ServerLoop() {
        stop_ = true;
        thread_.join();
    }
    // Returns a copy taken under the lock, so a test can read it while the server thread keeps
    // appending.
    std::vector<int32_t> seen() {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // Each pass rebuilds the poll set, with entry 0 as the listening socket and one entry per
    // accepted connection. As a result fds[i] for i ≥ 1 matches connections as they stood when the
    // pass began.
    void run() {
        std::vector<int> connections;
        while (!stop_) {
            std::vector<pollfd> fds{{server_.listeningFd(), POLLIN, 0}};
            for (const int fd : connections)
                fds.push_back({fd, POLLIN, 0});
            // A timeout or error just starts the next pass, and that is also where stop_ is
            // checked.
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            // Connections accepted here are not in this pass's fds; they are first polled on the
            // next pass.
            if (fds[0].revents & POLLIN)
                for (const int fd : server_.acceptPending())
                    connections.push_back(fd);
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                // The handler echoes lParam as the result, so a test can tell which request an
                // answer belongs to. When serve returns false the connection is finished and is
                // removed, so it is never polled again.
                if (!server_.serve(fds[i].fd, [this](const Request& r) {
                        const std::lock_guard lock(mutex_);
                        seen_.push_back(r.lParam);
                        return Reply{r.lParam, {}};
                    }))
                    std::erase(connections, fds[i].fd);
            }
        }
    }

    SocketServer& server_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<int32_t> seen_;
    std::thread thread_;
};

// A raw connection for sending bytes the client class would never send.
int rawConnect(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and at most size − 1 bytes are copied, so sun_path always ends in a
    // zero byte; a longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // On failure the socket is closed and −1 is returned, and callers check for fd ≥ 0.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The 5-second receive timeout makes recv fail when the server never answers, so a test cannot
    // hang.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// What came back on fd: an answer, or nothing (-1 bytes: the connection was closed or timed out).
std::optional<Answer> readAnswer(int fd) {
    std::array<uint8_t, kAnswerBytes> bytes{};
    std::size_t done = 0;
    // A stream socket may deliver the answer in pieces, so this loops until all kAnswerBytes bytes
    // have arrived. A partial answer followed by a close or a timeout also gives nullopt.
    while (done < bytes.size()) {
        const ssize_t n = ::recv(fd, bytes.data() + done, bytes.size() - done, 0);
        if (n <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return decodeAnswer(bytes);
}

// Only lParam differs between requests, and ServerLoop's handler returns it as the result.
Request messageRequest(int32_t lParam) {
    Request r;
    r.number = 0x8075;
    r.lParam = lParam;
    return r;
}

class Server : public ::testing::Test {
protected:
    // The socket sits in the fixture's temporary folder, so each test gets its own fresh name.
    std::filesystem::path socketPath() const { return dir.path() / "TQXGenerator.sock"; }
    TempDir dir;
};

// The sequence is: a stale socket is replaced, a second server is refused without touching the
// file, the first server still answers, and its destruction removes the file so a third server can
// listen.
TEST_F(Server, OneProgramHoldsTheNameAndAStaleSocketIsReplaced) {
    // A socket file whose program is gone.
    {
        // Binding creates the socket file. Closing without listening leaves a file that no program
        // accepts on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    std::error_code ec;
    auto first = std::make_unique<SocketServer>(::geteuid());
    ASSERT_EQ(first->listen(socketPath(), ec), ListenOutcome::Listening) << ec.message();
    // Masking with perms::all compares only the permission bits, and the socket must be readable
    // and writable by its owner alone.
    EXPECT_EQ(std::filesystem::status(socketPath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    SocketServer second(::geteuid());
    EXPECT_EQ(second.listen(socketPath(), ec), ListenOutcome::AnotherInstance);
    EXPECT_TRUE(std::filesystem::exists(socketPath())) << "the second program leaves the name alone";
    {
        ServerLoop loop(*first);
        SocketClient client;
        // connect and exchange report success with a false return.
        ASSERT_FALSE(client.connect(socketPath()));
        Answer answer;
        std::string text;
        ASSERT_FALSE(client.exchange(messageRequest(7), answer, text, 5000));
        EXPECT_EQ(answer.result, 7) << "the first program still answers";
    }
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(socketPath())) << "a program that ends removes its socket";
    SocketServer third(::geteuid());
    EXPECT_EQ(third.listen(socketPath(), ec), ListenOutcome::Listening);
}

TEST_F(Server, APathThatIsNoSocketIsLeftAlone) {
    // A regular file at the socket path must make listen fail with file_exists, not be removed as
    // if it were a stale socket.
    framesource::test::writeText(socketPath().string(), "data");
    SocketServer server(::geteuid());
    std::error_code ec;
    EXPECT_EQ(server.listen(socketPath(), ec), ListenOutcome::Failed);
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_TRUE(std::filesystem::is_regular_file(socketPath()));
    // A 200-character name added to the folder path is longer than sockaddr_un's sun_path can
    // hold, so listen has to fail.
    std::string tooLong(200, 'x');
    EXPECT_EQ(server.listen(dir.path() / tooLong, ec), ListenOutcome::Failed);
}

TEST_F(Server, PeersOfAnotherUserAreRefused) {
    // The server accepts only the user it is given; this process is another one to it.
    SocketServer server(::geteuid() + 1);
    std::error_code ec;
    ASSERT_EQ(server.listen(socketPath(), ec), ListenOutcome::Listening);
    ServerLoop loop(server);
    SocketClient client;
    ASSERT_FALSE(client.connect(socketPath()));
    Answer answer;
    std::string text;
    EXPECT_TRUE(client.exchange(messageRequest(1), answer, text, 5000));
    EXPECT_TRUE(loop.seen().empty()) << "the request never reached the program";
}

TEST_F(Server, APeerRunningAsAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a peer as another user needs root";
    SocketServer server(::geteuid());
    std::error_code ec;
    ASSERT_EQ(server.listen(socketPath(), ec), ListenOutcome::Listening);
    // Let the other user reach the socket, so only the credential check stands in its way.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::others_exec |
                                                 std::filesystem::perms::group_exec);
    // The socket gets read and write for everyone and no execute bits, so the child is allowed to
    // connect.
    std::filesystem::permissions(
        socketPath(), std::filesystem::perms::all & ~std::filesystem::perms::owner_exec &
                          ~std::filesystem::perms::group_exec & ~std::filesystem::perms::others_exec);
    const auto request = encodeRequest(messageRequest(1));
    // The request is encoded before fork, so the child only connects, sends, waits and calls
    // _exit. _exit skips the parent's gtest state and destructors that the child inherited.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed before the user, because after setuid the process could no longer
        // change its group. Exit codes 2, 3 and 4 name the step that failed, and only 0 means the
        // server closed the connection without answering.
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const int fd = rawConnect(socketPath());
        if (fd < 0)
            ::_exit(3);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        uint8_t byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 4); // 0: closed without an answer
    }
    // The server thread starts only after fork, so it does not exist in the child; the child's
    // connection waits in the listen backlog until the loop accepts it.
    ServerLoop loop(server);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(loop.seen().empty());
}

TEST_F(Server, MalformedRequestsAreAnsweredOrTheConnectionClosed) {
    SocketServer server(::geteuid());
    std::error_code ec;
    ASSERT_EQ(server.listen(socketPath(), ec), ListenOutcome::Listening);
    ServerLoop loop(server);

    // Each case alters one byte of a copy of a good 4120-byte request: byte 4 is the version and
    // byte 6 is the kind. Byte 14 is the third byte of the little-endian byte count, so setting it
    // to 1 gives 65536.
    const auto good = encodeRequest(messageRequest(5));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<AnswerStatus> expected; // nothing: the connection is closed without an answer
    };
    std::vector<Case> cases;
    // Sixty-four 'G' bytes do not start with the protocol's magic, so the server closes without
    // answering.
    cases.push_back({"another protocol", std::vector<uint8_t>(64, 'G'), std::nullopt});
    std::vector<uint8_t> version(good.begin(), good.end());
    version[4] = 9;
    cases.push_back({"another version", version, AnswerStatus::UnsupportedVersion});
    std::vector<uint8_t> kind(good.begin(), good.end());
    kind[6] = 7;
    cases.push_back({"unknown kind", kind, AnswerStatus::Malformed});
    std::vector<uint8_t> count(good.begin(), good.end());
    count[6] = 2;  // copy-data
    count[14] = 1; // 65536 bytes
    cases.push_back({"oversized copy data", count, AnswerStatus::Malformed});
    // Only 100 of the 4120 bytes are sent, and then the write side is shut, so the stream ends in
    // the middle of a request.
    cases.push_back({"truncated, then the client goes",
                     std::vector<uint8_t>(good.begin(), good.begin() + 100), std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = rawConnect(socketPath());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.bytes.size()));
        // Shutting the write side lets the server see the end of input at once; otherwise it would
        // wait for the rest, and readAnswer would only end through its 5-second timeout.
        if (!c.expected)
            ::shutdown(fd, SHUT_WR);
        const std::optional<Answer> answer = readAnswer(fd);
        if (c.expected) {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, *c.expected);
            // A refused request is answered with result 0. The same connection must then still
            // serve a good request with result 5, which shows the server kept its place in the
            // stream after a full-sized bad request.
            EXPECT_EQ(answer->result, 0);
            // The connection goes on.
            ASSERT_EQ(::send(fd, good.data(), good.size(), MSG_NOSIGNAL), static_cast<ssize_t>(good.size()));
            const std::optional<Answer> next = readAnswer(fd);
            ASSERT_TRUE(next);
            EXPECT_EQ(next->result, 5);
        } else {
            EXPECT_FALSE(answer);
        }
        ::close(fd);
    }
}

TEST_F(Server, AFloodIsAnsweredInOrderWhileAQuietClientWaits) {
    SocketServer server(::geteuid());
    std::error_code ec;
    ASSERT_EQ(server.listen(socketPath(), ec), ListenOutcome::Listening);
    ServerLoop loop(server);

    // This connection stays open and silent, to show that one idle client does not hold up the
    // others.
    const int quiet = rawConnect(socketPath()); // connects and never sends
    ASSERT_GE(quiet, 0);
    const int flood = rawConnect(socketPath());
    ASSERT_GE(flood, 0);
    constexpr int kRequests = 200;
    std::vector<uint8_t> all;
    for (int i = 0; i < kRequests; ++i) {
        const auto bytes = encodeRequest(messageRequest(i));
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    // 200 requests of 4120 bytes each exceed the socket buffers, and the server's answers fill up
    // when nobody reads them. Sending everything before reading on a single thread could therefore
    // stall both sides.
    std::thread sender([&] { ::send(flood, all.data(), all.size(), MSG_NOSIGNAL); });
    for (int i = 0; i < kRequests; ++i) {
        const std::optional<Answer> answer = readAnswer(flood);
        ASSERT_TRUE(answer) << i;
        // Answers must come back as 0, 1, 2 and so on, in the order the requests were sent.
        EXPECT_EQ(answer->result, i);
    }
    sender.join();

    // After the flood a new client is still served, and a negative lParam is echoed unchanged.
    SocketClient other;
    ASSERT_FALSE(other.connect(socketPath()));
    Answer answer;
    std::string text;
    ASSERT_FALSE(other.exchange(messageRequest(-3), answer, text, 5000));
    EXPECT_EQ(answer.result, -3);
    ::close(quiet);
    ::close(flood);
}

// An explicit argument wins over TQX_REMOTE_SOCKET, which wins over XDG_RUNTIME_DIR joined with
// TQXGenerator.sock. XDG_RUNTIME_DIR is saved first and put back at the end, because the
// environment is shared by the whole process.
TEST(SocketPath, OptionThenEnvironmentThenRuntimeFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> savedRuntime =
        runtime ? std::optional<std::string>(runtime) : std::nullopt;
    ::setenv("TQX_REMOTE_SOCKET", "/run/lab/gen.sock", 1);
    EXPECT_EQ(chooseSocketPath("/x/given.sock"), "/x/given.sock");
    EXPECT_EQ(chooseSocketPath(""), "/run/lab/gen.sock");
    ::unsetenv("TQX_REMOTE_SOCKET");
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(chooseSocketPath(""), "/run/user/1234/TQXGenerator.sock");
    if (savedRuntime)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace tqx::shell::remote
