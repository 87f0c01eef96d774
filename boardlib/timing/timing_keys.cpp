// The keys of the timing file in the writer's order.
#include "timing/timing_keys.h"

#include "timing/number_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace tqx::timing {

namespace {

using Kind = TimingKey::Kind;

// Macros because offsetof needs the field's name.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define TQX_INT_KEY(name, field, def)                                                                        \
    TimingKey {                                                                                              \
        name, Kind::Int, offsetof(sTQXSettingInfo2, field), def                                              \
    }
// The Kind sets the access width: Int keys read and write four bytes at the offset, Real keys
// eight.
#define TQX_REAL_KEY(name, field, def)                                                                       \
    TimingKey {                                                                                              \
        name, Kind::Real, offsetof(sTQXSettingInfo2, field), def                                             \
    }
// NOLINTEND(cppcoreguidelines-macro-usage)

// Element i of PllParam1 (set 1) or PllParam2 (set 2).
constexpr TimingKey pllKey(std::string_view name, int set, int i) {
    // Any set other than 1 selects PllParam2.
    const std::size_t base =
        set == 1 ? offsetof(sTQXSettingInfo2, PllParam1) : offsetof(sTQXSettingInfo2, PllParam2);
    // Elements are one int32 apart, so PLLParam2_3 sits at PllParam2's offset plus 3 × 4 = 12
    // bytes. The index is not range-checked; the table uses 0 to 4.
    return TimingKey{name, Kind::Int, base + static_cast<std::size_t>(i) * sizeof(int32_t), 0};
}

// Order here is the write order, so moving an entry reorders saved files; the PLL keys alternate
// between the two sets for each index. Key names need not match field names, as with 8BITOUTMODE
// and EightBitOutMode. The non-zero defaults (ClockSize and ColorSize 16, SysClock 27.0, SyncCode
// 1, MIPIDataRate 800.0, EmbLineDT1 and EmbLineDT2 42) are what readTimingKeys applies to missing
// keys.
constexpr std::array kKeys = {
    TQX_INT_KEY("PicWidth", PicWidth, 0),
    TQX_INT_KEY("PicHeight", PicHeight, 0),
    TQX_INT_KEY("ClockSize", ClockSize, 16),
    TQX_INT_KEY("ColorSize", ColorSize, 16),
    TQX_INT_KEY("PixelPola", PixelPola, 0),
    TQX_INT_KEY("SyncMode", SyncMode, 0),
    TQX_INT_KEY("SyncMode2", SyncMode2, 0),
    TQX_INT_KEY("HBlank", HBlank, 0),
    TQX_INT_KEY("VBlank", VBlank, 0),
    TQX_REAL_KEY("SysClock", SysClock, 27.0),
    TQX_INT_KEY("FrmWidth", FrmWidth, 0),
    TQX_INT_KEY("FrmHeight", FrmHeight, 0),
    TQX_INT_KEY("SyncCode", SyncCode, 1),
    TQX_INT_KEY("BlankCode", BlankCode, 0),
    TQX_INT_KEY("SavEavFlag", SavEavFlag, 0),
    TQX_INT_KEY("Sav1_1_Val", Sav1_1_Val, 0),
    TQX_INT_KEY("Sav1_4_Val", Sav1_4_Val, 0),
    TQX_INT_KEY("Sav2_1_Val", Sav2_1_Val, 0),
    TQX_INT_KEY("Sav2_4_Val", Sav2_4_Val, 0),
    TQX_INT_KEY("Eav1_1_Val", Eav1_1_Val, 0),
    TQX_INT_KEY("Eav1_4_Val", Eav1_4_Val, 0),
    TQX_INT_KEY("Eav2_1_Val", Eav2_1_Val, 0),
    TQX_INT_KEY("Eav2_4_Val", Eav2_4_Val, 0),
    TQX_INT_KEY("Sav3_4_val", Sav3_4_val, 0),
    TQX_INT_KEY("Sav4_4_val", Sav4_4_val, 0),
    TQX_INT_KEY("Eav3_4_val", Eav3_4_val, 0),
    TQX_INT_KEY("Eav4_4_val", Eav4_4_val, 0),
    TQX_INT_KEY("InternalVSyncOut", InternalVSyncOut, 0),
    TQX_INT_KEY("DelayClock", DelayClock, 0),
    TQX_INT_KEY("MerginClock", MerginClock, 0),
    TQX_INT_KEY("VSSP", VSSP, 0),
    TQX_INT_KEY("HSSP", HSSP, 0),
    TQX_INT_KEY("HSIP", HSIP, 0),
    TQX_INT_KEY("HSPP", HSPP, 0),
    TQX_INT_KEY("HSPR", HSPR, 0),
    TQX_INT_KEY("DESP", DESP, 0),
    TQX_INT_KEY("DEIP", DEIP, 0),
    TQX_INT_KEY("VSPP", VSPP, 0),
    TQX_INT_KEY("DEPP", DEPP, 0),
    TQX_INT_KEY("DEPR", DEPR, 0),
    TQX_INT_KEY("VFP", VFP, 0),
    TQX_INT_KEY("VBP", VBP, 0),
    TQX_INT_KEY("HFP", HFP, 0),
    TQX_INT_KEY("HBP", HBP, 0),
    TQX_INT_KEY("TAB", TAB, 0),
    TQX_INT_KEY("8BITOUTMODE", EightBitOutMode, 0),
    TQX_INT_KEY("MIPILaneCount", MIPILaneCount, 0),
    TQX_INT_KEY("MIPIPixelFormat", MIPIPixelFormat, 0),
    TQX_INT_KEY("MIPIDSIVideoMode", MIPIDSIVideoMode, 0),
    TQX_INT_KEY("MIPIContinuousClock", MIPIContinuousClock, 0),
    TQX_REAL_KEY("MIPIDataRate", MIPIDataRate, 800.0),
    TQX_INT_KEY("ExtSyncMode", ExtSyncMode, 0),
    TQX_INT_KEY("ByteSwap", ByteSwap, 0),
    TQX_INT_KEY("ExternalPinMpx", ExternalPinMpx, 0),
    TQX_INT_KEY("VirtualChannel", VirtualChannel, 0),
    TQX_INT_KEY("EmbLineCount1", EmbLineCount1, 0),
    TQX_INT_KEY("EmbLineCount2", EmbLineCount2, 0),
    TQX_INT_KEY("EmbLineDT1", EmbLineDT1, 42),
    TQX_INT_KEY("EmbLineDT2", EmbLineDT2, 42),
    pllKey("PLLParam1_0", 1, 0),
    pllKey("PLLParam2_0", 2, 0),
    pllKey("PLLParam1_1", 1, 1),
    pllKey("PLLParam2_1", 2, 1),
    pllKey("PLLParam1_2", 1, 2),
    pllKey("PLLParam2_2", 2, 2),
    pllKey("PLLParam1_3", 1, 3),
    pllKey("PLLParam2_3", 2, 3),
    pllKey("PLLParam1_4", 1, 4),
    pllKey("PLLParam2_4", 2, 4),
};

#undef TQX_INT_KEY
#undef TQX_REAL_KEY

// Pins the count that the header comments state; adding or removing a key means updating both.
static_assert(kKeys.size() == 69);

// ASCII-only case folding that does not depend on the C locale; the lengths must match first.
bool equalNoCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Byte pointer arithmetic from offsetof offsets; the const and non-const overloads keep the
// record's constness.
const std::byte* fieldAddress(const sTQXSettingInfo2& info, const TimingKey& key) {
    return reinterpret_cast<const std::byte*>(&info) + key.offset;
}

std::byte* fieldAddress(sTQXSettingInfo2& info, const TimingKey& key) {
    return reinterpret_cast<std::byte*>(&info) + key.offset;
}

} // namespace

// Static storage, so the span stays valid for the program's lifetime.
std::span<const TimingKey> timingKeys() {
    return kKeys;
}

// Linear search in write order. Because names are compared without regard to case, two keys that
// differed only in case would leave the second unreachable.
const TimingKey* findTimingKey(std::string_view name) {
    for (const auto& key : kKeys) {
        if (equalNoCase(key.name, name))
            return &key;
    }
    return nullptr;
}

// memcpy reads the field without relying on the offset's alignment or on aliasing an int32 through
// a byte pointer.
int getIntField(const sTQXSettingInfo2& info, const TimingKey& key) {
    int32_t value = 0;
    std::memcpy(&value, fieldAddress(info, key), sizeof value);
    return value;
}

void setIntField(sTQXSettingInfo2& info, const TimingKey& key, int value) {
    const int32_t stored = value;
    std::memcpy(fieldAddress(info, key), &stored, sizeof stored);
}

// Reads eight bytes at the offset, which is only meaningful for Real keys, whose fields are
// doubles.
double getRealField(const sTQXSettingInfo2& info, const TimingKey& key) {
    double value = 0;
    std::memcpy(&value, fieldAddress(info, key), sizeof value);
    return value;
}

// Writes eight bytes, so the key must be a Real key; an Int key's four-byte field would not hold
// the value.
void setRealField(sTQXSettingInfo2& info, const TimingKey& key, double value) {
    std::memcpy(fieldAddress(info, key), &value, sizeof value);
}

// Int values use std::to_string, which prints like %d; reals go through formatReal.
std::string formatField(const sTQXSettingInfo2& info, const TimingKey& key) {
    return key.kind == TimingKey::Kind::Real ? formatReal(getRealField(info, key))
                                             : std::to_string(getIntField(info, key));
}

// The key's Kind alone decides which parser runs and how many bytes are written at its offset.
void parseField(sTQXSettingInfo2& info, const TimingKey& key, std::string_view text) {
    if (key.kind == TimingKey::Kind::Real)
        setRealField(info, key, parseReal(text));
    else
        setIntField(info, key, parseInt(text));
}

} // namespace tqx::timing
