// tqx timing new|modes: timing files from the standard timing library, and its list of modes.
#include "achieved_output.h"
#include "commands.h"
#include "json_output.h"

#include "timing/clock_model.h"
#include "timing/clock_search.h"
#include "timing/clock_table.h"
#include "timing/number_text.h"
#include "timing/standard_record.h"
#include "timing/standard_timings.h"
#include "timing/timing_file.h"
#include "tqx/platform/file_locations.h"
#include "tqx/platform/profile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tqx::tool {

namespace {

using timing::ClockTable;
using timing::TimingStandard;
using timing::VideoTiming;

// Section of the timing file that addClockIfMissing writes each added clock entry and its _VAL
// register list under.
constexpr std::string_view kSection = "TQXGenerator";

// Turns the --standard text into a filter. Empty text gives nullopt, so no single standard is
// chosen. A name the timing library does not know ends the command with CommandError; it never
// falls back to all standards.
std::optional<TimingStandard> standardOption(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    const auto standard = timing::timingStandardFromName(name);
    if (!standard)
        throw CommandError{"unknown standard '" + name + "' (dmt, cta, cvt, cvt-rb or cvt-rb2)"};
    return standard;
}

// Converts kHz to MHz with up to ten significant digits, and %g drops trailing zeros: 148500 kHz
// prints as "148.5".
std::string clockText(long long kHz) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", static_cast<double>(kHz) / 1000.0);
    return buffer;
}

// "DMT 0x52", "CTA-861 VIC 16", "CVT-RB".
std::string sourceText(const VideoTiming& t) {
    // The title alone is the result for standards other than DMT and CTA, because code stays the
    // empty string.
    std::string text(timing::timingStandardTitle(t.standard));
    char code[32] = "";
    // DMT codes are printed as two hex digits, so code 82 gives " 0x52". CTA codes are printed as
    // a decimal VIC number.
    if (t.standard == TimingStandard::Dmt)
        std::snprintf(code, sizeof code, " 0x%02X", static_cast<unsigned>(t.code));
    else if (t.standard == TimingStandard::Cta)
        std::snprintf(code, sizeof code, " VIC %d", t.code);
    return text + code;
}

// --- modes ---------------------------------------------------------------------------------------------

void listModes(const std::string& standardName, bool json) {
    // An unknown --standard throws here, before any line of output is printed.
    const auto list = timing::standardTimings(standardOption(standardName));
    if (json) {
        Json modes = Json::array();
        for (const VideoTiming& t : list) {
            Json m;
            m["mode"] = timing::modeName(t);
            m["standard"] = timing::timingStandardName(t.standard);
            m["code"] = t.code;
            // JSON carries the clock as a double in MHz. The text table formats pixelClockKHz
            // through clockText instead.
            m["pixelClockMHz"] = t.pixelClockMHz();
            m["horizontal"] = {{"active", t.hActive}, {"frontPorch", t.hFrontPorch},
                               {"sync", t.hSync},     {"backPorch", t.hBackPorch},
                               {"total", t.hTotal()}, {"syncPositive", t.hSyncPositive}};
            m["vertical"] = {{"active", t.vActive}, {"frontPorch", t.vFrontPorch},
                             {"sync", t.vSync},     {"backPorch", t.vBackPorch},
                             {"total", t.vTotal()}, {"syncPositive", t.vSyncPositive}};
            m["interlaced"] = t.interlaced;
            m["frameRate"] = t.frameRate();
            modes.push_back(std::move(m));
        }
        printJson(modes);
        return;
    }
    std::string out;
    char line[200];
    // The header uses the same column widths as the row format below, with the clock column
    // right-aligned in 11 characters.
    std::snprintf(line, sizeof line, "%-18s %-16s %11s  %-22s %-22s %s\n", "mode", "standard", "clock MHz",
                  "H active fp sync bp", "V active fp sync bp", "frame rate");
    out += line;
    for (const VideoTiming& t : list) {
        // Each side reads "active fp sync± bp", where the sign after the sync width gives its
        // polarity, as in "1920 88 44+ 148".
        const std::string h = std::to_string(t.hActive) + " " + std::to_string(t.hFrontPorch) + " " +
                              std::to_string(t.hSync) + (t.hSyncPositive ? "+ " : "- ") +
                              std::to_string(t.hBackPorch);
        const std::string v = std::to_string(t.vActive) + " " + std::to_string(t.vFrontPorch) + " " +
                              std::to_string(t.vSync) + (t.vSyncPositive ? "+ " : "- ") +
                              std::to_string(t.vBackPorch);
        // For interlaced modes the printed rate is doubled and marked "(fields)", so a frameRate
        // of 30 shows "60 Hz (fields)". The JSON output keeps frameRate undoubled.
        std::snprintf(line, sizeof line, "%-18s %-16s %11s  %-22s %-22s %.6g Hz%s\n",
                      timing::modeName(t).c_str(), sourceText(t).c_str(), clockText(t.pixelClockKHz).c_str(),
                      h.c_str(), v.c_str(), t.interlaced ? 2 * t.frameRate() : t.frameRate(),
                      t.interlaced ? " (fields)" : "");
        out += line;
    }
    std::fputs(out.c_str(), stdout);
}

// --- new -----------------------------------------------------------------------------------------------

// The MIPI lane rate a board with the record's lane count and pixel format needs for the pixel clock:
// the slowest "TXCLK" entry that carries it. nullopt when none does.
std::optional<double> laneRateFor(const platform::Profile& profile, const sTQXSettingInfo2& info) {
    // MIPILaneCount is stored zero-based, so a value of 3 means four lanes.
    const int lanes = info.MIPILaneCount + 1;
    // Bits per pixel of the one-pixel-per-clock formats the timing is written for.
    const int bitsPerPixel = info.MIPIPixelFormat == 4 ? 20 : info.MIPIPixelFormat == 8 ? 8 : 24;
    // Bits needed per lane. For example, SysClock 148.5 in RGB888 (24 bits) on four lanes needs
    // 148.5×24/4 = 891, in the units of SysClock.
    const double needed = info.SysClock * bitsPerPixel / lanes;
    std::optional<double> best;
    // The table ends at its first zero entry, so any entry after a gap is never considered.
    for (int i = 0; i < timing::kMaxClockTableEntries; ++i) {
        const double rate = timing::clockTableEntry(&profile, ClockTable::Txclk, i);
        if (rate == 0.0)
            break;
        // Keeps the smallest rate that is at least the needed rate, whatever order the table lists
        // them in.
        if (rate >= needed && (!best || rate < *best))
            best = rate;
    }
    return best;
}

// Adds the pixel clock to the table when the table lacks it, with the register values the shipped
// tables' search gives (or the nearest setting when no setting makes it exactly).
void addClockIfMissing(platform::Profile& profile, ClockTable table, long long clockKHz) {
    // Clock tables hold MHz, so the kHz count is converted before the lookup.
    const double clock = static_cast<double>(clockKHz) / 1000.0;
    // A zero result is taken as "the table already carries this clock", and the profile is left
    // unchanged.
    if (timing::lookupClockRegisters(&profile, table, clock, nullptr) == 0)
        return;
    const std::string name(timing::clockTableName(table));
    // The new entry goes into the first empty slot. The table counts as full only when all
    // kMaxClockTableEntries slots are non-zero.
    int index = 0;
    while (index < timing::kMaxClockTableEntries && timing::clockTableEntry(&profile, table, index) != 0.0)
        ++index;
    if (index >= timing::kMaxClockTableEntries) {
        std::fprintf(stderr, "warning: the %s table is full; %s MHz is not added\n", name.c_str(),
                     clockText(clockKHz).c_str());
        return;
    }
    // nullopt means the synthesiser has no setting at all for this clock. Otherwise the nearest
    // setting is used, even when it is not exact.
    const auto setting = timing::findNearestSetting(table, clockKHz);
    if (!setting) {
        std::fprintf(stderr, "warning: the %s synthesiser cannot make %s MHz; the clock is not added\n",
                     name.c_str(), clockText(clockKHz).c_str());
        return;
    }
    const auto& p = *setting;
    // The key is the table name followed by the slot index. The same key with "_VAL" holds the
    // five synthesiser values, comma-separated.
    const std::string key = name + std::to_string(index);
    profile.set(kSection, key, timing::formatReal(clock));
    profile.set(kSection, key + "_VAL",
                std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
                    std::to_string(p[3]) + "," + std::to_string(p[4]));
    // Exactness only changes the message; the nearest values are written in both cases.
    const bool exact = timing::findExactSetting(table, clockKHz).has_value();
    std::fprintf(stderr, "added %s=%s with the synthesiser values %d,%d,%d,%d,%d%s\n", key.c_str(),
                 timing::formatReal(clock).c_str(), p[0], p[1], p[2], p[3], p[4],
                 exact ? "" : " (no setting makes the clock exactly; these come nearest)");
}

// Filled by the CLI11 options of "timing new" and read once, by newTiming, in the subcommand's
// callback.
struct NewOptions {
    std::string file;
    std::string mode;
    std::string standard;
    bool interlaced = false;
    bool force = false;
};

void newTiming(const NewOptions& options) {
    // nullopt means the text did not parse as a mode.
    auto request = timing::parseModeText(options.mode);
    if (!request)
        throw CommandError{"'" + options.mode + "' is not a mode such as 1920x1080@60"};
    // --interlaced can only add interlacing; a mode text that already asks for it stays
    // interlaced.
    request->interlaced = request->interlaced || options.interlaced;
    // The lookup returns either a VideoTiming or a TimingLookupError, whose message becomes the
    // command's error.
    const auto found = timing::findStandardTiming(*request, standardOption(options.standard));
    if (const auto* error = std::get_if<timing::TimingLookupError>(&found))
        throw CommandError{error->message};
    const VideoTiming& t = std::get<VideoTiming>(found);
    // The check comes after the lookup, so the message can name the standard mode that matched.
    if (t.interlaced)
        throw CommandError{timing::modeName(t) + " (" + sourceText(t) +
                           ") is interlaced; the board outputs progressive frames only, so no timing file "
                           "can describe it"};

    // exists reports its errors through ec instead of throwing. A path whose existence cannot be
    // checked is treated as absent.
    std::error_code ec;
    if (std::filesystem::exists(options.file, ec) && !options.force)
        throw CommandError{"'" + options.file + "' exists; --force replaces it"};
    // The shipped default brings the clock tables and every key the timing does not set.
    const std::filesystem::path base = platform::fileLocations().defaultTimingFile;
    // ec is reused here, so the check below reflects only the load.
    platform::Profile profile = platform::Profile::load(base, ec);
    if (ec)
        throw CommandError{"cannot read the default timing file '" + base.string() + "': " + ec.message()};

    // info starts zeroed and is then filled from the default file's keys. Every field the timing
    // does not set therefore keeps the default file's value.
    sTQXSettingInfo2 info{};
    timing::readTimingKeys(profile, info);
    // The timing counts one pixel per clock; MIPI formats that pack two pixels into a clock would halve
    // the picture, so those become RGB888.
    if (info.MIPIPixelFormat != 1 && info.MIPIPixelFormat != 4 && info.MIPIPixelFormat != 8)
        info.MIPIPixelFormat = 1;
    // laneRateFor runs after this and after the pixel-format change, so the rate it needs comes
    // from the info those steps leave.
    timing::applyVideoTiming(t, info);
    // When no TXCLK rate is high enough, MIPIDataRate keeps the default file's value and only a
    // warning is printed.
    if (const auto rate = laneRateFor(profile, info))
        info.MIPIDataRate = *rate;
    else
        std::fprintf(stderr,
                     "warning: no MIPI lane rate of the TXCLK table carries %s MHz on %d lanes; "
                     "MIPIDataRate stays %s\n",
                     clockText(t.pixelClockKHz).c_str(), info.MIPILaneCount + 1,
                     timing::formatReal(info.MIPIDataRate).c_str());
    // All changes up to the save, including the added clocks, stay in the in-memory profile. The
    // default file on disk is never written.
    timing::writeTimingKeys(info, profile);
    // The pixel clock is checked and added separately in the Vclk and the Vclkm tables.
    addClockIfMissing(profile, ClockTable::Vclk, t.pixelClockKHz);
    addClockIfMissing(profile, ClockTable::Vclkm, t.pixelClockKHz);
    if (const std::error_code saved = profile.save(options.file))
        throw CommandError{"cannot write timing file '" + options.file + "': " + saved.message()};

    std::printf("%s: %s (%s), %s MHz, %d x %d total, %.6g Hz\n", options.file.c_str(),
                timing::modeName(t).c_str(), sourceText(t).c_str(), clockText(t.pixelClockKHz).c_str(),
                t.hTotal(), t.vTotal(), t.frameRate());
    // The achieved-clock text is read from the profile after the clocks were added. stdout is
    // flushed first, so it appears before any warning on stderr.
    std::fputs(achievedClockText(&profile, info).c_str(), stdout);
    std::fflush(stdout);
    warnAboutAchievedClock(&profile, info);
}

} // namespace

void addStandardTimingCommands(CLI::App& app) {
    // Needs the "timing" subcommand that addTimingCommands registers, which is why that must be
    // called first.
    CLI::App* timingCommand = app.get_subcommand("timing");

    // CLI11 writes option values through references into this object. The shared_ptr captured by
    // the callback keeps it alive as long as the App.
    auto newOptions = std::make_shared<NewOptions>();
    CLI::App* create = timingCommand->add_subcommand(
        "new", "Write a timing file for a standard mode (DMT, CTA-861 or CVT), starting from the default "
               "timing file; adds the pixel clock to the clock tables when they lack it");
    create->add_option("FILE", newOptions->file, "Timing file (.tqx) to write")->required();
    create->add_option("--mode", newOptions->mode, "WIDTHxHEIGHT@RATE, e.g. 1920x1080@60")->required();
    create->add_option("--standard", newOptions->standard,
                       "dmt, cta, cvt, cvt-rb or cvt-rb2; default: DMT, then CTA-861, then CVT");
    create->add_flag("--interlaced", newOptions->interlaced,
                     "An interlaced mode (refused: the board is progressive)");
    create->add_flag("--force", newOptions->force, "Replace FILE when it exists");
    // The callback runs during app.parse, so a CommandError from newTiming reaches run's handler.
    create->callback([newOptions] { newTiming(*newOptions); });

    struct ModesOptions {
        std::string standard;
        bool json = false;
    };
    auto modesOptions = std::make_shared<ModesOptions>();
    CLI::App* modes = timingCommand->add_subcommand(
        "modes", "List the standard modes (the CVT formulas: their timing of the table sizes at 60 Hz)");
    modes->add_option("--standard", modesOptions->standard,
                      "dmt, cta, cvt, cvt-rb or cvt-rb2; default: dmt and cta");
    modes->add_flag("--json", modesOptions->json, "Machine-readable output");
    modes->callback([modesOptions] { listModes(modesOptions->standard, modesOptions->json); });
}

} // namespace tqx::tool
