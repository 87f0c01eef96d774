// A text file written one line at a time: the register-access trace and the output log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace tqx::boardsim {

// Each line is flushed at once, so a reader sees every access the board has answered.
// Not thread-safe; the board's lock guards it. A closed log ignores writes.
class LineLog {
public:
    LineLog() = default;
    ~LineLog();
    LineLog(const LineLog&) = delete;
    LineLog& operator=(const LineLog&) = delete;

    [[nodiscard]] std::error_code open(const std::string& path); // truncates
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }

    // "R 0x08000000 0x00000008"
    void access(char kind, uint32_t address, uint32_t value);
    // "F 0x98000000 6220800"
    void block(char kind, uint32_t address, uint64_t bytes);
    // "17 0x00300000 1A2B3C4D"
    void outputFrame(uint64_t counter, uint32_t address, uint32_t crc);
    // "# text": a remark of the board between the output lines, which readers of those lines skip.
    void note(const std::string& text);

private:
    std::FILE* file_ = nullptr;
};

} // namespace tqx::boardsim
