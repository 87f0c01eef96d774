// The --pattern and --size options: which path form a command opens.
#include "pattern_option.h"

#include "commands.h"
#include "pattern_choice.h"

namespace tqx::tool {

void PatternOption::add(CLI::App& cmd, CLI::Option* file) {
    cmd.add_option("--pattern", pattern,
                   "Test pattern NAME[,option...] instead of FILE (see docs/test-patterns.md), e.g. "
                   "colorbars100, ramp-h,bits=10, moving-box,stamp")
        ->excludes(file);
    cmd.add_option("--size", size,
                   "Size WIDTHxHEIGHT of a test pattern (default: the active size of the timing file)");
}

std::string PatternOption::path(const std::string& file) const {
    if (pattern.empty()) {
        if (file.empty())
            throw CommandError{"give a FILE or --pattern NAME"};
        // --size with a plain file is refused. A FILE already in pattern path form accepts it.
        if (!size.empty() && !tqx::framesource::isPatternPath(file))
            throw CommandError{"--size applies to test patterns only"};
        return size.empty() ? file : file + ",size=" + size;
    }
    // --pattern ramp-h with --size 640x480 gives "pattern:ramp-h,size=640x480".
    return std::string(tqx::framesource::kPatternPathPrefix) + pattern +
           (size.empty() ? "" : ",size=" + size);
}

} // namespace tqx::tool
