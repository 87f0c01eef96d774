// Runs a shell command line in tests and captures its output and exit code.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace tqx::test {

struct CommandRun {
    int exitCode = -1; // -1 when the command could not run or ended by a signal
    std::string output;
};

// The command's standard output (append " 2>&1" to capture standard error too).
inline CommandRun runCommand(const std::string& commandLine) {
    CommandRun run;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace tqx::test
