// The requested and achieved pixel clock of a timing as tqx prints it (text lines, JSON, warnings).
#pragma once

#include "json_output.h"

#include "TQX09USB30/TQXSettingInfo.h"
#include "tqx/platform/profile.h"

#include <string>

namespace tqx::tool {

// One line per pixel-clock table (the TQX-03's VCLK, the other boards' VCLKM): requested and achieved
// clock and frame rate.
std::string achievedClockText(const platform::Profile* clockTables, const sTQXSettingInfo2& info);
// The same as an object keyed by table name.
Json achievedClockJson(const platform::Profile* clockTables, const sTQXSettingInfo2& info);
// Prints "warning: ..." on stderr for each table whose clock misses the request by more than 0.1 % or
// does not lock.
void warnAboutAchievedClock(const platform::Profile* clockTables, const sTQXSettingInfo2& info);

} // namespace tqx::tool
