// The standard timing library: the DMT and CTA-861 tables, the CVT formulas and finding a mode.
#include "timing/cvt.h"
#include "timing/standard_tables.h"
#include "timing/standard_timings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

namespace {

using tqx::timing::CvtError;
using tqx::timing::cvtTiming;
using tqx::timing::TimingStandard;
using tqx::timing::VideoTiming;

// A timing as an X modeline: clock (kHz), the four horizontal and four vertical edges, polarities.
struct Modeline {
    long long kHz;
    std::array<int, 8> edges;
    bool hPositive;
    bool vPositive;
    bool operator==(const Modeline&) const = default;
};

Modeline modeline(const VideoTiming& t) {
    const int hs = t.hActive + t.hFrontPorch;
    const int vs = t.vActive + t.vFrontPorch;
    return {t.pixelClockKHz,
            {t.hActive, hs, hs + t.hSync, t.hTotal(), t.vActive, vs, vs + t.vSync, t.vTotal()},
            t.hSyncPositive,
            t.vSyncPositive};
}

std::ostream& operator<<(std::ostream& out, const Modeline& m) {
    out << m.kHz << " kHz";
    for (const int e : m.edges)
        out << ' ' << e;
    return out << (m.hPositive ? " +h" : " -h") << (m.vPositive ? " +v" : " -v");
}

VideoTiming cvtOrFail(int w, int h, double rate, TimingStandard standard) {
    auto result = cvtTiming(w, h, rate, standard);
    if (const auto* error = std::get_if<CvtError>(&result))
        ADD_FAILURE() << w << "x" << h << "@" << rate << ": " << error->message;
    return std::holds_alternative<VideoTiming>(result) ? std::get<VideoTiming>(result) : VideoTiming{};
}

struct CvtCase {
    int w, h;
    double rate;
    bool reduced;
    Modeline expected;
};

// Modelines as the `cvt` tool (xcvt 0.1.2) prints them for `cvt W H R` and `cvt -r W H R`. Among them
// the places where the tool departs from VESA's spreadsheet: the one-cell-shorter HSYNC (640x480,
// 1280x1024, 1440x900), the reduced-blanking clock from the line period (1280x720, 3840x2160), VSYNC 10
// for 1280x768, the 3-line minimum VSYNC + back porch (320x200@24), the width rounded up to whole cells
// (1366) and 1360x768 made 1366 wide.
constexpr bool P = true;
constexpr bool N = false;
const CvtCase kCvtCases[] = {
    {640, 480, 60, false, {23750, {640, 664, 720, 800, 480, 483, 487, 500}, N, P}},
    {800, 600, 75, false, {49000, {800, 840, 920, 1040, 600, 603, 607, 629}, N, P}},
    {1024, 768, 60, false, {63500, {1024, 1072, 1176, 1328, 768, 771, 775, 798}, N, P}},
    {1280, 720, 60, false, {74500, {1280, 1344, 1472, 1664, 720, 723, 728, 748}, N, P}},
    {1280, 1024, 60, false, {109000, {1280, 1368, 1496, 1712, 1024, 1027, 1034, 1063}, N, P}},
    {1440, 900, 60, false, {106500, {1440, 1528, 1672, 1904, 900, 903, 909, 934}, N, P}},
    {1920, 1080, 60, false, {173000, {1920, 2048, 2248, 2576, 1080, 1083, 1088, 1120}, N, P}},
    {1920, 1080, 50, false, {141500, {1920, 2032, 2232, 2544, 1080, 1083, 1088, 1114}, N, P}},
    {1920, 1080, 59.94, false, {172750, {1920, 2048, 2248, 2576, 1080, 1083, 1088, 1120}, N, P}},
    {2560, 1440, 60, false, {312250, {2560, 2752, 3024, 3488, 1440, 1443, 1448, 1493}, N, P}},
    {3840, 2160, 30, false, {338750, {3840, 4080, 4488, 5136, 2160, 2163, 2168, 2200}, N, P}},
    {1600, 1200, 85, false, {235000, {1600, 1728, 1896, 2192, 1200, 1203, 1207, 1262}, N, P}},
    {320, 200, 24, false, {1750, {320, 336, 360, 400, 200, 203, 209, 212}, N, P}},
    {1366, 768, 60, false, {85250, {1368, 1440, 1576, 1784, 768, 771, 781, 798}, N, P}},
    {1360, 768, 60, false, {84750, {1366, 1431, 1567, 1776, 768, 771, 781, 798}, N, P}},
    {1024, 768, 60, true, {56000, {1024, 1072, 1104, 1184, 768, 771, 775, 790}, P, N}},
    {1280, 720, 60, true, {63750, {1280, 1328, 1360, 1440, 720, 723, 728, 741}, P, N}},
    {1280, 768, 60, true, {68000, {1280, 1328, 1360, 1440, 768, 771, 781, 790}, P, N}},
    {1920, 1080, 60, true, {138500, {1920, 1968, 2000, 2080, 1080, 1083, 1088, 1111}, P, N}},
    {1920, 1200, 120, true, {317000, {1920, 1968, 2000, 2080, 1200, 1203, 1209, 1271}, P, N}},
    {2560, 1440, 60, true, {241500, {2560, 2608, 2640, 2720, 1440, 1443, 1448, 1481}, P, N}},
    {3840, 2160, 60, true, {533000, {3840, 3888, 3920, 4000, 2160, 2163, 2168, 2222}, P, N}},
    {1360, 768, 60, true, {72000, {1366, 1407, 1439, 1520, 768, 771, 781, 790}, P, N}},
};

TEST(Cvt, GivesTheModelinesOfTheCvtTool) {
    for (const CvtCase& c : kCvtCases) {
        const auto standard = c.reduced ? TimingStandard::CvtRb : TimingStandard::Cvt;
        EXPECT_EQ(modeline(cvtOrFail(c.w, c.h, c.rate, standard)), c.expected)
            << c.w << "x" << c.h << "@" << c.rate << (c.reduced ? " reduced" : "");
    }
}

// Runs `cvt` when it is installed and returns its modeline, or nullopt when it has none for the mode.
std::optional<Modeline> liveCvt(int w, int h, double rate, bool reduced) {
    char command[128];
    std::snprintf(command, sizeof command, "cvt %s%d %d %g 2>/dev/null", reduced ? "-r " : "", w, h, rate);
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
    if (!pipe)
        return std::nullopt;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
        output += buffer;
    const auto at = output.find("Modeline");
    if (at == std::string::npos)
        return std::nullopt;
    std::istringstream line(output.substr(at));
    std::string word;
    std::string name;
    std::string hPolarity;
    std::string vPolarity;
    double mhz = 0;
    Modeline m{};
    line >> word >> name >> mhz;
    for (int& e : m.edges)
        line >> e;
    line >> hPolarity >> vPolarity;
    m.kHz = std::llround(mhz * 1000);
    m.hPositive = hPolarity == "+hsync";
    m.vPositive = vPolarity == "+vsync";
    return m;
}

TEST(Cvt, AgreesExactlyWithTheInstalledCvtTool) {
    if (std::system("command -v cvt >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cvt (Debian package xcvt) is not installed; the table above still checks its values";
    // Widths that are not whole cells (1366, 1921, 3441) and the sizes the tool widens to 1366 are
    // included; so are rates that are not multiples of 60, which the tool refuses with reduced blanking.
    const std::pair<int, int> sizes[] = {{320, 200},   {640, 480},   {720, 576},   {800, 600},   {1024, 600},
                                         {1152, 864},  {1280, 768},  {1280, 800},  {1353, 768},  {1360, 768},
                                         {1366, 768},  {1400, 1050}, {1440, 900},  {1680, 1050}, {1921, 1080},
                                         {1920, 1200}, {2048, 1152}, {2560, 1080}, {3441, 1440}, {4096, 2160},
                                         {5120, 2880}, {7680, 4320}};
    const double rates[] = {24, 30, 50, 59.94, 60, 75, 85, 119.88, 120, 144, 180, 240};
    int compared = 0;
    for (const auto& [w, h] : sizes) {
        for (const double rate : rates) {
            for (const bool reduced : {false, true}) {
                const auto expected = liveCvt(w, h, rate, reduced);
                const auto ours =
                    cvtTiming(w, h, rate, reduced ? TimingStandard::CvtRb : TimingStandard::Cvt);
                const std::string mode = std::to_string(w) + "x" + std::to_string(h) + "@" +
                                         std::to_string(rate) + (reduced ? " reduced" : "");
                if (!expected) {
                    EXPECT_TRUE(std::holds_alternative<CvtError>(ours)) << mode << ": the tool refuses it";
                    continue;
                }
                ++compared;
                ASSERT_TRUE(std::holds_alternative<VideoTiming>(ours)) << mode << ": the tool makes it";
                EXPECT_EQ(modeline(std::get<VideoTiming>(ours)), *expected) << mode;
            }
        }
    }
    EXPECT_GT(compared, 300);
}

TEST(Cvt, ReducedBlankingV2FollowsTheCvt2Formula) {
    // Fixed 80-pixel blanking (8 front porch, 32 sync, 40 back porch), VSYNC 8 and back porch 6 lines,
    // the clock in 1 kHz steps from the requested rate: 1920x1080@60 is the published 133.320 MHz, and
    // 4096x2160@60 the DMT's adopted RB2 entry (ID 0x57).
    EXPECT_EQ(modeline(cvtOrFail(1920, 1080, 60, TimingStandard::CvtRb2)),
              (Modeline{133320, {1920, 1928, 1960, 2000, 1080, 1097, 1105, 1111}, P, N}));
    const VideoTiming dmt4k = tqx::timing::dmtTimings()[tqx::timing::dmtTimings().size() - 2];
    ASSERT_EQ(dmt4k.code, 0x57);
    EXPECT_EQ(modeline(cvtOrFail(4096, 2160, 60, TimingStandard::CvtRb2)), modeline(dmt4k));
    // Any width, any rate: 1366 is kept, 50 Hz is allowed.
    const VideoTiming odd = cvtOrFail(1366, 768, 50, TimingStandard::CvtRb2);
    EXPECT_EQ(odd.hActive, 1366);
    EXPECT_NEAR(odd.frameRate(), 50.0, 0.001);
}

TEST(Cvt, RefusesModesTheFormulasDoNotDefine) {
    const struct {
        int w, h;
        double rate;
        TimingStandard standard;
    } refused[] = {
        {1920, 1080, 50, TimingStandard::CvtRb},    // v1 only at multiples of 60 Hz
        {1920, 1080, 59.94, TimingStandard::CvtRb}, // (as the tool refuses them)
        {0, 1080, 60, TimingStandard::Cvt},         // no size
        {1920, 1080, 0, TimingStandard::CvtRb2},    // no rate
        {1920, 1080, 2000, TimingStandard::CvtRb2}, // beyond the formula's blanking
        {1920, 1080, 60, TimingStandard::Dmt},      // not a formula
        {65535, 65535, 1, TimingStandard::CvtRb2},  // a frame beyond the 32-bit timing registers
        {8, 11038, 60, TimingStandard::Cvt},        // no horizontal blanking left
        {1920, 65535, 60, TimingStandard::CvtRb},   // totals beyond the tool's 16-bit fields
        {65535, 1080, 60, TimingStandard::Cvt},     // (the width rounds up to 65536)
    };
    for (const auto& r : refused)
        EXPECT_TRUE(std::holds_alternative<CvtError>(cvtTiming(r.w, r.h, r.rate, r.standard)))
            << r.w << "x" << r.h << "@" << r.rate;
}

// Clock and totals of published entries, checked against the tables.
TEST(StandardTables, HoldThePublishedClocksAndTotals) {
    const struct {
        TimingStandard standard;
        int code;
        long long kHz;
        int hTotal, vTotal;
        bool hPositive, vPositive;
    } published[] = {
        {TimingStandard::Dmt, 0x04, 25175, 800, 525, N, N},
        {TimingStandard::Dmt, 0x09, 40000, 1056, 628, P, P},
        {TimingStandard::Dmt, 0x10, 65000, 1344, 806, N, N},
        {TimingStandard::Dmt, 0x23, 108000, 1688, 1066, P, P},
        {TimingStandard::Dmt, 0x33, 162000, 2160, 1250, P, P},
        {TimingStandard::Dmt, 0x44, 154000, 2080, 1235, P, N},
        {TimingStandard::Dmt, 0x51, 85500, 1792, 798, P, P},
        {TimingStandard::Dmt, 0x52, 148500, 2200, 1125, P, P},
        {TimingStandard::Cta, 4, 74250, 1650, 750, P, P},
        {TimingStandard::Cta, 5, 74250, 2200, 1125, P, P},
        {TimingStandard::Cta, 17, 27000, 864, 625, N, N},
        {TimingStandard::Cta, 20, 74250, 2640, 1125, P, P},
        {TimingStandard::Cta, 32, 74250, 2750, 1125, P, P},
        {TimingStandard::Cta, 97, 594000, 4400, 2250, P, P},
        {TimingStandard::Cta, 99, 297000, 5280, 2250, P, P},
    };
    for (const auto& e : published) {
        const auto table =
            e.standard == TimingStandard::Dmt ? tqx::timing::dmtTimings() : tqx::timing::ctaTimings();
        const auto it =
            std::find_if(table.begin(), table.end(), [&](const VideoTiming& t) { return t.code == e.code; });
        ASSERT_NE(it, table.end()) << e.code;
        EXPECT_EQ(it->pixelClockKHz, e.kHz) << e.code;
        EXPECT_EQ(it->hTotal(), e.hTotal) << e.code;
        EXPECT_EQ(it->vTotal(), e.vTotal) << e.code;
        EXPECT_EQ(it->hSyncPositive, e.hPositive) << e.code;
        EXPECT_EQ(it->vSyncPositive, e.vPositive) << e.code;
    }
}

TEST(StandardTables, EveryEntryRunsAtItsNominalRate) {
    // A typo in any porch or sync width moves the rate away from the one the mode is named after.
    for (const auto table : {tqx::timing::dmtTimings(), tqx::timing::ctaTimings()}) {
        for (const VideoTiming& t : table) {
            // Interlaced modes are named after their field rate.
            const double namedRate = t.interlaced ? 2 * t.frameRate() : t.frameRate();
            EXPECT_NEAR(namedRate, t.nominalRate, t.nominalRate * 0.015) // old DMT modes: 72.809 Hz for "72"
                << tqx::timing::modeName(t) << " code " << t.code;
        }
    }
}

TEST(StandardTables, DmtEntriesMadeByCvtAgainstTheCvtTool) {
    // DMT adopted these from CVT. The tool's computation gives most of them back; where it departs from
    // VESA's spreadsheet the published entry keeps VESA's values, and the lookup without a standard
    // still finds a published entry first.
    const struct {
        int code;
        TimingStandard standard;
        bool toolAgrees;
    } adopted[] = {{0x16, TimingStandard::CvtRb, false}, // clock 68.25 MHz and VSYNC 7; the tool 68.00 and 10
                   {0x17, TimingStandard::Cvt, false},   // VSYNC 7; the tool 10
                   {0x1B, TimingStandard::CvtRb, true},  {0x1C, TimingStandard::Cvt, true},
                   {0x29, TimingStandard::CvtRb, true},  {0x2E, TimingStandard::CvtRb, true},
                   {0x2F, TimingStandard::Cvt, false}, // HSYNC 152; the tool 144
                   {0x39, TimingStandard::CvtRb, true},  {0x3A, TimingStandard::Cvt, true},
                   {0x44, TimingStandard::CvtRb, true},  {0x45, TimingStandard::Cvt, true},
                   {0x4C, TimingStandard::CvtRb, true}};
    for (const auto& a : adopted) {
        const auto table = tqx::timing::dmtTimings();
        const auto it =
            std::find_if(table.begin(), table.end(), [&](const VideoTiming& t) { return t.code == a.code; });
        ASSERT_NE(it, table.end());
        const VideoTiming formula = cvtOrFail(it->hActive, it->vActive, 60, a.standard);
        EXPECT_EQ(modeline(formula) == modeline(*it), a.toolAgrees) << a.code;
        const auto found = tqx::timing::findStandardTiming({it->hActive, it->vActive, 60.0, false}, {});
        EXPECT_EQ(std::get<VideoTiming>(found).standard, TimingStandard::Dmt) << a.code;
    }
}

TEST(StandardTimings, FindsAModeInTheStandardAskedForOrTheFirstThatHasIt) {
    using tqx::timing::findStandardTiming;
    using tqx::timing::parseModeText;
    const auto find = [](std::string_view text, std::optional<TimingStandard> standard) {
        const auto request = parseModeText(text);
        EXPECT_TRUE(request) << text;
        return findStandardTiming(request.value_or(tqx::timing::ModeRequest{}), standard);
    };
    // No standard: DMT, then CTA-861, then CVT.
    EXPECT_EQ(std::get<VideoTiming>(find("1920x1080@60", std::nullopt)).standard, TimingStandard::Dmt);
    EXPECT_EQ(std::get<VideoTiming>(find("1920x1080@50", std::nullopt)).code, 31);
    EXPECT_EQ(std::get<VideoTiming>(find("1920x1080i@50", std::nullopt)).code, 20);
    EXPECT_EQ(std::get<VideoTiming>(find("2560x1440@60", std::nullopt)).standard, TimingStandard::Cvt);
    EXPECT_EQ(std::get<VideoTiming>(find("1920x1080@60", TimingStandard::Cta)).code, 16);
    EXPECT_EQ(std::get<VideoTiming>(find("4096x2160@59.94", TimingStandard::Dmt)).code, 0x58);
    EXPECT_EQ(std::get<VideoTiming>(find("1920x1080", TimingStandard::CvtRb)).pixelClockKHz, 138500);
    // Not in the table asked for; interlaced only from the tables.
    EXPECT_TRUE(
        std::holds_alternative<tqx::timing::TimingLookupError>(find("2560x1440@60", TimingStandard::Dmt)));
    EXPECT_TRUE(
        std::holds_alternative<tqx::timing::TimingLookupError>(find("1920x1080i@60", TimingStandard::Cvt)));
    for (const char* bad :
         {"1920", "1920x", "x1080", "1920x1080@", "1920x1080@fast", "-1x5@60", "1920x1080@0"})
        EXPECT_FALSE(parseModeText(bad)) << bad;
}

} // namespace
