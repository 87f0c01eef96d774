// The timing settings record shared by the library, the main program and the editors, and the board kinds.
#pragma once

#include <cstddef>
#include <cstdint>

// Board kind codes as reported by the board control object.
enum eBoardType : int {
    eBoardType_TQX03MIPI = 2,
    eBoardType_TQX03 = 3,
    eBoardType_TQX06 = 4,
    eBoardType_TQX06DSI = 5,
    eBoardType_TQX09 = 9,
    eBoardType_RWP01 = 17,
    eBoardType_LZK01 = 33,
    eBoardType_LZK01DSI = 34,
};

// Which pixel-clock table the clock helpers read: 1 = "VCLK", 0 (any other) = "VCLKM".
enum ePCLKRegisterType : int {
    ePCLKRegisterType_VCLKM = 0,
    ePCLKRegisterType_VCLK = 1,
};

inline constexpr int kTQXSettingInfo2Size = 4416;

// The layout is an interface between separately built programs: fields stay in this order, unpadded.
struct sTQXSettingInfo2 {
    int32_t ClockSize;
    int32_t ColorSize;
    int32_t PicWidth;
    int32_t PicHeight;
    int32_t HBlank;
    int32_t VBlank;
    double SysClock;
    int32_t SyncMode;
    int32_t FrmWidth;
    int32_t FrmHeight;
    int32_t PixelPola;
    int32_t SyncCode;
    int32_t BlankCode;
    int32_t SavEavFlag;
    int32_t Sav1_1_Val;
    int32_t Sav1_4_Val;
    int32_t Sav2_1_Val;
    int32_t Sav2_4_Val;
    int32_t Eav1_1_Val;
    int32_t Eav1_4_Val;
    int32_t Eav2_1_Val;
    int32_t Eav2_4_Val;
    int32_t Sav3_4_val;
    int32_t Sav4_4_val;
    int32_t Eav3_4_val;
    int32_t Eav4_4_val;
    int32_t InternalVSyncOut;
    int32_t DelayClock;
    int32_t MerginClock;
    int32_t VSSP;
    int32_t HSSP;
    int32_t HSPP;
    int32_t HSPR;
    int32_t HSIP;
    int32_t DESP;
    int32_t DEIP;
    int32_t SyncMode2;
    int32_t VSPP;
    int32_t DEPP;
    int32_t DEPR;
    int32_t VFP;
    int32_t VBP;
    int32_t HFP;
    int32_t HBP;
    int32_t TAB;
    int32_t EightBitOutMode;
    int32_t BoardType;
    int32_t MIPILaneCount;
    int32_t MIPIPixelFormat;
    int32_t MIPIDSIVideoMode;
    int32_t MIPIContinuousClock;
    double MIPIDataRate;
    int32_t ExtSyncMode;
    int32_t ByteSwap;
    int32_t StructSize;
    int32_t ExternalPinMpx;
    int32_t VirtualChannel;
    int32_t EmbLineCount1;
    int32_t EmbLineCount2;
    int32_t EmbLineDT1;
    int32_t EmbLineDT2;
    int32_t PllParam1[8];
    int32_t PllParam2[8];
    int32_t LaneMap;
    uint8_t Reserved[4096];
};

static_assert(sizeof(sTQXSettingInfo2) == kTQXSettingInfo2Size);
static_assert(offsetof(sTQXSettingInfo2, SysClock) == 24);
static_assert(offsetof(sTQXSettingInfo2, MIPIDataRate) == 208);
static_assert(offsetof(sTQXSettingInfo2, StructSize) == 224);
static_assert(offsetof(sTQXSettingInfo2, PllParam1) == 252);
static_assert(offsetof(sTQXSettingInfo2, PllParam2) == 284);
static_assert(offsetof(sTQXSettingInfo2, LaneMap) == 316);
static_assert(offsetof(sTQXSettingInfo2, Reserved) == 320);
