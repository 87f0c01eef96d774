// Test fixtures: temporary folders, a recording message sink, and writers of frame, AVI, raw and index files.
#pragma once

#include "frame_header.h"
#include "message_sink.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tqx::framesource::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Restores the current directory at the end of a test.
class CurrentDirGuard {
public:
    CurrentDirGuard() : saved_(std::filesystem::current_path()) {}
    ~CurrentDirGuard() { std::filesystem::current_path(saved_); }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    std::filesystem::path saved_;
};

class RecordingSink final : public tqx::generator::MessageSink {
public:
    void show(const tqx::generator::Message& message) override { messages.push_back(message); }
    std::vector<std::string> texts() const;
    std::vector<tqx::generator::Message> messages;
};

using Bytes = std::vector<unsigned char>;

void writeFile(const std::string& path, const Bytes& bytes);
void writeText(const std::string& path, const std::string& text);

// A frame of `size` bytes whose every byte is `fill`.
Bytes filled(std::size_t size, unsigned char fill);

// A frame file: one record per frame, each header carrying frameDataSize (and the frame number).
Bytes frameFile(const std::vector<Bytes>& frames, uint32_t width, uint32_t height, int32_t frameDataSize);

// An AVI file with one video stream. Frames are stored as "00dc" chunks of their own sizes.
struct AviSpec {
    uint32_t width = 4;
    uint32_t height = 2;
    std::string handler = "YUY2"; // 4 characters; "\0\0\0\0" for none
    uint32_t compression = 0;     // biCompression of "strf" (a fourcc, or 0)
    std::vector<Bytes> frames;
    bool withIdx1 = true;
    bool withOdmlHeader = false; // "LIST odml" with a "dmlh" inside the header list
    bool junkBeforeMovi = true;
};
Bytes aviFile(const AviSpec& avi);
uint32_t fourccOf(const char* four);

} // namespace tqx::framesource::test
