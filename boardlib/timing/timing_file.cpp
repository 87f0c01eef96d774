// Reading and writing the timing keys of a timing file.
#include "timing/timing_file.h"

#include "timing/number_text.h"
#include "timing/timing_keys.h"

#include <cstring>

namespace tqx::timing {

// A bufferSize of 0 disables the cut; with the default 63, a 70-character value comes back as its
// first 62 characters.
std::string readTimingValue(const platform::Profile* profile, std::string_view key,
                            std::string_view defaultText, std::size_t bufferSize) {
    std::optional<std::string> value;
    if (profile != nullptr)
        value = profile->get(kTimingSection, key);
    std::string text = value ? std::move(*value) : std::string(defaultText);
    if (bufferSize > 0 && text.size() > bufferSize - 1)
        text.resize(bufferSize - 1);
    return text;
}

// Zeroing the whole record also clears padding and any field that no key covers.
void clearRecord(sTQXSettingInfo2& info) {
    std::memset(&info, 0, sizeof info);
    info.StructSize = kTQXSettingInfo2Size;
}

// Missing keys take their default, converted to int for Int keys. Present values are cut to 62
// characters before parsing, the same limit readTimingValue applies.
void readTimingKeys(const platform::Profile& profile, sTQXSettingInfo2& info) {
    clearRecord(info);
    for (const TimingKey& key : timingKeys()) {
        const std::optional<std::string> value = profile.get(kTimingSection, key.name);
        if (!value) {
            if (key.kind == TimingKey::Kind::Real)
                setRealField(info, key, key.defaultValue);
            else
                setIntField(info, key, static_cast<int>(key.defaultValue));
            continue;
        }
        parseField(info, key, std::string_view(*value).substr(0, kValueBufferSize - 1));
    }
}

void writeTimingKeys(const sTQXSettingInfo2& info, platform::Profile& profile) {
    for (const TimingKey& key : timingKeys())
        profile.set(kTimingSection, key.name, formatField(info, key));
}

// Any load error other than a missing file returns before anything is written. For a missing file,
// the keys are written into the returned profile, which is then saved.
std::error_code saveTimingFile(const std::filesystem::path& file, const sTQXSettingInfo2& info) {
    std::error_code ec;
    platform::Profile profile = platform::Profile::load(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return ec;
    writeTimingKeys(info, profile);
    return profile.save(file);
}

} // namespace tqx::timing
