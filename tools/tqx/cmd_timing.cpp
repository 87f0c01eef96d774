// tqx timing: show a timing file, set its keys, list its clock tables.
#include "achieved_output.h"
#include "commands.h"
#include "json_output.h"

#include "TQX09USB30/TQXSettingHelper.h"
#include "timing/board_kinds.h"
#include "timing/clock_model.h"
#include "timing/clock_table.h"
#include "timing/number_text.h"
#include "timing/timing_file.h"
#include "timing/timing_keys.h"
#include "tqx/platform/file_locations.h"
#include "tqx/platform/profile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tqx::tool {

namespace {

using timing::ClockTable;
using timing::TimingKey;

// The helper is released through its own Release method rather than being deleted, so HelperPtr
// calls Release when it goes out of scope, including when a CommandError is thrown.
struct ReleaseHelper {
    void operator()(CTQXSettingHelper* helper) const { helper->Release(); }
};
using HelperPtr = std::unique_ptr<CTQXSettingHelper, ReleaseHelper>;

// A null from CreateTQXControlHelper is turned into an error here, so callers can always
// dereference the result.
HelperPtr makeHelper() {
    HelperPtr helper(CreateTQXControlHelper());
    if (!helper)
        throw CommandError{"out of memory"};
    return helper;
}

// Failures keep the system's reason, for example a missing file, in the message.
platform::Profile loadProfile(const std::string& file) {
    std::error_code ec;
    platform::Profile profile = platform::Profile::load(file, ec);
    if (ec)
        throw CommandError{"cannot read timing file '" + file + "': " + ec.message()};
    return profile;
}

// A number for people: up to 10 significant digits, "inf" and "nan" as they come.
std::string humanNumber(double value) {
    char buffer[64];
    // For example, 59.94005994005994 prints as 59.94005994 and 1e20 as 1e+20. The 64-byte buffer
    // is far more than %.10g ever needs.
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// --- show ----------------------------------------------------------------------------------------------

void showTiming(const std::string& file, bool json) {
    // The file carries the clock tables the board's clock is looked up in.
    const platform::Profile clockTables = loadProfile(file);
    // The same file is read twice: once above as a Profile for its clock tables, and here through
    // the helper for the setting values.
    const HelperPtr helper = makeHelper();
    if (helper->LoadFile(file.c_str(), nullptr, -1) != 0)
        throw CommandError{"cannot read timing file '" + file + "'"};
    const sTQXSettingInfo2& info = *helper->GetSettingInfo();
    // The frame rate is derived from the loaded settings and is printed by both branches.
    const double fps = CTQXSettingHelper::CalculateFPS(&info);

    std::string out;
    // The JSON branch prints and warns by itself, then returns before the plain-text output at the
    // end.
    if (json) {
        // Numbers JSON cannot carry (infinite, not a number) are null.
        Json doc;
        doc["file"] = file;
        Json keys = Json::object();
        // Each key is read with the getter that matches its kind, so real keys stay real numbers
        // in JSON instead of being formatted as text.
        for (const TimingKey& key : timing::timingKeys()) {
            const std::string name(key.name);
            if (key.kind == TimingKey::Kind::Real)
                keys[name] = timing::getRealField(info, key);
            else
                keys[name] = timing::getIntField(info, key);
        }
        doc["keys"] = std::move(keys);
        doc["StructSize"] = info.StructSize;
        doc["fps"] = fps;
        Json widths = Json::object();
        // One image width is listed for each board kind in kBoardKinds, keyed by that kind's name.
        for (const eBoardType kind : timing::kBoardKinds)
            widths[std::string(timing::boardTypeName(kind))] = CTQXSettingHelper::GetImageWidth(&info, kind);
        doc["imageWidth"] = std::move(widths);
        doc["achievedClock"] = achievedClockJson(&clockTables, info);
        printJson(doc);
        // The warning comes after the document, so the JSON on stdout is complete before anything
        // else is written.
        warnAboutAchievedClock(&clockTables, info);
        return;
    } else {
        // snprintf truncates any line longer than the buffer rather than overflowing it.
        char line[160];
        for (const TimingKey& key : timing::timingKeys()) {
            std::snprintf(line, sizeof line, "%-20s %s\n", std::string(key.name).c_str(),
                          timing::formatField(info, key).c_str());
            out += line;
        }
        std::snprintf(line, sizeof line, "%-20s %d\n", "StructSize", info.StructSize);
        out += line;
        std::snprintf(line, sizeof line, "%-20s %s\n", "Frame rate (Hz)", humanNumber(fps).c_str());
        out += line;
        out += "Image width (pixels)\n";
        for (const eBoardType kind : timing::kBoardKinds) {
            std::snprintf(line, sizeof line, "  %-18s %d\n", std::string(timing::boardTypeName(kind)).c_str(),
                          CTQXSettingHelper::GetImageWidth(&info, kind));
            out += line;
        }
        out += achievedClockText(&clockTables, info);
    }
    std::fputs(out.c_str(), stdout);
    // The text is flushed before the warning is produced, keeping the same order as the JSON
    // branch.
    std::fflush(stdout);
    warnAboutAchievedClock(&clockTables, info);
}

// --- set -----------------------------------------------------------------------------------------------

// Strict parses for values given on the command line (the file itself is read leniently).
std::optional<int32_t> parseIntArgument(std::string_view text) {
    // The sign and the 0x prefix are handled by hand because from_chars accepts neither a '+' nor
    // "0x", and gives no sign to an unsigned value.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // size > 2 leaves a bare "0x" in place. Parsing "0x" in base 10 then stops at the 'x' and is
    // rejected below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // An empty remainder, as with "" or "-", is rejected, and so is any text after the digits. For
    // example, "-0x10" passes and becomes -16.
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size())
        return std::nullopt;
    if (negative) {
        // The negative limit is 2^31, so -2147483648 is allowed but -2147483649 is not.
        if (magnitude > uint64_t{1} << 31)
            return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    }
    // Codes such as BlankCode may be given as 32-bit patterns in hexadecimal: 0xFFFF0000 is stored as -65536.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFu : 0x7FFFFFFFu;
    if (magnitude > limit)
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
}

// from_chars reads a leading '-' but not a '+', so a '+' is removed first. from_chars also reads
// "inf" and "nan", which the isfinite test then rejects.
std::optional<double> parseRealArgument(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Parses every KEY=VALUE, opens or creates the file, applies the changes in command-line order,
// and saves. Any error before SaveFile throws before the file is written.
void setTiming(const std::string& file, const std::vector<std::string>& assignments, bool create) {
    struct Change {
        const TimingKey* key;
        int32_t intValue;
        double realValue;
    };
    // Every assignment is checked before anything is written.
    std::vector<Change> changes;
    for (const std::string& assignment : assignments) {
        // The first '=' separates name from value. "A=B=C" gives the key "A" with the value "B=C",
        // which then fails to parse as a number.
        const auto equals = assignment.find('=');
        if (equals == std::string::npos)
            throw CommandError{"expected KEY=VALUE, got '" + assignment + "'"};
        const std::string name = assignment.substr(0, equals);
        const std::string value = assignment.substr(equals + 1);
        const TimingKey* key = timing::findTimingKey(name);
        if (key == nullptr)
            throw CommandError{"unknown timing key '" + name + "'"};
        // Only the field that matches the key's kind is filled; the other stays zero and is never
        // read.
        Change change{key, 0, 0.0};
        if (key->kind == TimingKey::Kind::Real) {
            const auto parsed = parseRealArgument(value);
            if (!parsed)
                throw CommandError{"'" + value + "' is not a number for " + std::string(key->name)};
            change.realValue = *parsed;
        } else {
            const auto parsed = parseIntArgument(value);
            if (!parsed)
                throw CommandError{"'" + value + "' is not a 32-bit integer for " + std::string(key->name)};
            change.intValue = *parsed;
        }
        changes.push_back(change);
    }

    const HelperPtr helper = makeHelper();
    std::error_code ec;
    // This load only probes whether the file exists and can be read; the Profile is discarded. The
    // helper's LoadFile below does the actual read.
    platform::Profile::load(file, ec);
    // A missing file without --create falls through to the error in the next branch, like any
    // other read failure.
    if (ec == std::errc::no_such_file_or_directory && create) {
        // A new file starts from the defaults a file with no keys gives.
        timing::readTimingKeys(platform::Profile{}, *helper->GetSettingInfo());
    } else if (ec) {
        throw CommandError{"cannot read timing file '" + file + "': " + ec.message()};
    } else if (helper->LoadFile(file.c_str(), nullptr, -1) != 0) {
        throw CommandError{"cannot read timing file '" + file + "'"};
    }

    // Changes are applied in command-line order, so if the same key is given twice, the later
    // value is the one saved.
    sTQXSettingInfo2& info = *helper->GetSettingInfo();
    for (const Change& change : changes) {
        if (change.key->kind == TimingKey::Kind::Real)
            timing::setRealField(info, *change.key, change.realValue);
        else
            timing::setIntField(info, *change.key, change.intValue);
    }
    // This is the only write. Every failure above, including a bad assignment, stops before the
    // file is touched.
    if (helper->SaveFile(file.c_str()) != 0)
        throw CommandError{"cannot write timing file '" + file + "'; nothing was changed"};
}

// --- clocks --------------------------------------------------------------------------------------------

struct ClockEntry {
    // The position within the table, which the text output joins to the table name to form the key
    // column.
    int index;
    double frequency;
    std::vector<int> registers; // as far as the register text parses
    double model;               // NaN when the registers are incomplete
    // Stays false unless all five register values parse.
    bool locks;
};

// Reads entries in order until the first zero frequency or kMaxClockTableEntries. A table whose
// entry 3 has frequency 0 yields entries 0 to 2, even if later entries exist.
std::vector<ClockEntry> readTable(const platform::Profile& profile, ClockTable table) {
    std::vector<ClockEntry> entries;
    for (int i = 0; i < timing::kMaxClockTableEntries; ++i) {
        const double frequency = timing::clockTableEntry(&profile, table, i);
        if (frequency == 0.0)
            break;
        // Zero-initialised, so registers that fail to parse stay 0. parseIntList fills at most 5
        // of them and returns how many it read.
        timing::SynthesiserSetting p{};
        const int count =
            timing::parseIntList(timing::clockTableRegisterText(&profile, table, i), p.data(), 5);
        // registers keeps only the values that parsed; model starts as NaN and locks as false.
        ClockEntry entry{i, frequency, std::vector<int>(p.begin(), p.begin() + count), std::nan(""), false};
        if (count == 5) {
            // What the board makes of these values, in the table's unit.
            entry.model = timing::tableFrequency(table, p);
            // An entry locks only if its values fit the registers and the resulting synthesiser
            // frequency is one the synthesiser locks at.
            entry.locks = timing::fitsRegisters(table, p) &&
                          timing::synthesiserLocks(timing::synthesiserFrequency(table, p));
            // An infinite model result is stored as NaN, so the text output shows "-" instead of
            // "inf".
            if (!std::isfinite(entry.model))
                entry.model = std::nan("");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void showClocks(const std::string& file, const std::string& tableName, bool json) {
    const platform::Profile profile = loadProfile(file);
    std::vector<ClockTable> tables;
    if (tableName.empty()) {
        // Without --table, all three tables are listed in this fixed order.
        tables = {ClockTable::Vclk, ClockTable::Vclkm, ClockTable::Txclk};
    } else {
        const auto table = timing::clockTableFromName(tableName);
        if (!table)
            throw CommandError{"unknown clock table '" + tableName + "' (VCLK, VCLKM or TXCLK)"};
        tables = {*table};
    }

    std::string out;
    if (json) {
        Json doc;
        doc["file"] = file;
        Json byTable = Json::object();
        for (const ClockTable table : tables) {
            Json entries = Json::array();
            for (const ClockEntry& e : readTable(profile, table)) {
                Json entry;
                entry["index"] = e.index;
                entry["frequency"] = e.frequency;
                entry["registers"] = e.registers;
                entry["modelFrequency"] = e.model;
                entry["locks"] = e.locks;
                entries.push_back(std::move(entry));
            }
            byTable[std::string(timing::clockTableName(table))] = std::move(entries);
        }
        doc["tables"] = std::move(byTable);
        printJson(doc);
        return;
    } else {
        char line[200];
        for (const ClockTable table : tables) {
            const auto entries = readTable(profile, table);
            const std::string name(timing::clockTableName(table));
            // TXCLK frequencies are listed in Mbps, and the other tables in MHz.
            const char* unit = table == ClockTable::Txclk ? "Mbps" : "MHz";
            std::snprintf(line, sizeof line, "%s (%zu entries, %s)\n", name.c_str(), entries.size(), unit);
            out += line;
            std::snprintf(line, sizeof line, "  %-10s %-14s %-26s %-14s %s\n", "key", "frequency",
                          "P0,P1,P2,P3,P4", "model", "locks");
            out += line;
            for (const ClockEntry& e : entries) {
                std::string registers;
                // Registers that did not parse are printed as "-". For example, parsed values {3,
                // 7} print as "3,7,-,-,-".
                for (std::size_t i = 0; i < 5; ++i)
                    registers +=
                        (i ? "," : "") + (i < e.registers.size() ? std::to_string(e.registers[i]) : "-");
                std::snprintf(line, sizeof line, "  %-10s %-14s %-26s %-14s %s\n",
                              (name + std::to_string(e.index)).c_str(), humanNumber(e.frequency).c_str(),
                              registers.c_str(), std::isnan(e.model) ? "-" : humanNumber(e.model).c_str(),
                              e.locks ? "yes" : "no");
                out += line;
            }
        }
    }
    std::fputs(out.c_str(), stdout);
}

// The file named on the command line, or the one TQXGenerator and the editors use.
std::string fileOrDefault(const std::string& file) {
    // An empty FILE means the path returned by timingFilePath. set never uses this, because there
    // FILE is required.
    return file.empty() ? tqx::platform::timingFilePath().string() : file;
}

} // namespace

// One Options object serves all three subcommands. This works because require_subcommand(1) means
// exactly one of them runs per call. The shared_ptr keeps the object alive for the callbacks,
// which run after this function returns.
void addTimingCommands(CLI::App& app) {
    CLI::App* timingCommand =
        app.add_subcommand("timing", "Show and edit timing files and their clock tables");
    timingCommand->require_subcommand(1);

    struct Options {
        std::string file;
        bool json = false;
        bool create = false;
        std::vector<std::string> assignments;
        std::string table;
    };
    auto options = std::make_shared<Options>();

    CLI::App* show = timingCommand->add_subcommand(
        "show", "Print every timing key, StructSize, the frame rate, the image width per board kind and the "
                "pixel clock the boards achieve (warned about when it misses the request by over 0.1 %)");
    show->add_option("FILE", options->file,
                     "Timing file (.tqx); default: the suite's timing file, as `tqx paths` shows it");
    show->add_flag("--json", options->json, "Machine-readable output");
    show->callback([options] { showTiming(fileOrDefault(options->file), options->json); });

    CLI::App* set = timingCommand->add_subcommand(
        "set", "Set timing keys (integers in decimal or 0x-hexadecimal, reals in decimal) and save the file");
    // set has no default file, unlike show and clocks. It must be told which file to write.
    set->add_option("FILE", options->file, "Timing file (.tqx)")->required();
    set->add_option("ASSIGNMENTS", options->assignments, "KEY=VALUE, key names in any letter case")
        ->required();
    set->add_flag("--create", options->create, "Start from the default timing when FILE does not exist");
    set->callback([options] { setTiming(options->file, options->assignments, options->create); });

    CLI::App* clocks = timingCommand->add_subcommand(
        "clocks", "List the clock tables with the synthesiser register values of each entry");
    clocks->add_option("FILE", options->file,
                       "Timing file holding the clock tables; default: the suite's timing file");
    clocks->add_option("--table", options->table, "Only this table: VCLK, VCLKM or TXCLK");
    clocks->add_flag("--json", options->json, "Machine-readable output");
    clocks->callback([options] { showClocks(fileOrDefault(options->file), options->table, options->json); });
}

} // namespace tqx::tool
