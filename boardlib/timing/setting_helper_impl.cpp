// The settings helper object: loads and saves the timing file and looks up clock registers.
#include "timing/setting_helper_impl.h"

#include "timing/clock_table.h"
#include "timing/timing_file.h"

#include <cstring>
#include <new>

using tqx::timing::ClockTable;

CTQXSettingHelper_Impl::CTQXSettingHelper_Impl() {
    Initialize();
}

// Resets the record and all register values together; LoadFile calls this only after its file has
// loaded.
void CTQXSettingHelper_Impl::Initialize() {
    tqx::timing::clearRecord(info_);
    std::memset(regValues_, 0, sizeof regValues_);
}

// Ends the object's life, so it must have come from CreateTQXControlHelper and must not be used
// afterwards.
void CTQXSettingHelper_Impl::Release() {
    delete this;
}

double CTQXSettingHelper_Impl::GetFPS() {
    return CalculateFPS(&info_);
}

int CTQXSettingHelper_Impl::GetWidth(eBoardType boardType) {
    return GetImageWidth(&info_, boardType);
}

// -1 for a null or empty path, or when saveTimingFile returns a nonzero result; 0 otherwise.
int CTQXSettingHelper_Impl::SaveFile(const char* path) {
    if (path == nullptr || *path == '\0')
        return -1;
    return tqx::timing::saveTimingFile(path, info_) ? -1 : 0;
}

// A negative boardType takes the board type read from the file. TQX03 looks up the VCLK table by
// SysClock into the first block; other boards look up VCLKM into the first block and TXCLK by
// MIPIDataRate into the block after kRegValuesPerClock. Lookup results are ignored, so a clock
// missing from its table still fills the block from the stopping entry's text, and an unreadable
// table file reads as an empty table.
int CTQXSettingHelper_Impl::LoadFile(const char* path, const char* clockTablePath, int boardType) {
    if (path == nullptr)
        return -1;
    std::error_code ec;
    const tqx::platform::Profile profile = tqx::platform::Profile::load(path, ec);
    if (ec)
        return -1; // record and register values stay as they were

    Initialize();
    tqx::timing::readTimingKeys(profile, info_);

    if (clockTablePath != nullptr) {
        const int kind = boardType < 0 ? info_.BoardType : boardType;
        const auto tables = tqx::timing::loadClockTableFile(clockTablePath);
        const tqx::platform::Profile* table = tables ? &*tables : nullptr;
        if (kind == eBoardType_TQX03) {
            tqx::timing::lookupClockRegisters(table, ClockTable::Vclk, info_.SysClock, regValues_);
        } else {
            tqx::timing::lookupClockRegisters(table, ClockTable::Vclkm, info_.SysClock, regValues_);
            tqx::timing::lookupClockRegisters(table, ClockTable::Txclk, info_.MIPIDataRate,
                                              regValues_ + kRegValuesPerClock);
        }
    }
    return 0;
}

// Uses the record already held, without reloading it; txValues is ignored for TQX03 and skipped
// when null. It always returns 0, whatever the lookups found.
int CTQXSettingHelper_Impl::LookupRegValues(const char* clockTablePath, int boardType, int* pclkValues,
                                            int* txValues) {
    const auto tables = tqx::timing::loadClockTableFile(clockTablePath);
    const tqx::platform::Profile* table = tables ? &*tables : nullptr;
    if (boardType == eBoardType_TQX03) {
        tqx::timing::lookupClockRegisters(table, ClockTable::Vclk, info_.SysClock, pclkValues);
        return 0;
    }
    tqx::timing::lookupClockRegisters(table, ClockTable::Vclkm, info_.SysClock, pclkValues);
    if (txValues != nullptr)
        tqx::timing::lookupClockRegisters(table, ClockTable::Txclk, info_.MIPIDataRate, txValues);
    return 0;
}

sTQXSettingInfo2* CTQXSettingHelper_Impl::GetSettingInfo() {
    return &info_;
}

// The internal array, filled by LoadFile; the pointer stays valid until Release.
int* CTQXSettingHelper_Impl::GetRegValueBlock() {
    return regValues_;
}

// nothrow: null on allocation failure instead of an exception across the C interface.
extern "C" TQX_API CTQXSettingHelper* CreateTQXControlHelper() {
    return new (std::nothrow) CTQXSettingHelper_Impl();
}
