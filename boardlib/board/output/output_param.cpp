// The output parameter block, the bus constant table and the D-PHY timing tables.
#include "board/output/output_param.h"

#include "board/protocol/board_identity.h"

#include <cmath>

// The D-PHY tables round every product and sum to single precision on its own; no fused multiply-add
// (GCC keeps products apart in ISO mode already, clang would fuse within an expression on FMA targets).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace tqx::board {

namespace {

// busConstantEntry picks a row from width class * 4 + swap of a bus word, plus 12 when the
// eight-bit high-line bits are set.
constexpr std::array<std::array<uint32_t, 4>, 20> kBusConstants{{
    {0x3F688, 0, 0, 0},
    {0x3F4C1, 0, 0, 0},
    {0x3F21A, 0, 0, 0},
    {0x3F053, 0, 0, 0},
    {0x111000, 0x211001, 0x311002, 0x31003},
    {0x111001, 0x211000, 0x311003, 0x31002},
    {0x111002, 0x211003, 0x311000, 0x31001},
    {0x111003, 0x211002, 0x311001, 0x31000},
    {0x113001, 0x33013, 0, 0},
    {0x113008, 0x3301A, 0, 0},
    {0x113013, 0x33001, 0, 0},
    {0x11301A, 0x33008, 0, 0},
    {0x137088, 0x237047, 0x33703E, 0x171F5},
    {0x1370C1, 0x23700E, 0x337077, 0x171BC},
    {0x13701A, 0x2370D5, 0x3370AC, 0x17167},
    {0x137053, 0x23709C, 0x3370E5, 0x1712E},
    {0x112008, 0x212010, 0x312018, 0x32000},
    {0x112000, 0x212018, 0x312010, 0x32008},
    {0x112010, 0x212000, 0x312018, 0x32010},
    {0x112008, 0x212010, 0x312018, 0x32000},
}};

// These bits are set in the bus word for 8-bit output with EightBitOutMode. busConstantEntry adds
// its offset only when all of them are present.
constexpr uint32_t kEightBitHighLines = 0x320000;

uint32_t bit(int32_t value, int position) {
    return (static_cast<uint32_t>(value) >> position) & 1u;
}

// Nearest count of byte clocks for a target time; ties go to the lower count.
uint32_t quantise(float target, float byteClock) {
    const float ratio = target / byteClock;
    // A NaN, infinite, zero or negative ratio yields 0.
    if (!std::isfinite(ratio) || ratio <= 0.0f)
        return 0;
    const float n = std::trunc(ratio);
    // Example: target 66 ns with an 8 ns byte clock gives ratio 8.25 and n = 8. The distances are
    // 2 to 64 and 6 to 72, so the count is 8. Exactly halfway, >= keeps n.
    const float count =
        std::fabs(target - (n + 1.0f) * byteClock) >= std::fabs(target - n * byteClock) ? n : n + 1.0f;
    // Counts are capped at 255.
    return count > 255.0f ? 255u : static_cast<uint32_t>(count);
}

} // namespace

uint32_t recordSwap(const sTQXSettingInfo2& info) {
    // A negative ByteSwap counts as 0; other values keep bits 0-1, so 6 gives 2.
    return info.ByteSwap < 0 ? 0u : static_cast<uint32_t>(info.ByteSwap) & 3u;
}

// Layout: bit 0 SyncMode; bit 1 pixel polarity (non-MIPI, PixelPola 1 or 3); bits 2-3 bus mode;
// bit 4 always set; bits 7-10 pictureType; bits 11-15 clock width; bit 16 SyncMode2.
uint32_t makeModeFlags(const sTQXSettingInfo2& info, int kind, int32_t pictureType) {
    const bool mipi = isMipiKind(kind);
    uint32_t flags = bit(info.SyncMode, 0);
    if (!mipi && (info.PixelPola == 1 || info.PixelPola == 3))
        flags |= 1u << 1;
    uint32_t busMode = 0;
    // MIPI uses bus mode 3 only for picture types 12 and 13. For non-MIPI, kind 9 uses 0, type 5
    // uses 1 and all others 2.
    if (mipi)
        busMode = (pictureType == 12 || pictureType == 13) ? 3 : 0;
    else if (kind == 9)
        busMode = 0;
    else
        busMode = pictureType == 5 ? 1 : 2;
    flags |= busMode << 2;
    flags |= 1u << 4;
    flags |= (static_cast<uint32_t>(pictureType) & 15u) << 7;
    // 32 does not fit five bits and is written as 0. ClockSize 24 adds 24 << 11 = 0xC000.
    const uint32_t width = info.ClockSize == 32 ? 0u : static_cast<uint32_t>(info.ClockSize) & 31u;
    flags |= width << 11;
    flags |= bit(info.SyncMode2, 0) << 16;
    return flags;
}

uint32_t makeBusWord(const sTQXSettingInfo2& info, int kind, PictureFormat format) {
    const uint32_t swap = recordSwap(info);
    const uint32_t swapFlag = format.swapFlag != 0 ? 1u : 0u;
    const int32_t clockSize = info.ClockSize;
    if (isMipiKind(kind))
        return clockSize == 24 ? (swap << 8) | 3u : (swap ^ swapFlag ^ 1u) << 8;
    if (kind == 9)
        return clockSize >= 17 && clockSize <= 24 ? (swap << 8) | 3u : (swap ^ swapFlag) << 8;
    // Example: non-MIPI, ClockSize 8, swap 1, swapFlag 0 and pictureType 5 give 0x100. pictureType
    // 3 with EightBitOutMode gives 0x320101.
    if (clockSize <= 8)
        return ((swap ^ swapFlag) << 8) | (format.pictureType != 5 ? 1u : 0u) |
               (info.EightBitOutMode != 0 ? kEightBitHighLines : 0u);
    if (clockSize <= 16)
        return kind == 3 ? (((swap ^ swapFlag ^ 1u) << 8) | 2u) : (((swap ^ swapFlag) << 8) | 2u);
    if (clockSize <= 24)
        return (swap << 8) | 3u;
    return (swap ^ swapFlag) << 8;
}

sOutputParam3 makeOutputParam3(const sTQXSettingInfo2& info, int kind, PictureFormat format,
                               uint32_t outputFlags) {
    // Settings are copied as raw bit patterns, so a negative value keeps its two's-complement
    // bits.
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    sOutputParam3 p{};
    p.VSSP = u(info.VSSP);
    // VSSP and HSPR each fill two fields with the same value.
    p.VSSP2 = u(info.VSSP);
    p.VSPP = u(info.VSPP);
    p.HSSP = u(info.HSSP);
    p.HSIP = u(info.HSIP);
    p.HSPP = u(info.HSPP);
    p.HSPR = u(info.HSPR);
    p.HSPR2 = u(info.HSPR);
    p.DESP = u(info.DESP);
    p.DEIP = u(info.DEIP);
    p.DEPP = u(info.DEPP);
    p.DEPR = u(info.DEPR);
    p.syncInput = outputFlags & 1u;
    // The delay goes in the upper 16 bits and the margin in the lower 16; the margin must fit 16
    // bits not to overlap the delay.
    p.delayMargin = (u(info.DelayClock) << 16) | u(info.MerginClock);
    p.modeFlags = makeModeFlags(info, kind, format.pictureType);
    p.busWord = makeBusWord(info, kind, format);
    return p;
}

uint32_t mipiDataType(int32_t pixelFormat) {
    const auto v = static_cast<uint32_t>(pixelFormat);
    // With bit 0x100 set, the value carries its own data type in bits 0-5, so 0x12A gives 0x2A.
    // Otherwise the switch picks the code, with 0x1E for any format it does not list.
    if ((v & 0x100) != 0)
        return v & 0x3F;
    switch (pixelFormat) {
    case 1:
        return 0x24;
    case 2:
        return 0x2B;
    case 3:
        return 0x2C;
    case 4:
        return 0x2F;
    case 5:
        return 0x2D;
    case 6:
        return 0x2E;
    case 7:
    case 8:
        return 0x2A;
    default:
        return 0x1E;
    }
}

std::optional<std::array<uint32_t, 4>> busConstantEntry(uint32_t busWord) {
    // Example: bus word 0x102 gives 2 * 4 + 1 = 9. Without the high-line bits the largest row is
    // 15.
    std::size_t index = (busWord & 3u) * 4 + ((busWord >> 8) & 3u);
    if ((busWord & kEightBitHighLines) == kEightBitHighLines)
        index += 12;
    // With the high-line bits and width class 2 or 3 the row reaches 20-27, past the table, and
    // the result is empty.
    if (index >= kBusConstants.size())
        return std::nullopt;
    return kBusConstants[index];
}

DphyTables computeDphyTables(double dataRateMbps) {
    const auto rate = static_cast<float>(dataRateMbps);
    // Times are in nanoseconds for a rate in Mbps: at 1000 Mbps ui is 1 ns and a byte clock bc is
    // 8 ns.
    const float ui = 1000.0f / rate;
    const float bc = 8.0f * ui;
    const float t2 = 2.0f * bc;
    // a holds the data-lane targets and b the clock-lane targets. Entries 3, 6 and 7 of a and
    // entry 4 of b stay zero, and the loop skips them.
    std::array<float, 8> a{t2 + 50.0f,
                           (6.0f * ui + 85.0f + 4.0f * ui + 40.0f) / 2.0f,
                           10.0f * ui + 145.0f,
                           0.0f,
                           4.0f * ui + 60.0f + t2,
                           t2 + 100.0f,
                           0.0f,
                           0.0f};
    std::array<float, 8> b{t2 + 50.0f, 66.5f,      300.0f, 8.0f * ui + t2, 0.0f, 52.0f * ui + 60.0f + t2,
                           t2 + 60.0f, t2 + 100.0f};
    DphyTables tables;
    // Each entry's upper bits are fixed here; the loop ORs the byte-clock count into the low bits.
    tables.dataLane = {0x180, 0x100, 0x600, 0x800, 0, 0x1C0, 0, 0};
    tables.clockLane = {0x180, 0x100, 0x400, 0x600, 0x800, 0, 0x400, 0x1C0};
    for (std::size_t i = 0; i < 8; ++i) {
        if (i != 3 && i != 6 && i != 7) {
            const uint32_t count = quantise(a[i], bc);
            tables.dataLane[i] |= count;
            if (i == 1)
                a[2] = a[2] - static_cast<float>(count) * bc + t2;
        }
        if (i != 4) {
            const uint32_t count = quantise(b[i], bc);
            tables.clockLane[i] |= count;
            if (i == 1)
                b[2] = b[2] - static_cast<float>(count) * bc + t2;
        }
        // One is added to an odd entry so every entry ends even: 0x60D becomes 0x60E.
        tables.dataLane[i] += tables.dataLane[i] & 1u;
        tables.clockLane[i] += tables.clockLane[i] & 1u;
    }
    return tables;
}

} // namespace tqx::board
