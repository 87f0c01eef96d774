// The settings helper object behind CTQXSettingHelper.
#pragma once

#include "TQX09USB30/TQXSettingHelper.h"

// One timing record and one register-value block. Not safe for use from two threads at once.
// The destructor is private on purpose: only Release() destroys the object.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class CTQXSettingHelper_Impl final : public CTQXSettingHelper {
public:
    CTQXSettingHelper_Impl();

    void Initialize() override;
    void Release() override;
    double GetFPS() override;
    int GetWidth(eBoardType boardType) override;
    int SaveFile(const char* path) override;
    int LoadFile(const char* path, const char* clockTablePath, int boardType) override;
    int LookupRegValues(const char* clockTablePath, int boardType, int* pclkValues, int* txValues) override;
    sTQXSettingInfo2* GetSettingInfo() override;
    int* GetRegValueBlock() override;

private:
    ~CTQXSettingHelper_Impl() = default; // only Release() destroys

    static constexpr int kRegValuesPerClock = 8;

    sTQXSettingInfo2 info_{};
    int regValues_[2 * kRegValuesPerClock]{}; // pixel clock, then transmit clock
};
