// The clock tables of a timing file: selectable clocks and the synthesiser register values for each.
#pragma once

#include "tqx/platform/profile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tqx::timing {

enum class ClockTable { Vclk, Vclkm, Txclk };

// "VCLK", "VCLKM" or "TXCLK": the key prefix of the table.
std::string_view clockTableName(ClockTable table);
std::optional<ClockTable> clockTableFromName(std::string_view name); // any letter case

// At most this many entries are searched by a lookup.
inline constexpr int kMaxClockTableEntries = 99;
// The register text of a "_VAL" key that is missing.
inline constexpr std::string_view kDefaultRegisterText = "53,24,1,0,8";
// Table entries and their register texts are read into a buffer of this size: at most 63 characters count
// (one more than a timing value).
inline constexpr std::size_t kClockTableBufferSize = 64;

// The clock of entry index (0.0 when missing or not a number). profile null: the file could not be read.
double clockTableEntry(const platform::Profile* profile, ClockTable table, int index);

// The register text of entry index ("<prefix><index>_VAL"), the default text when missing.
std::string clockTableRegisterText(const platform::Profile* profile, ClockTable table, int index);

// Searches the table for freq (binary equality; an entry of 0.0 ends the table; at most 99 entries) and
// parses the register text of the index where the search stopped into values[0..4] (elements that do not
// parse keep their content; values may be null). 0 if found, -1 if not.
int lookupClockRegisters(const platform::Profile* profile, ClockTable table, double freq, int* values);

// Loads file for the table helpers: nullopt when it cannot be read, which reads as an empty table.
std::optional<platform::Profile> loadClockTableFile(const char* file);

} // namespace tqx::timing
