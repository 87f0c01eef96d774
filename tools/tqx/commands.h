// Command groups of the tqx tool; each is defined in its own cmd_*.cpp.
#pragma once

#include <CLI/CLI.hpp>

namespace tqx::tool {

// Exit code of a failed subcommand; the message has gone to stderr.
inline constexpr int kExitFailure = 1;

// Thrown by a subcommand to end with a one-line message on stderr and a non-zero exit.
struct CommandError {
    std::string message;
    int exitCode = kExitFailure;
};

// tqx timing show|set|clocks (cmd_timing.cpp).
void addTimingCommands(CLI::App& app);
// tqx timing new|modes (cmd_timing_standard.cpp); call after addTimingCommands.
void addStandardTimingCommands(CLI::App& app);
// tqx timing edit (cmd_edit.cpp); call after addTimingCommands.
void addTimingEditCommand(CLI::App& app);
// tqx board ... (cmd_board.cpp)
void addBoardCommands(CLI::App& app);
// tqx info, tqx render (cmd_file.cpp).
void addFileCommands(CLI::App& app);
// tqx play (cmd_play.cpp).
void addPlayCommands(CLI::App& app);
// tqx remote ... (cmd_remote.cpp).
void addRemoteCommands(CLI::App& app);
// tqx demo-clip (cmd_demo.cpp).
void addDemoCommands(CLI::App& app);
// tqx paths (cmd_paths.cpp).
void addPathsCommand(CLI::App& app);

} // namespace tqx::tool
