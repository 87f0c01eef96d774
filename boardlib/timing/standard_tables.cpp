// The published mode tables: VESA DMT and the CTA-861 video formats.
#include "timing/standard_tables.h"

#include <array>

namespace tqx::timing {

namespace {

// Polarity shorthands for the tables below; each entry gives the horizontal polarity before the
// vertical.
constexpr bool P = true;  // positive sync
constexpr bool N = false; // negative sync

// Argument order follows the table columns, and DMT entries are never interlaced. The sizes add up
// to the totals: ID 0x04 has 640 + 16 + 96 + 48 = 800 clocks per line and 480 + 10 + 2 + 33 = 525
// lines, and 25175 kHz / (800 × 525) is 59.94 Hz, though its nominal rate is 60.
constexpr VideoTiming dmt(int id, int w, int hfp, int hs, int hbp, int h, int vfp, int vs, int vbp,
                          long long kHz, bool hPositive, bool vPositive, double rate) {
    // This is positional aggregate initialization, so the arguments must stay in VideoTiming's
    // member order; a reordered member of the same type would swap values without any compiler
    // error.
    return VideoTiming{TimingStandard::Dmt, id,        w,     hfp, hs, hbp, h, vfp, vs, vbp, kHz,
                       hPositive,           vPositive, false, rate};
}

// Takes the same columns as dmt, with interlaced defaulting to false; only VICs 5 and 20 pass
// true.
constexpr VideoTiming cta(int vic, int w, int hfp, int hs, int hbp, int h, int vfp, int vs, int vbp,
                          long long kHz, bool hPositive, bool vPositive, double rate,
                          bool interlaced = false) {
    // The VIC is stored where dmt stores the DMT ID, so that number only means something together
    // with the standard.
    return VideoTiming{TimingStandard::Cta, vic,       w,          hfp, hs, hbp, h, vfp, vs, vbp, kHz,
                       hPositive,           vPositive, interlaced, rate};
}

// VESA Display Monitor Timings: ID, active width, front porch, sync, back porch, active height, front
// porch, sync, back porch (lines), pixel clock (kHz), polarities, nominal rate. The "RB" entries are the
// CVT reduced-blanking timings the DMT list adopts.
constexpr std::array kDmt = {
    dmt(0x04, 640, 16, 96, 48, 480, 10, 2, 33, 25175, N, N, 60),
    dmt(0x05, 640, 24, 40, 128, 480, 9, 3, 28, 31500, N, N, 72),
    dmt(0x06, 640, 16, 64, 120, 480, 1, 3, 16, 31500, N, N, 75),
    dmt(0x07, 640, 56, 56, 80, 480, 1, 3, 25, 36000, N, N, 85),
    dmt(0x08, 800, 24, 72, 128, 600, 1, 2, 22, 36000, P, P, 56),
    dmt(0x09, 800, 40, 128, 88, 600, 1, 4, 23, 40000, P, P, 60),
    dmt(0x0A, 800, 56, 120, 64, 600, 37, 6, 23, 50000, P, P, 72),
    dmt(0x0B, 800, 16, 80, 160, 600, 1, 3, 21, 49500, P, P, 75),
    dmt(0x0C, 800, 32, 64, 152, 600, 1, 3, 27, 56250, P, P, 85),
    dmt(0x10, 1024, 24, 136, 160, 768, 3, 6, 29, 65000, N, N, 60),
    dmt(0x11, 1024, 24, 136, 144, 768, 3, 6, 29, 75000, N, N, 70),
    dmt(0x12, 1024, 16, 96, 176, 768, 1, 3, 28, 78750, P, P, 75),
    dmt(0x13, 1024, 48, 96, 208, 768, 1, 3, 36, 94500, P, P, 85),
    dmt(0x15, 1152, 64, 128, 256, 864, 1, 3, 32, 108000, P, P, 75),
    dmt(0x16, 1280, 48, 32, 80, 768, 3, 7, 12, 68250, P, N, 60), // RB
    dmt(0x17, 1280, 64, 128, 192, 768, 3, 7, 20, 79500, N, P, 60),
    dmt(0x1B, 1280, 48, 32, 80, 800, 3, 6, 14, 71000, P, N, 60), // RB
    dmt(0x1C, 1280, 72, 128, 200, 800, 3, 6, 22, 83500, N, P, 60),
    dmt(0x20, 1280, 96, 112, 312, 960, 1, 3, 36, 108000, P, P, 60),
    dmt(0x23, 1280, 48, 112, 248, 1024, 1, 3, 38, 108000, P, P, 60),
    dmt(0x24, 1280, 16, 144, 248, 1024, 1, 3, 38, 135000, P, P, 75),
    dmt(0x25, 1280, 64, 160, 224, 1024, 1, 3, 44, 157500, P, P, 85),
    dmt(0x27, 1360, 64, 112, 256, 768, 3, 6, 18, 85500, P, P, 60),
    dmt(0x29, 1400, 48, 32, 80, 1050, 3, 4, 23, 101000, P, N, 60), // RB
    dmt(0x2A, 1400, 88, 144, 232, 1050, 3, 4, 32, 121750, N, P, 60),
    dmt(0x2E, 1440, 48, 32, 80, 900, 3, 6, 17, 88750, P, N, 60), // RB
    dmt(0x2F, 1440, 80, 152, 232, 900, 3, 6, 25, 106500, N, P, 60),
    dmt(0x33, 1600, 64, 192, 304, 1200, 1, 3, 46, 162000, P, P, 60),
    dmt(0x39, 1680, 48, 32, 80, 1050, 3, 6, 21, 119000, P, N, 60), // RB
    dmt(0x3A, 1680, 104, 176, 280, 1050, 3, 6, 30, 146250, N, P, 60),
    dmt(0x44, 1920, 48, 32, 80, 1200, 3, 6, 26, 154000, P, N, 60), // RB
    dmt(0x45, 1920, 136, 200, 336, 1200, 3, 6, 36, 193250, N, P, 60),
    dmt(0x4C, 2560, 48, 32, 80, 1600, 3, 6, 37, 268500, P, N, 60), // RB
    dmt(0x4D, 2560, 192, 280, 472, 1600, 3, 6, 49, 348500, N, P, 60),
    dmt(0x51, 1366, 70, 143, 213, 768, 3, 3, 24, 85500, P, P, 60),
    dmt(0x52, 1920, 88, 44, 148, 1080, 4, 5, 36, 148500, P, P, 60),
    dmt(0x53, 1600, 24, 80, 96, 900, 1, 3, 96, 108000, P, P, 60),  // RB
    dmt(0x54, 2048, 26, 80, 96, 1152, 1, 3, 44, 162000, P, P, 60), // RB
    dmt(0x55, 1280, 110, 40, 220, 720, 5, 5, 20, 74250, P, P, 60),
    dmt(0x56, 1366, 14, 56, 64, 768, 1, 3, 28, 72000, P, P, 60),     // RB
    dmt(0x57, 4096, 8, 32, 40, 2160, 48, 8, 6, 556744, P, N, 60),    // RB v2
    dmt(0x58, 4096, 8, 32, 40, 2160, 48, 8, 6, 556188, P, N, 59.94), // RB v2
};

// CTA-861 video formats at their integer frame rates (the 1000/1001 variants share the VIC, with the
// clock divided by 1.001). Interlaced formats give the first field's vertical values.
constexpr std::array kCta = {
    cta(1, 640, 16, 96, 48, 480, 10, 2, 33, 25200, N, N, 60),
    cta(2, 720, 16, 62, 60, 480, 9, 6, 30, 27027, N, N, 60),
    cta(4, 1280, 110, 40, 220, 720, 5, 5, 20, 74250, P, P, 60),
    cta(5, 1920, 88, 44, 148, 1080, 2, 5, 15, 74250, P, P, 60, true),
    cta(16, 1920, 88, 44, 148, 1080, 4, 5, 36, 148500, P, P, 60),
    cta(17, 720, 12, 64, 68, 576, 5, 5, 39, 27000, N, N, 50),
    cta(19, 1280, 440, 40, 220, 720, 5, 5, 20, 74250, P, P, 50),
    cta(20, 1920, 528, 44, 148, 1080, 2, 5, 15, 74250, P, P, 50, true),
    cta(31, 1920, 528, 44, 148, 1080, 4, 5, 36, 148500, P, P, 50),
    cta(32, 1920, 638, 44, 148, 1080, 4, 5, 36, 74250, P, P, 24),
    cta(33, 1920, 528, 44, 148, 1080, 4, 5, 36, 74250, P, P, 25),
    cta(34, 1920, 88, 44, 148, 1080, 4, 5, 36, 74250, P, P, 30),
    cta(60, 1280, 1760, 40, 220, 720, 5, 5, 20, 59400, P, P, 24),
    cta(61, 1280, 2420, 40, 220, 720, 5, 5, 20, 74250, P, P, 25),
    cta(62, 1280, 1760, 40, 220, 720, 5, 5, 20, 74250, P, P, 30),
    cta(63, 1920, 88, 44, 148, 1080, 4, 5, 36, 297000, P, P, 120),
    cta(64, 1920, 528, 44, 148, 1080, 4, 5, 36, 297000, P, P, 100),
    cta(93, 3840, 1276, 88, 296, 2160, 8, 10, 72, 297000, P, P, 24),
    cta(94, 3840, 1056, 88, 296, 2160, 8, 10, 72, 297000, P, P, 25),
    cta(95, 3840, 176, 88, 296, 2160, 8, 10, 72, 297000, P, P, 30),
    cta(96, 3840, 1056, 88, 296, 2160, 8, 10, 72, 594000, P, P, 50),
    cta(97, 3840, 176, 88, 296, 2160, 8, 10, 72, 594000, P, P, 60),
    cta(98, 4096, 1020, 88, 296, 2160, 8, 10, 72, 297000, P, P, 24),
    cta(99, 4096, 968, 88, 128, 2160, 8, 10, 72, 297000, P, P, 25),
    cta(100, 4096, 88, 88, 128, 2160, 8, 10, 72, 297000, P, P, 30),
    cta(101, 4096, 968, 88, 128, 2160, 8, 10, 72, 594000, P, P, 50),
    cta(102, 4096, 88, 88, 128, 2160, 8, 10, 72, 594000, P, P, 60),
};

} // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole program.
// Lookups scan this table before the CTA one, so for sizes in both, such as 640x480, 1280x720 and
// 1920x1080 at 60, the DMT entry is found when no standard is named; for 640x480 that means 25175
// kHz, not 25200. Entries 0x57 and 0x58 are each found by their own rate, since 60 and 59.94 are
// further apart than the 0.01 Hz tolerance.
std::span<const VideoTiming> dmtTimings() {
    return kDmt;
}

std::span<const VideoTiming> ctaTimings() {
    return kCta;
}

} // namespace tqx::timing
