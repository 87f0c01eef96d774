// The clock tables of a timing file.
#include "timing/clock_table.h"

#include "timing/number_text.h"
#include "timing/timing_file.h"

#include <algorithm>
#include <string>

namespace tqx::timing {

// The key prefix of each table; a value outside the three enumerators falls through the switch and
// gets the VCLKM prefix.
std::string_view clockTableName(ClockTable table) {
    switch (table) {
    case ClockTable::Vclk:
        return "VCLK";
    case ClockTable::Vclkm:
        return "VCLKM";
    case ClockTable::Txclk:
        return "TXCLK";
    }
    return "VCLKM";
}

// Matches a known name of the same length, so "VCLK" never matches "VCLKM"; unknown names give
// nullopt.
std::optional<ClockTable> clockTableFromName(std::string_view name) {
    for (const ClockTable table : {ClockTable::Vclk, ClockTable::Vclkm, ClockTable::Txclk}) {
        const std::string_view known = clockTableName(table);
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                // Only the letters of name are upper-cased, which is enough because the known
                // names are all upper case: "txclk" matches TXCLK.
                return a == ((b >= 'a' && b <= 'z') ? static_cast<char>(b - 'a' + 'A') : b);
            }))
            return table;
    }
    return std::nullopt;
}

// The key is the prefix and the index, such as "VCLK3"; the "0.0" default makes a missing key read
// as 0.0.
double clockTableEntry(const platform::Profile* profile, ClockTable table, int index) {
    const std::string key = std::string(clockTableName(table)) + std::to_string(index);
    return parseReal(readTimingValue(profile, key, "0.0", kClockTableBufferSize));
}

std::string clockTableRegisterText(const platform::Profile* profile, ClockTable table, int index) {
    const std::string key = std::string(clockTableName(table)) + std::to_string(index) + "_VAL";
    return readTimingValue(profile, key, kDefaultRegisterText, kClockTableBufferSize);
}

// When freq is not found, index is that of the terminating 0.0 entry or 99, and that index's
// register text is still parsed. For example, entries 25.0, then 0.0, and freq 30.0 stop at index
// 1, read "VCLK1_VAL" (usually missing, so the default text) into values, and return -1.
int lookupClockRegisters(const platform::Profile* profile, ClockTable table, double freq, int* values) {
    int index = 0;
    bool found = false;
    for (; index < kMaxClockTableEntries; ++index) {
        const double entry = clockTableEntry(profile, table, index);
        if (entry == 0.0)
            break; // the end of the table, even when freq is 0.0
        if (entry == freq) {
            found = true;
            break;
        }
    }
    if (values != nullptr)
        parseIntList(clockTableRegisterText(profile, table, index), values, 5);
    return found ? 0 : -1;
}

// A failed load gives nullopt rather than an empty profile; callers pass a null profile to the
// lookups.
std::optional<platform::Profile> loadClockTableFile(const char* file) {
    if (file == nullptr)
        return std::nullopt;
    std::error_code ec;
    platform::Profile profile = platform::Profile::load(file, ec);
    if (ec)
        return std::nullopt;
    return profile;
}

} // namespace tqx::timing
