// The tqx-boardsim program: start message, serving, trace file, clean stop on SIGTERM and SIGINT.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "boardsim/test_boards.h"
#include "wire_client.h"

// Declared so that posix_spawn can hand the test's own environment to the child.
extern char** environ;

namespace tqx::boardsim {
namespace {

// Holds the child's pid and the read end of the pipe that carries its standard output.
struct Daemon {
    pid_t pid = -1;
    int out = -1;
};

// The child's stdout is redirected onto the pipe's write end, and the child closes its copy of the
// read end. The parent then closes its write end, so readLine sees end-of-file once the child
// exits. The executable path also serves as argv[0]. Failures are reported with EXPECT, because a
// function that returns a value cannot use ASSERT.
Daemon spawnDaemon(const std::vector<std::string>& args)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all{TQX_BOARDSIM_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Daemon d;
    EXPECT_EQ(posix_spawn(&d.pid, TQX_BOARDSIM_EXE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    d.out = fds[0];
    return d;
}

// Reads one byte at a time up to a newline, which is dropped. On end-of-file or a read error it
// returns whatever was collected, which can be empty.
std::string readLine(int fd)
{
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// A child killed by the signal yields -1, so an expected 0 proves the daemon handled the signal
// and exited by itself.
int waitExit(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BoardsimDaemon, ServesAnnouncesAndStopsCleanlyOnSignals)
{
    // No boards are configured: the object serves only to create temporary file paths.
    TestBoards dir({}, false);
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const auto socket = dir.tempFile("daemon.sock");
        const auto trace = dir.tempFile("trace.txt");
        Daemon d = spawnDaemon({"--kind", "TQX-06 DSI", "--hw", "3", "--socket", socket.string(), "--trace",
                                trace.string()});
        // The test reads the start message before connecting, so the client connects only after
        // the daemon has printed it.
        const std::string line = readLine(d.out);
        EXPECT_EQ(line, "tqx-boardsim: simulated TQX-06 DSI board (hardware 3, 128 MiB) listening on " +
                            socket.string());
        {
            test::WireClient c({socket.string()});
            ASSERT_EQ(c.openResult(), 0);
            EXPECT_EQ(c.readRegister(0x080000D4), uint32_t{'P'});
            EXPECT_EQ(c.readRegister(0x08000000), 0x18u);
        }
        ::kill(d.pid, sig);
        EXPECT_EQ(readLine(d.out), "tqx-boardsim: stopped");
        EXPECT_EQ(waitExit(d.pid), 0);
        ::close(d.out);
        EXPECT_FALSE(std::filesystem::exists(socket));
        std::ifstream in(trace);
        std::string first;
        std::getline(in, first);
        // The trace's first line records the first register read: 0x080000D4, answered with 0x50,
        // which is 'P'.
        EXPECT_EQ(first, "R 0x080000D4 0x00000050");
    }
}

TEST(BoardsimDaemon, RefusesBadArgumentsAndABusySocket)
{
    TestBoards boards({kindConfig("TQX-03")}, false);
    ASSERT_TRUE(boards.ok());
    // Each set of arguments must make the daemon exit with a non-zero status. In the last set, the
    // socket path is already served by a running simulator.
    const std::vector<std::vector<std::string>> bad = {
        {"--kind", "NO-SUCH-BOARD", "--socket", boards.tempFile("a.sock").string()},
        {"--fault", "nonsense", "--socket", boards.tempFile("b.sock").string()},
        {"--memory", "64", "--socket", boards.tempFile("c.sock").string()},
        {"--socket", boards.socketPath(0).string()}, // a simulator answers there
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[1]);
        Daemon d = spawnDaemon(args);
        EXPECT_NE(waitExit(d.pid), 0);
        ::close(d.out);
    }
    // The refused daemon must not delete the socket file of the simulator that still owns it.
    EXPECT_TRUE(std::filesystem::exists(boards.socketPath(0)));
}

} // namespace
} // namespace tqx::boardsim
