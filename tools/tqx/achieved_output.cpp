// The requested and achieved pixel clock of a timing as tqx prints it (text lines, JSON, warnings).
#include "achieved_output.h"

#include "timing/achieved_clock.h"
#include "timing/clock_table.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace tqx::tool {

namespace {

// Pairs a pixel-clock table with the board label printed beside its results.
struct TableUse {
    timing::ClockTable table;
    std::string_view boards; // who programs from the table
};
// Each output function walks this array in order, so text lines, JSON keys and warnings all list
// the Vclk table first and the Vclkm table second.
constexpr std::array kPixelTables = {TableUse{timing::ClockTable::Vclk, "TQX-03"},
                                     TableUse{timing::ClockTable::Vclkm, "other boards"}};

// Formats with the given printf format, by default up to ten significant digits; NaN and infinity
// become "none", so 148.5 gives "148.5" and NaN gives "none".
std::string number(double value, const char* format = "%.10g") {
    if (!std::isfinite(value))
        return "none";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Numbers JSON cannot carry are null.
Json jsonNumber(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// Joins the five synthesiser values with commas, so {1,2,3,4,5} gives "1,2,3,4,5".
std::string settingText(const timing::SynthesiserSetting& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + "," + std::to_string(p[4]);
}

} // namespace

// Builds one line per table; "entry " or "fallback " follows the table name depending on listed,
// and ", no lock" is appended only when the synthesiser does not lock, with snprintf cutting a
// line longer than the 400-byte buffer.
std::string achievedClockText(const platform::Profile* clockTables, const sTQXSettingInfo2& info) {
    std::string out;
    for (const TableUse& use : kPixelTables) {
        const timing::AchievedClock clock = timing::achievedClock(clockTables, use.table, info);
        const std::string name(timing::clockTableName(use.table));
        char line[400];
        std::snprintf(
            line, sizeof line, "%-20s requested %s MHz (%s Hz), achieved %s MHz (%s Hz) from %s %s%s%s\n",
            ("Clock " + std::string(use.boards)).c_str(), number(clock.requestedMHz).c_str(),
            number(clock.requestedFps, "%.6g").c_str(), number(clock.achievedMHz).c_str(),
            number(clock.achievedFps, "%.6g").c_str(), name.c_str(), clock.listed ? "entry " : "fallback ",
            settingText(clock.setting).c_str(), clock.locks ? "" : ", no lock");
        out += line;
    }
    return out;
}

// Each entry is stored under the table's name; non-finite values become null through jsonNumber,
// and "warning" carries the same test that warnAboutAchievedClock uses.
Json achievedClockJson(const platform::Profile* clockTables, const sTQXSettingInfo2& info) {
    Json doc = Json::object();
    for (const TableUse& use : kPixelTables) {
        const timing::AchievedClock clock = timing::achievedClock(clockTables, use.table, info);
        Json entry;
        entry["boards"] = use.boards;
        entry["requestedMHz"] = jsonNumber(clock.requestedMHz);
        entry["achievedMHz"] = jsonNumber(clock.achievedMHz);
        entry["listed"] = clock.listed;
        entry["registers"] = clock.setting;
        entry["locks"] = clock.locks;
        entry["requestedFps"] = jsonNumber(clock.requestedFps);
        entry["achievedFps"] = jsonNumber(clock.achievedFps);
        entry["deviation"] = jsonNumber(clock.deviation());
        entry["warning"] = clock.needsWarning();
        doc[std::string(timing::clockTableName(use.table))] = std::move(entry);
    }
    return doc;
}

// Prints nothing for tables whose needsWarning is false.
void warnAboutAchievedClock(const platform::Profile* clockTables, const sTQXSettingInfo2& info) {
    for (const TableUse& use : kPixelTables) {
        const timing::AchievedClock clock = timing::achievedClock(clockTables, use.table, info);
        if (!clock.needsWarning())
            continue;
        const std::string name(timing::clockTableName(use.table));
        std::string why;
        // A non-finite achieved clock gives only "makes no clock"; otherwise the deviation is
        // shown as a signed percentage with three decimals, so 0.0012 prints as "+0.120 %".
        if (!std::isfinite(clock.achievedMHz))
            why = "makes no clock";
        else
            why = "makes " + number(clock.achievedMHz) + " MHz (" +
                  number(clock.deviation() * 100.0, "%+.3f") + " %), " + number(clock.achievedFps, "%.6g") +
                  " Hz instead of " + number(clock.requestedFps, "%.6g") + " Hz" +
                  (clock.locks ? "" : "; the synthesiser does not lock at this setting");
        std::fprintf(stderr, "warning: %s (%s table, %s) for the requested %s MHz: %s\n",
                     std::string(use.boards).c_str(), name.c_str(),
                     clock.listed ? "its entry" : "not listed, fallback values",
                     number(clock.requestedMHz).c_str(), why.c_str());
    }
}

} // namespace tqx::tool
