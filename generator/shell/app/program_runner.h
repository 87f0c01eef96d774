// Running another program (a timing editor) while the windows keep repainting but take no input.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tqx::shell {

// Starts program with the arguments (each passed unchanged, no shell) and runs the event loop until it
// ends. Meanwhile every window repaints and its timers run, but mouse, keyboard and close requests are
// dropped, so the program cannot be used or closed under the editor. The exit code; -1 with ec set when
// the program cannot be started (ec from the start) or ends without an exit code (ec = interrupted).
int runProgramWithoutInput(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           std::error_code& ec);

} // namespace tqx::shell
