// A client of the remote-control socket: one request, then its answer.
#pragma once

#include "wire_format.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace tqx::shell::remote {

// Thread contract: one thread uses one client.
class SocketClient {
public:
    SocketClient() = default;
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    std::error_code connect(const std::filesystem::path& socketPath);
    // Sends request and waits up to timeoutMs for the answer (and the text that follows it).
    // timed_out when no answer came, connection_reset when the program closed the connection.
    std::error_code exchange(const Request& request, Answer& answer, std::string& text, int timeoutMs);
    void close();

private:
    std::error_code readAll(uint8_t* to, std::size_t count, int timeoutMs);

    int fd_ = -1;
};

} // namespace tqx::shell::remote
