// The string table of TQXGenerator.
#include "system_strings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tqx::generator {

namespace {

// Sorted by identifier. Identifiers the program never shows have no entry.
constexpr std::array<std::pair<int, std::string_view>, 34> kStrings{{
    {12001, "File Analyzing"},
    {12003, "Analyze Complete"},
    {12100, "Ready"},
    {12101, "Play"},
    {12103, "Device Play"},
    {12300, "No Error"},
    {12301, "No Error(Outputing)"},
    {12302, "No Error(Stoped)"},
    {15000, "Connect No Device or Power Off"},
    {15001, "Win32API Error"},
    {15002, "Device UnOpened"},
    {15003, "Device Multi Open"},
    {15004, "Parameter Incorrect"},
    {15005, "Not Idle"},
    {15006, "FW Update TimeOut"},
    {15007, "FPGA Update TimeOut"},
    {15008, "Image Data Not Stored In TQX"},
    {15009, "Command Busy"},
    {15010, "Command Incorrect"},
    {15011, "Parameter Incorrect"},
    {15012, "Command Not Supported"},
    {15013, "Module Data Incorrect"},
    {15014, "Flash Memory Clear Error"},
    {15015, "Flash Memory Write Error"},
    {15016, "Internal Error"},
    {15017, "Not Enough Resource"},
    {15018, "Unkown Error"},
    {15019, "Not Selected Device"},
    {15021, "Play Failure"},
    {15023, "File format or frame format is not supported"},
    {15025, "Analyze Incomplete"},
    {15026, "Send Data is Over The Board Memory Size "},
    {15027, "Drawing failure"},
    {15028, "Picture data sending..."},
}};

// The check runs at compile time, so an entry added out of order stops the build instead of
// silently breaking the binary search in systemString.
static_assert(std::is_sorted(kStrings.begin(), kStrings.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

} // namespace

// lower_bound finds the first entry whose identifier is not below id. For 15020, which has no
// entry, it lands on 15021, and the check below turns that mismatch into an empty result.
std::string_view systemString(int id) {
    const auto* const it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                                            [](const auto& entry, int key) { return entry.first < key; });
    // An id beyond the last entry ends at end() and gives an empty view as well.
    if (it == kStrings.end() || it->first != id)
        return {};
    return it->second;
}

} // namespace tqx::generator
