// CGenOption: the player options of TQXGenerator, kept in "TQXGenerator.ini" of the start-up directory.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

// Thread contract: the integer options are atomics, so the playback engine's threads may read them
// while the user-interface thread changes them. Load, Save, LastFileName and the paths belong to the
// user-interface thread (or to whichever single thread owns the object).
class CGenOption {
public:
    // Captures the current working directory; the options file is "TQXGenerator.ini" in it.
    CGenOption();
    // Uses the given options file instead (tools and tests); the section stays [TQXGenerator].
    explicit CGenOption(const std::filesystem::path& iniFile);

    CGenOption(const CGenOption&) = delete;
    CGenOption& operator=(const CGenOption&) = delete;

    // Reads every key (missing file or key: the defaults). BulkFileMode becomes 1, the raw clamps
    // apply. Always 1.
    int Load();
    // Writes every key (clamping the raw layout first). Failures are ignored. Always 1.
    int Save();

    int GetSyncMode() const { return syncMode_; }
    void SetSyncMode(int v) { syncMode_ = v; }
    int GetPictureType() const { return pictureType_; }
    void SetPictureType(int v) { pictureType_ = v; }
    int GetControlSync() const { return controlSync_; }
    void SetControlSync(int v) { controlSync_ = v; }
    int GetInfinity() const { return infinity_; }
    void SetInfinity(int v) { infinity_ = v; }
    int GetMemoryAssign() const { return memoryAssign_; }
    void SetMemoryAssign(int v) { memoryAssign_ = v; }
    int GetViewPlaySpeed() const { return viewPlaySpeed_; }
    void SetViewPlaySpeed(int v) { viewPlaySpeed_ = v; }
    int GetAdditionalLine() const { return additionalLine_; }
    void SetAdditionalLine(int v) { additionalLine_ = v; }
    int GetBulkFileMode() const { return bulkFileMode_; }
    void SetBulkFileMode(int v) { bulkFileMode_ = v; }
    int GetPlayMode() const { return playMode_; }
    void SetPlayMode(int v) { playMode_ = v; }
    int GetFileKind() const { return fileKind_; }
    void SetFileKind(int v) { fileKind_ = v; }
    int GetExternalTrigger() const { return externalTrigger_; }
    void SetExternalTrigger(int v) { externalTrigger_ = v; }
    int GetExternalPclk() const { return externalPclk_; }
    void SetExternalPclk(int v) { externalPclk_ = v; }
    int GetExternalVHSync() const { return externalVHSync_; }
    void SetExternalVHSync(int v) { externalVHSync_ = v; }
    int GetMonitoringCapture() const { return monitoringCapture_; }
    void SetMonitoringCapture(int v) { monitoringCapture_ = v; }
    int GetTriggerOut() const { return triggerOut_; }
    void SetTriggerOut(int v) { triggerOut_ = v; }

    std::string& GetLastFileName() { return lastFileName_; }
    const std::string& GetLastFileName() const { return lastFileName_; }
    void SetLastFileName(std::string_view name) { lastFileName_ = std::string(name); }

    // Width, height, bit width, endian flag (0 big, 1 little), header offset.
    void GetRawFormat(int& width, int& height, int& bitWidth, int& endian, int& headerOffset) const;
    void SetRawFormat(int width, int height, int bitWidth, int endian, int headerOffset);

    const std::string& GetWorkDir() const { return workDir_; }
    const std::string& GetAppName() const { return appName_; }
    const std::filesystem::path& GetIniPath() const { return iniPath_; }

private:
    void recomputePath();
    void applyRawClamps();

    std::atomic<int> syncMode_{0};
    std::atomic<int> pictureType_{0};
    std::atomic<int> controlSync_{0};
    std::atomic<int> infinity_{0};
    std::atomic<int> memoryAssign_{0};
    std::atomic<int> viewPlaySpeed_{0};
    std::atomic<int> additionalLine_{0};
    std::atomic<int> bulkFileMode_{0};
    std::atomic<int> playMode_{0};
    std::string lastFileName_;
    std::string workDir_;
    std::string appName_;
    std::filesystem::path iniPath_;
    std::atomic<int> rawWidth_{0};
    std::atomic<int> rawHeight_{0};
    std::atomic<int> rawBitWidth_{0};
    std::atomic<int> rawEndian_{0};
    std::atomic<int> fileKind_{0};
    std::atomic<int> headerOffset_{0};
    std::atomic<int> externalTrigger_{0};
    std::atomic<int> externalPclk_{0};
    std::atomic<int> externalVHSync_{0};
    std::atomic<int> monitoringCapture_{0};
    std::atomic<int> triggerOut_{0};

    std::filesystem::path fixedIniPath_; // set by the explicit-file constructor
};
