// Reading and writing the timing keys of a timing file.
#pragma once

#include "TQX09USB30/TQXSettingInfo.h"
#include "timing/timing_keys.h"
#include "tqx/platform/profile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tqx::timing {

// A value of the timing section as the classic reader hands it out: the value, or defaultText when the
// key is missing (profile null: the file could not be read), cut to bufferSize - 1 characters.
std::string readTimingValue(const platform::Profile* profile, std::string_view key,
                            std::string_view defaultText, std::size_t bufferSize = kValueBufferSize);

// Fills info from the timing keys of profile (missing keys take their defaults). Clears info first, so
// every field without a key ends up 0 and StructSize 4416.
void readTimingKeys(const platform::Profile& profile, sTQXSettingInfo2& info);

// Sets the 69 timing keys of info in profile, in the writer's order.
void writeTimingKeys(const sTQXSettingInfo2& info, platform::Profile& profile);

// Writes the 69 keys into file (created if missing; other keys, sections and comments kept), atomically.
// A file that exists but cannot be read is left alone and reported.
std::error_code saveTimingFile(const std::filesystem::path& file, const sTQXSettingInfo2& info);

// The record after Initialize: all zero but StructSize.
void clearRecord(sTQXSettingInfo2& info);

} // namespace tqx::timing
