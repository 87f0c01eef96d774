// The settings helper: owns one timing record, loads and saves the timing file, looks up clock registers.
#pragma once

#include "Export.h"
#include "TQXSettingInfo.h"

// Made by CreateTQXControlHelper and destroyed only by Release() (hence the protected destructor).
class TQX_API CTQXSettingHelper {
public:
    CTQXSettingHelper() = default;
    CTQXSettingHelper(const CTQXSettingHelper&) = default;
    CTQXSettingHelper(CTQXSettingHelper&&) noexcept = default;
    CTQXSettingHelper& operator=(const CTQXSettingHelper&) = default;
    CTQXSettingHelper& operator=(CTQXSettingHelper&&) noexcept = default;

    // Clears the record (StructSize = 4416) and the register-value block.
    virtual void Initialize() = 0;
    // Destroys the object.
    virtual void Release() = 0;
    // CalculateFPS of the own record.
    virtual double GetFPS() = 0;
    // GetImageWidth of the own record for that board kind.
    virtual int GetWidth(eBoardType boardType) = 0;
    // Writes the 69 timing keys. 0 on success, -1 when the file cannot be written.
    virtual int SaveFile(const char* path) = 0;
    // Reads the timing keys; with a clock-table path also fills the register-value block.
    // -1 if the file cannot be opened (record untouched), else 0.
    virtual int LoadFile(const char* path, const char* clockTablePath, int boardType) = 0;
    // Looks up the pixel-clock (and, for kinds other than 3, transmit-clock) register values. Always 0.
    virtual int LookupRegValues(const char* clockTablePath, int boardType, int* pclkValues,
                                int* txValues) = 0;
    // The own record; valid until Release().
    virtual sTQXSettingInfo2* GetSettingInfo() = 0;
    // The own register-value block: 8 pixel-clock then 8 transmit-clock ints.
    virtual int* GetRegValueBlock() = 0;

    static double CalculateFPS(const sTQXSettingInfo2* info);
    static int GetImageWidth(const sTQXSettingInfo2* info, eBoardType boardType);
    // 0 = entry present, -1 = entry missing or zero.
    static int EnumPclkFreq(const char* file, int index, double* freq, ePCLKRegisterType type);
    static int EnumTxClockFreq(const char* file, int index, double* freq);
    // 0 = frequency found, -1 = not found; values[0..4] are written as far as the register text parses.
    static int GetPclkRegValue(const char* file, double freq, int* values, ePCLKRegisterType type);
    static int GetTxRegValue(const char* file, double freq, int* values);

protected:
    ~CTQXSettingHelper() = default;
};

extern "C" TQX_API CTQXSettingHelper* CreateTQXControlHelper();
