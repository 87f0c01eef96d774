// The information line of the Device Control dialog.
#include "information_line.h"

#include <cmath>
#include <cstdio>

namespace tqx::playback {

namespace {

// Truncation of a real to an unsigned 32-bit integer; values outside the range wrap like the
// integer arithmetic around them, and what is not a number gives 0.
uint32_t truncateU32(double value) {
    // What is not a number and the infinities both give 0.
    if (!std::isfinite(value))
        return 0;
    value = std::trunc(value);
    // std::fmod keeps the sign, so -1.0 stays -1.0 and the next step turns it into 4294967295;
    // 4294967297.0 becomes 1.
    value = std::fmod(value, 4294967296.0);
    if (value < 0)
        value += 4294967296.0;
    return static_cast<uint32_t>(value);
}

} // namespace

uint32_t frameBits(const sTQXSettingInfo2& info) {
    // The product is formed in double and then wrapped, so DEPP x DEPR x 8 beyond 2^32 keeps only
    // its low 32 bits.
    const uint32_t base = truncateU32(static_cast<double>(info.DEPP) * static_cast<double>(info.DEPR) * 8.0);
    if (info.BoardType == 2) {
        switch (info.MIPIPixelFormat) {
        case 1:
            return base * 3;
        case 2:
            // The multiplication wraps before the shift; for example, base 1000 gives 10000, then
            // 1250, then 2500.
            return ((base * 10) >> 3) * 2;
        case 3:
            return ((base * 12) >> 3) * 2;
        case 4:
            return (base * 20) >> 3;
        case 7:
            return (base * 16) >> 3;
        case 8:
            return base & 0x1FFFFFFFu;
        default:
            return base * 4;
        }
    }
    // Boards other than type 2 scale by ClockSize; any width other than 16, 24 or 32 leaves base
    // unscaled.
    switch (info.ClockSize) {
    case 16:
        return base * 2;
    case 24:
        return base * 3;
    case 32:
        return base * 4;
    default:
        return base;
    }
}

std::string bitRateText(uint32_t bitsPerSecond) {
    const uint32_t groups[4] = {bitsPerSecond / 1000000000u, bitsPerSecond / 1000000u % 1000u,
                                bitsPerSecond / 1000u % 1000u, bitsPerSecond % 1000u};
    // Only a leading zero group is skipped: 5000000 starts at group 1 and prints "005,000,000"; 0
    // skips all three and prints "000".
    int first = 3;
    for (int g = 0; g < 3; ++g) {
        if (groups[g] != 0) {
            first = g;
            break;
        }
    }
    std::string text;
    char part[16];
    for (int g = first; g < 4; ++g) {
        std::snprintf(part, sizeof part, g == 0 ? "%u" : "%03u", groups[g]);
        if (!text.empty())
            text += ',';
        text += part;
    }
    return text;
}

std::string informationLine(const sTQXSettingInfo2& info, double fps) {
    // A negative or non-finite product wraps or becomes 0 through truncateU32.
    const uint32_t bits = truncateU32(static_cast<double>(frameBits(info)) * fps);
    char head[96];
    std::snprintf(head, sizeof head, "frame rate = %3.3lf [FPS] / bitrate = ", fps);
    return head + bitRateText(bits) + " [bps]";
}

} // namespace tqx::playback
