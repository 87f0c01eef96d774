// Starting a program with posix_spawn and waiting for its exit code.
#include "tqx/platform/process.h"

#include <cerrno>
#include <signal.h> // NOLINT(modernize-deprecated-headers): the POSIX signal-set functions
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration to the program.
// NOLINTNEXTLINE(readability-redundant-declaration,cppcoreguidelines-avoid-non-const-global-variables)
extern char** environ;

namespace tqx::platform {

std::filesystem::path executableDirectory() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return self.parent_path();
}

int runAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               std::error_code& ec) {
    ec.clear();
    if (program.empty()) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return -1;
    }
    const std::string programText = program.string();
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    // posix_spawn takes char* const[] for C's sake; it does not write to the strings.
    // NOLINTBEGIN(cppcoreguidelines-pro-type-const-cast)
    argv.push_back(const_cast<char*>(programText.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // NOLINTEND(cppcoreguidelines-pro-type-const-cast)
    argv.push_back(nullptr);

    // The child starts with default signal handling and an empty signal mask, whatever this process uses.
    posix_spawnattr_t attributes;
    if (const int error = posix_spawnattr_init(&attributes); error != 0) {
        ec = {error, std::generic_category()};
        return -1;
    }
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // A bare name is searched in PATH; a name with a folder is used as it stands.
    const bool searchPath = programText.find('/') == std::string::npos;
    const int error =
        searchPath ? posix_spawnp(&pid, programText.c_str(), nullptr, &attributes, argv.data(), environ)
                   : posix_spawn(&pid, programText.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        ec = {error, std::generic_category()};
        return -1;
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            ec = {errno, std::generic_category()};
            return -1;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    ec = std::make_error_code(std::errc::interrupted);
    return -1;
}

} // namespace tqx::platform
