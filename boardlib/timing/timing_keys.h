// The keys of the timing file: which record field each carries, its default, and the writer's order.
#pragma once

#include "TQX09USB30/TQXSettingInfo.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tqx::timing {

// The section that holds the timing keys and the clock tables.
inline constexpr std::string_view kTimingSection = "TQXGenerator";

// Value texts are read into a buffer of this size: at most 62 characters of a value count.
inline constexpr std::size_t kValueBufferSize = 63;

struct TimingKey {
    enum class Kind { Int, Real };
    std::string_view name; // as written; read without regard to letter case
    Kind kind;
    std::size_t offset; // of the field (an int32 or a double) in sTQXSettingInfo2
    double defaultValue;
};

// All 69 keys in the order the writer writes them.
std::span<const TimingKey> timingKeys();

// The key of that name (any letter case), or nullptr.
const TimingKey* findTimingKey(std::string_view name);

// Field access through the key's offset.
int getIntField(const sTQXSettingInfo2& info, const TimingKey& key);
void setIntField(sTQXSettingInfo2& info, const TimingKey& key, int value);
double getRealField(const sTQXSettingInfo2& info, const TimingKey& key);
void setRealField(sTQXSettingInfo2& info, const TimingKey& key, double value);

// The key's value as the writer writes it ("%d", or the 16-digit real form).
std::string formatField(const sTQXSettingInfo2& info, const TimingKey& key);
// Parses a value text leniently into the key's field.
void parseField(sTQXSettingInfo2& info, const TimingKey& key, std::string_view text);

} // namespace tqx::timing
