// Line-flushed trace and output-log files.
#include "line_log.h"

#include <cerrno>
#include <cinttypes>

namespace tqx::boardsim {

LineLog::~LineLog() {
    if (file_)
        std::fclose(file_);
}

// The new file opens before the old one closes, so a failed open leaves the previous log in use
// and returns errno.
std::error_code LineLog::open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return {errno, std::generic_category()};
    if (file_)
        std::fclose(file_);
    file_ = f;
    return {};
}

// Writes the kind character, then the address and value as eight uppercase hex digits.
void LineLog::access(char kind, uint32_t address, uint32_t value) {
    if (!file_)
        return;
    std::fprintf(file_, "%c 0x%08" PRIX32 " 0x%08" PRIX32 "\n", kind, address, value);
    std::fflush(file_);
}

void LineLog::block(char kind, uint32_t address, uint64_t bytes) {
    if (!file_)
        return;
    std::fprintf(file_, "%c 0x%08" PRIX32 " %" PRIu64 "\n", kind, address, bytes);
    std::fflush(file_);
}

void LineLog::outputFrame(uint64_t counter, uint32_t address, uint32_t crc) {
    if (!file_)
        return;
    // The counter is in decimal and the CRC is in hex without a 0x prefix.
    std::fprintf(file_, "%" PRIu64 " 0x%08" PRIX32 " %08" PRIX32 "\n", counter, address, crc);
    std::fflush(file_);
}

void LineLog::note(const std::string& text) {
    if (!file_)
        return;
    std::fprintf(file_, "# %s\n", text.c_str());
    std::fflush(file_);
}

} // namespace tqx::boardsim
