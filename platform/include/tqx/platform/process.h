// Starting a program and waiting for its exit code.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tqx::platform {

// The folder of the running executable.
std::filesystem::path executableDirectory();

// Runs program with arguments (no shell) and waits. The exit code, or -1 with ec set if it could not be
// started; a program killed by a signal gives -1 with ec = EINTR.
int runAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               std::error_code& ec);

} // namespace tqx::platform
