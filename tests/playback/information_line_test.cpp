// The information line: bit-rate grouping and the frame bits by bus width and MIPI pixel format.
#include "information_line.h"
#include "link_budget.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tqx::playback::test {
namespace {

sTQXSettingInfo2 timing(int32_t boardType, int32_t clockSize, int32_t mipiFormat) {
    sTQXSettingInfo2 info;
    std::memset(&info, 0, sizeof info);
    info.DEPP = 1920;
    info.DEPR = 1080;
    info.BoardType = boardType;
    info.ClockSize = clockSize;
    info.MIPIPixelFormat = mipiFormat;
    return info;
}

// Below 10^9 every group has three digits, the first one included, so 5,000,000 gives
// "005,000,000" and 0 gives "000". From 10^9 up, the leading group stands unpadded, as in
// "1,000,000,000".
TEST(InformationLine, GroupsTheBitRateInThrees) {
    const std::pair<uint32_t, const char*> cases[] = {
        {2985984000u, "2,985,984,000"},
        {5000000u, "005,000,000"},
        {999u, "999"},
        {1000500u, "001,000,500"},
        {0u, "000"},
        {1000000000u, "1,000,000,000"},
    };
    for (const auto& [bits, text] : cases)
        EXPECT_EQ(bitRateText(bits), text) << bits;
    // Board type 3 at clock size 24 carries 3 bytes a pixel: 1920 × 1080 × 24 = 49,766,400 bits a
    // frame, and times 60 frames that is 2,985,984,000 bits a second.
    EXPECT_EQ(informationLine(timing(3, 24, 0), 60.0),
              "frame rate = 60.000 [FPS] / bitrate = 2,985,984,000 [bps]");
}

TEST(InformationLine, FrameBitsFollowTheBusOrTheMipiPixelFormat) {
    // One byte a pixel in bits: 1920 × 1080 × 8 = 16,588,800.
    const uint32_t base = 1920u * 1080u * 8u;
    struct Case {
        int32_t boardType, clockSize, mipiFormat;
        uint32_t bits;
    };
    // Board type 3 follows the bus width (16 gives 2 bytes, 32 gives 4, 10 gives 1). Board type 2
    // follows the MIPI format instead, e.g. format 2 gives ((16,588,800 × 10) >> 3) × 2 =
    // 41,472,000. The 29-bit mask leaves base as it is, since base is below 2^29.
    const Case cases[] = {
        {3, 16, 0, base * 2},
        {3, 32, 0, base * 4},
        {3, 10, 0, base},
        {2, 24, 1, base * 3},
        {2, 24, 2, ((base * 10) >> 3) * 2},
        {2, 24, 3, ((base * 12) >> 3) * 2},
        {2, 24, 4, (base * 20) >> 3},
        {2, 24, 7, (base * 16) >> 3},
        {2, 24, 8, base & 0x1FFFFFFFu},
        {2, 24, 5, base * 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameBits(timing(c.boardType, c.clockSize, c.mipiFormat)), c.bits)
            << c.boardType << "/" << c.mipiFormat;
}

// At 60 FPS, 1920 × 1080 × 2 is 248,832,000 bytes a second and stays under the limit; 3 bytes a
// pixel gives 373,248,000 and goes over. A zero frame rate never counts as exceeding.
TEST(LinkBudget, PcModeKeepsUpOnlyBelowWhatUsb3Carries) {
    const struct {
        uint32_t frameBytes;
        double fps;
        bool exceeds;
    } cases[] = {
        {1920 * 1080 * 2, 60.0, false}, // about 249 MB/s
        {1920 * 1080 * 3, 60.0, true},  // about 373 MB/s
        {3840 * 2160 * 2, 60.0, true},  // 4K60 4:2:2, about 1 GB/s
        {3840 * 2160 * 2, 0.0, false},  // no frame rate: nothing to judge
    };
    for (const auto& c : cases)
        EXPECT_EQ(pcModeLinkBudget(c.frameBytes, c.fps).exceeds, c.exceeds) << c.frameBytes << " " << c.fps;
    const LinkBudget fourK = pcModeLinkBudget(3840 * 2160 * 2, 60.0);
    // 3840 × 2160 × 2 × 60 = 995,328,000 bytes a second, shown in units of 10^6 with one decimal.
    EXPECT_EQ(linkBudgetText(fourK), "PC mode: 995.3 MB/s of ~300 MB/s USB 3.0");
    // A result of 0 from rfind at position 0 means the warning begins with this text.
    EXPECT_EQ(linkBudgetWarning(fourK).rfind("PC mode needs about 995 MB/s", 0), 0u);
}

} // namespace
} // namespace tqx::playback::test
