// Test support: a temporary folder and stand-in editor programs that record their arguments.
#pragma once

#include "message_sink.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

namespace tqx::shell::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tqx-shell-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An executable shell script named `name` in folder that writes its argument count and then each
// argument on a line of its own into "<name>.args" beside itself, and exits with exitCode.
inline void writeStandInEditor(const std::filesystem::path& folder, const std::string& name, int exitCode) {
    const std::filesystem::path program = folder / name;
    writeText(program, "#!/bin/sh\n"
                       "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.args\"\n"
                       "exit " +
                           std::to_string(exitCode) + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// The lines a stand-in editor recorded: argument count, then the arguments.
inline std::vector<std::string> recordedArguments(const std::filesystem::path& folder,
                                                  const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(folder / (name + ".args"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A timing file for the size check: parallel width DEPP * ClockSize / ColorSize, MIPI width DEPP
// (pixel format 1), height PicHeight.
inline void writeTimingFile(const std::filesystem::path& path, int depp, int picHeight) {
    writeText(path, "[TQXGenerator]\nDEPP=" + std::to_string(depp) +
                        "\nClockSize=24\nColorSize=24\n"
                        "MIPIPixelFormat=1\nPicHeight=" +
                        std::to_string(picHeight) + "\n");
}

class RecordingSink final : public generator::MessageSink {
public:
    void show(const generator::Message& message) override { messages.push_back(message); }
    std::vector<generator::Message> messages;
};

} // namespace tqx::shell::test
