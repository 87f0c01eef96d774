// The static clock and frame-rate helpers of CTQXSettingHelper.
#include "TQX09USB30/TQXSettingHelper.h"
#include "timing/clock_table.h"

#include <climits>
#include <cstdint>

using tqx::timing::ClockTable;

namespace {

// Signed 32-bit arithmetic that wraps like the board's other tools instead of overflowing.
int32_t wrap32(int64_t value) {
    // Keeps the low 32 bits and reads them as two's complement (modular since C++20): 2^32 + 5
    // becomes 5, and 2^31 becomes INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// These are the board kinds whose width GetImageWidth takes from MIPIPixelFormat; every other kind
// uses ClockSize and ColorSize.
bool isMipiKind(int kind) {
    return kind == eBoardType_TQX03MIPI || kind == eBoardType_TQX06 || kind == eBoardType_TQX06DSI ||
           kind == eBoardType_LZK01 || kind == eBoardType_LZK01DSI;
}

// Only ePCLKRegisterType_VCLK selects the Vclk table; any other value selects Vclkm.
ClockTable pixelClockTable(ePCLKRegisterType type) {
    return type == ePCLKRegisterType_VCLK ? ClockTable::Vclk : ClockTable::Vclkm;
}

// Rereads the file on every call; a file that does not load reaches clockTableEntry as null. An
// entry of 0.0 yields -1, and freq, when given, still receives that 0.0.
int enumerate(const char* file, int index, double* freq, ClockTable table) {
    const auto profile = tqx::timing::loadClockTableFile(file);
    const double value = tqx::timing::clockTableEntry(profile ? &*profile : nullptr, table, index);
    if (freq != nullptr)
        *freq = value;
    return value == 0.0 ? -1 : 0;
}

int lookup(const char* file, double freq, int* values, ClockTable table) {
    const auto profile = tqx::timing::loadClockTableFile(file);
    return tqx::timing::lookupClockRegisters(profile ? &*profile : nullptr, table, freq, values);
}

} // namespace

// Frames per second from a clock in MHz over the frame's length in clocks. A 1080p record with
// SysClock 148.5, VSSP 11000 and VSPP 2464000 gives 148500000 / 2475000 = 60.
double CTQXSettingHelper::CalculateFPS(const sTQXSettingInfo2* info) {
    if (info == nullptr || info->SysClock < 1.0)
        return 0.0;
    const int32_t frameClocks = wrap32(int64_t{info->VSPP} + info->VSSP);
    return info->SysClock * 1000 * 1000 / static_cast<double>(frameClocks);
}

int CTQXSettingHelper::GetImageWidth(const sTQXSettingInfo2* info, eBoardType boardType) {
    if (info == nullptr)
        return 0;
    // Formats 1, 4 and 8 return DEPP as it is; any other format doubles it, wrapping at 32 bits.
    if (isMipiKind(boardType)) {
        const int format = info->MIPIPixelFormat;
        if (format == 1 || format == 4 || format == 8)
            return info->DEPP;
        return wrap32(int64_t{2} * info->DEPP);
    }
    if (info->ColorSize == 0)
        return 0;
    // Otherwise the width is DEPP * ClockSize / ColorSize, truncated toward zero: DEPP 1920,
    // ClockSize 16 and ColorSize 8 give 3840. INT32_MIN / -1 is undefined in C++, so that case is
    // returned directly.
    const int32_t product = wrap32(int64_t{info->DEPP} * info->ClockSize);
    if (product == INT32_MIN && info->ColorSize == -1)
        return INT32_MIN; // the one quotient that does not fit: wraps
    return product / info->ColorSize;
}

int CTQXSettingHelper::EnumPclkFreq(const char* file, int index, double* freq, ePCLKRegisterType type) {
    return enumerate(file, index, freq, pixelClockTable(type));
}

int CTQXSettingHelper::EnumTxClockFreq(const char* file, int index, double* freq) {
    return enumerate(file, index, freq, ClockTable::Txclk);
}

int CTQXSettingHelper::GetPclkRegValue(const char* file, double freq, int* values, ePCLKRegisterType type) {
    return lookup(file, freq, values, pixelClockTable(type));
}

int CTQXSettingHelper::GetTxRegValue(const char* file, double freq, int* values) {
    return lookup(file, freq, values, ClockTable::Txclk);
}
