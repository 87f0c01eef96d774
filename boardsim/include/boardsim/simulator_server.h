// Serves one simulated board on a local stream socket, on threads of the calling process.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "boardsim/board.h"
#include "boardsim/board_config.h"

namespace tqx::boardsim {

// Thread contract: start() and stop() from one controlling thread; board() and isUnplugged() from
// any thread while started. stop() is synchronous, harmless when already stopped, and removes the
// socket file. Several servers (boards) may run in one process.
//
// Like a USB interface that one host process has claimed, the board serves one client connection at
// a time: the first connection that sends a request owns it until it closes, and every request of
// another connection meanwhile is answered with EBUSY (a connection that only connects and closes,
// as the presence check does, claims nothing).
class SimulatorServer {
public:
    SimulatorServer() = default;
    ~SimulatorServer();
    SimulatorServer(const SimulatorServer&) = delete;
    SimulatorServer& operator=(const SimulatorServer&) = delete;

    // Creates the board and listens on socketPath. A stale socket file left by a dead simulator is
    // replaced; a path where a simulator still answers gives EADDRINUSE.
    [[nodiscard]] std::error_code start(const std::filesystem::path& socketPath, BoardConfig config);
    void stop();
    [[nodiscard]] bool isRunning() const { return board_ != nullptr; }

    // The served board; valid from start() to stop().
    SimulatedBoard& board() { return *board_; }
    [[nodiscard]] const std::filesystem::path& socketPath() const { return path_; }
    // The disconnect fault has fired: the socket is gone and clients were cut off.
    [[nodiscard]] bool isUnplugged() const { return unplugged_.load(); }

private:
    void acceptLoop();
    void serve(int fd, uint64_t id);
    void unplug();
    // Whether connection `id` may use the board; claims it when free or when its owner has hung up.
    bool claim(int fd, uint64_t id);
    void release(uint64_t id);

    std::unique_ptr<SimulatedBoard> board_;
    std::filesystem::path path_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1}; // stop signal for the threads' poll()
    std::atomic<bool> stopping_{false};
    std::atomic<bool> unplugged_{false};
    std::thread acceptThread_;
    std::thread tickThread_;
    std::mutex connectionsMutex_; // guards connections_
    struct Connection {
        int fd;
        std::thread thread;
    };
    std::list<Connection> connections_;
    uint64_t nextConnectionId_ = 1; // guarded by connectionsMutex_
    std::mutex claimMutex_;         // guards the two fields below
    uint64_t claimOwner_ = 0;       // 0: no connection owns the board
    int claimOwnerFd_ = -1;
};

} // namespace tqx::boardsim
