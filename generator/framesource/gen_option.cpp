// CGenOption: load and save of the player options.
#include "gen_option.h"

#include <tqx/platform/file_locations.h>
#include <tqx/platform/profile.h>

#include <system_error>

namespace {

// This is used as the section name for every key.
constexpr std::string_view kAppName = tqx::platform::kApplicationName;
// The buffer size handed to getProfileString when reading LastFileName.
constexpr std::size_t kLastFileNameBuffer = 512;

} // namespace

// fixedIniPath_ stays empty, so recomputePath derives the options file from workDir_.
CGenOption::CGenOption() : workDir_(tqx::platform::playerOptionsFolder().string()) {}

// workDir_ is only informational here, because fixedIniPath_ takes precedence in recomputePath.
CGenOption::CGenOption(const std::filesystem::path& iniFile) : fixedIniPath_(iniFile) {
    workDir_ = iniFile.parent_path().string();
}

// Load and Save both call this first, so appName_ and iniPath_ stay empty until one of them has
// run.
void CGenOption::recomputePath() {
    appName_ = std::string(kAppName);
    if (!fixedIniPath_.empty()) {
        iniPath_ = fixedIniPath_;
    } else {
        iniPath_ = tqx::platform::playerOptionsPath(workDir_);
    }
}

// A small height or width is reset to the Load defaults, not raised to 16: a height of 10 becomes
// 640 and a width of 10 becomes 480. A bit width is only raised to 8.
void CGenOption::applyRawClamps() {
    if (rawBitWidth_ < 8)
        rawBitWidth_ = 8;
    if (rawHeight_ < 16)
        rawHeight_ = 640;
    if (rawWidth_ < 16)
        rawWidth_ = 480;
}

int CGenOption::Load() {
    using tqx::platform::getProfileInt;
    recomputePath();
    const std::filesystem::path& file = iniPath_;
    const std::string_view sec = appName_;

    syncMode_ = getProfileInt(file, sec, "SyncMode", 0);
    pictureType_ = getProfileInt(file, sec, "PictureType", 2);
    controlSync_ = getProfileInt(file, sec, "ControlSync", 0);
    memoryAssign_ = getProfileInt(file, sec, "MemoryAssign", 16);
    viewPlaySpeed_ = getProfileInt(file, sec, "ViewPlaySpeed", 300);
    additionalLine_ = getProfileInt(file, sec, "AdditionalLine", 0);
    bulkFileMode_ = getProfileInt(file, sec, "BulkFileMode", 0);
    lastFileName_ = tqx::platform::getProfileString(file, sec, "LastFileName", "", kLastFileNameBuffer);
    infinity_ = getProfileInt(file, sec, "Infinity", 1);
    playMode_ = getProfileInt(file, sec, "PlayMode", 0);
    // Whatever BulkFileMode the file held, the in-memory value is 1 after Load.
    bulkFileMode_ = 1;
    rawEndian_ = getProfileInt(file, sec, "RawEndian", 1);
    rawBitWidth_ = getProfileInt(file, sec, "RawBitWidth", 16);
    rawHeight_ = getProfileInt(file, sec, "RawHeight", 640);
    rawWidth_ = getProfileInt(file, sec, "RawWidth", 480);
    // Clamping runs right after the three raw sizes are read, so out-of-range stored values never
    // reach callers.
    applyRawClamps();
    headerOffset_ = getProfileInt(file, sec, "HeaderOffset", 0);
    externalTrigger_ = getProfileInt(file, sec, "ExternalTrigger", 0);
    externalPclk_ = getProfileInt(file, sec, "ExternalPclk", 0);
    externalVHSync_ = getProfileInt(file, sec, "ExternalVHSync", 0);
    monitoringCapture_ = getProfileInt(file, sec, "MonitoringCapture", 0);
    triggerOut_ = getProfileInt(file, sec, "TriggerOut", 0);
    return 1;
}

// Saving reads the whole file, updates only this section's keys and writes it back, so keys of
// other sections survive.
int CGenOption::Save() {
    recomputePath();
    const std::string_view sec = appName_;

    // One read and one atomic write of the whole file; keys are set in the order the file has always
    // been written, so a new file lists them in that order. A file that exists but cannot be read is
    // left alone rather than replaced by the options alone (it may hold the window settings).
    std::error_code ec;
    tqx::platform::Profile profile = tqx::platform::Profile::load(iniPath_, ec);
    // A missing file is not an error here: the keys are written into the profile load returned and
    // saved as a new file.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return 1;
    // Each atomic is read once as it is passed in, and written as decimal text.
    auto setInt = [&](std::string_view key, int value) { profile.set(sec, key, std::to_string(value)); };

    setInt("SyncMode", syncMode_);
    setInt("PictureType", pictureType_);
    setInt("ControlSync", controlSync_);
    setInt("Infinity", infinity_);
    setInt("MemoryAssign", memoryAssign_);
    setInt("ViewPlaySpeed", viewPlaySpeed_);
    setInt("AdditionalLine", additionalLine_);
    setInt("BulkFileMode", bulkFileMode_);
    setInt("PlayMode", playMode_);
    profile.set(sec, "LastFileName", lastFileName_);
    // The clamp changes the members themselves, so after Save the getters return the clamped
    // values too.
    applyRawClamps();
    setInt("RawBitWidth", rawBitWidth_);
    setInt("RawHeight", rawHeight_);
    setInt("RawWidth", rawWidth_);
    setInt("RawEndian", rawEndian_);
    setInt("HeaderOffset", headerOffset_);
    setInt("ExternalTrigger", externalTrigger_);
    setInt("ExternalPclk", externalPclk_);
    setInt("ExternalVHSync", externalVHSync_);
    setInt("MonitoringCapture", monitoringCapture_);
    setInt("TriggerOut", triggerOut_);
    (void)profile.save(iniPath_);
    return 1;
}

// Each field is a separate atomic load, so the five values are not read as one snapshot.
void CGenOption::GetRawFormat(int& width, int& height, int& bitWidth, int& endian, int& headerOffset) const {
    width = rawWidth_;
    height = rawHeight_;
    bitWidth = rawBitWidth_;
    endian = rawEndian_;
    headerOffset = headerOffset_;
}

// No clamping happens here; the raw clamps apply only at the next Load or Save.
void CGenOption::SetRawFormat(int width, int height, int bitWidth, int endian, int headerOffset) {
    rawWidth_ = width;
    rawHeight_ = height;
    rawBitWidth_ = bitWidth;
    rawEndian_ = endian;
    headerOffset_ = headerOffset;
}
