// The --pattern, --size and --timing options that let tqx play, render and info use a test pattern.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace tqx::tool {

struct PatternOption {
    std::string pattern; // NAME[,options], without the "pattern:" of the path form
    std::string size;    // WIDTHxHEIGHT instead of the timing's active size

    // Adds --pattern and --size; `file` is the command's FILE argument, which --pattern replaces.
    void add(CLI::App& cmd, CLI::Option* file);
    // The path the analysis opens: "pattern:" + the pattern (with ",size=" + size when --size was given)
    // for --pattern, else file (itself possibly of the path form). Throws CommandError when neither or
    // both were given.
    std::string path(const std::string& file) const;
};

} // namespace tqx::tool
