// The board control object: enumeration, open and close, board information, register pass-through.
#include "board/control/control_min_impl.h"

#include "TQX09USB30/TQXUSB30.h"
#include "board/library/board_status.h"
#include "board/library/register_steps.h"
#include "board/protocol/board_identity.h"
#include "board/protocol/register_map.h"

#include <algorithm>
#include <cstring>
#include <new>

CTQXControlMin::CTQXControlMin() = default;
CTQXControlMin::CTQXControlMin(const CTQXControlMin&) = default;
// Every destroyed control object, copies included, calls TQXUSB30_End, pairing the TQXUSB30_Init
// in the implementation's constructor.
CTQXControlMin::~CTQXControlMin() {
    TQXUSB30_End();
}
CTQXControlMin& CTQXControlMin::operator=(const CTQXControlMin&) = default;

// With nothrow new, allocation failure yields nullptr instead of an exception, so callers must
// check the result. The object is freed through Release.
CTQXControlMin* CreateTQXControlMin() {
    return new (std::nothrow) tqx::board::CTQXControlMin_Impl();
}

namespace tqx::board {

namespace {
// Device ids whose hardware number (bits 16-31) is this or more count as 128 MiB boards.
constexpr uint32_t kHardwareNumbers = 32;
} // namespace

CTQXControlMin_Impl::CTQXControlMin_Impl() {
    TQXUSB30_Init();
}

// Only valid for objects made by CreateTQXControlMin. The object must not be touched after this
// call.
void CTQXControlMin_Impl::Release() {
    delete this;
}

uint32_t CTQXControlMin_Impl::EnumDevices(int32_t* count) {
    if (count == nullptr)
        return kTQXParameterIncorrect;
    *count = 0;
    // Another enumeration may find other boards behind the same ids.
    idCache_.clear();
    // The first call lists the present interfaces into the board list's count: with no board it is 0,
    // so no id of an earlier enumeration stays listed.
    int32_t present = 0;
    // The first call passes no list and only counts interfaces. The count is clamped to 0–32
    // before its result is checked, so a failed call can still leave deviceCount_ at 0.
    const uint32_t presentResult = TQXUSB30_EnumDevice(&present, nullptr);
    deviceCount_ = static_cast<uint32_t>(std::clamp(present, 0, 32));
    if (presentResult != kTQXSuccess)
        return presentResult;
    std::array<uint32_t, 32> ids{};
    int32_t listed = 0;
    // The second call fills up to 32 ids. Entries equal to kNoBoard are dropped, so the count
    // reported can be smaller than listed. This call's result is returned even after ids were
    // stored.
    const uint32_t result = TQXUSB30_EnumDevice(&listed, ids.data());
    const int32_t limit = listed < 0 ? 0 : (listed > 32 ? 32 : listed);
    deviceCount_ = 0;
    for (int32_t i = 0; i < limit; ++i) {
        if (ids[static_cast<std::size_t>(i)] != kNoBoard)
            deviceIds_[deviceCount_++] = ids[static_cast<std::size_t>(i)];
    }
    *count = static_cast<int32_t>(deviceCount_);
    return result;
}

uint32_t CTQXControlMin_Impl::GetDeviceID(uint32_t index) {
    // An index out of range yields 0 rather than an error.
    return index < deviceCount_ ? deviceIds_[index] : 0;
}

uint32_t CTQXControlMin_Impl::Open(uint32_t deviceId) {
    if (hasBoard())
        Close();
    const uint32_t result = TQXUSB30_Open(deviceId);
    openId_ = deviceId;
    return result;
}

// Closing with no board open succeeds without calling the library. openId_ is reset to kNoBoard
// whatever TQXUSB30_Close returns.
uint32_t CTQXControlMin_Impl::Close() {
    if (!hasBoard())
        return kTQXSuccess;
    const uint32_t result = TQXUSB30_Close(openId_);
    openId_ = kNoBoard;
    return result;
}

int32_t CTQXControlMin_Impl::IsOpen() {
    return hasBoard() ? 1 : 0;
}

uint32_t CTQXControlMin_Impl::GetMemorySize(uint32_t* megabytes) {
    if (megabytes == nullptr)
        return kTQXParameterIncorrect;
    if (!hasBoard())
        return kTQXNoDevice;
    // Hardware number 32 and above answer 128 without a register read. For example, id 0x00210005
    // has number 33.
    if (const uint32_t hardware = openId_ >> 16; hardware >= kHardwareNumbers) {
        *megabytes = 128;
        return kTQXSuccess;
    }
    // Smaller ids keep the low bytes of four identification words per id. An entry whose first
    // byte is 0 is read again, and EnumDevices empties the cache.
    auto cached = idCache_.find(openId_);
    if (cached == idCache_.end() || cached->second[0] == 0) {
        IdentificationWords id{};
        if (const uint32_t r = readIdentification(id); r != kTQXSuccess)
            return r;
        std::array<uint8_t, 4> chars{};
        for (std::size_t i = 0; i < chars.size(); ++i)
            chars[i] = static_cast<uint8_t>(id[i] & 0xFF);
        cached = idCache_.insert_or_assign(openId_, chars).first;
    }
    const char first = static_cast<char>(cached->second[0]);
    *megabytes = (first == 'H' || first == 'I' || first == 'J' || first == 'P') ? 256 : 128;
    return kTQXSuccess;
}

uint32_t CTQXControlMin_Impl::GetBoardInfo(uint32_t code, void* buffer) {
    // These codes are the ones that write into buffer, so they alone require it. Code 1 reads the
    // library version without needing an open board.
    const bool writes = code == 0 || code == 1 || (code >= 16 && code <= 19) || code == 32;
    if (writes && buffer == nullptr)
        return kTQXParameterIncorrect;
    if (code == 1)
        return TQXUSB30_GetVersion(static_cast<char*>(buffer));
    if (!hasBoard())
        return kTQXNoDevice;
    // Every other code first refreshes status_ from the board. An unknown code then returns this
    // result and writes nothing.
    const uint32_t result = TQXUSB30_GetBoardStatus(openId_, &status_);
    if (result != kTQXSuccess)
        return result;
    auto putWord = [buffer](uint32_t value) { std::memcpy(buffer, &value, sizeof value); };
    switch (code) {
    case 0:
        putWord(status_.boardKind);
        break;
    case 16:
        putWord(status_.versionWord);
        break;
    case 17:
        putWord(status_.revisionWord);
        break;
    case 18:
        putWord(status_.boardVersion);
        break;
    case 19:
        putWord(extraWord_);
        break;
    case 32: {
        // GetBoardType also refreshes boardKind_. If the identification read fails, code 32 still
        // returns success and leaves buffer untouched.
        const int32_t kind = GetBoardType();
        IdentificationWords id{};
        if (readIdentification(id) != kTQXSuccess)
            return kTQXSuccess;
        const char* name = boardKindName(kind);
        // Copies the name with its terminator, so buffer must hold strlen(name) + 1 bytes.
        std::memcpy(buffer, name, std::strlen(name) + 1);
        break;
    }
    default:
        break;
    }
    return result;
}

uint32_t CTQXControlMin_Impl::GetOutputStatus(uint32_t* status, uint32_t* frameSetup, uint32_t* playControl) {
    if (!hasBoard())
        return kTQXNoDevice;
    return TQXUSB30_GetOutputStatusEx(openId_, status, frameSetup, playControl);
}

uint32_t CTQXControlMin_Impl::StopOutput() {
    if (!hasBoard())
        return kTQXNoDevice;
    return TQXUSB30_OfflineOutputStop(openId_);
}

uint32_t CTQXControlMin_Impl::ReadReg(uint32_t address, uint32_t* value) {
    if (!hasBoard())
        return kTQXNoDevice;
    return TQXUSB30_ReadReg(openId_, address, 4, value);
}

uint32_t CTQXControlMin_Impl::WriteReg(uint32_t address, uint32_t value) {
    if (!hasBoard())
        return kTQXNoDevice;
    return TQXUSB30_WriteReg(openId_, address, 4, value);
}

uint32_t CTQXControlMin_Impl::ReadMem(uint32_t address, uint32_t wordCount, uint32_t* words) {
    if (!hasBoard())
        return kTQXNoDevice;
    return TQXUSB30_ReadMem(openId_, address, wordCount, words);
}

uint32_t CTQXControlMin_Impl::I2CWrite(uint32_t slave, uint32_t registerNumber, uint32_t length,
                                       const uint8_t* data, uint32_t registerWidth) {
    // No open board is checked or passed. The slave address is masked to 7 bits and the register
    // width to its low byte.
    return TQXUSB30_I2CBlockWrite(slave & 0x7F, registerNumber, length, data, registerWidth & 0xFF);
}

uint32_t CTQXControlMin_Impl::I2CRead(uint32_t slave, uint32_t registerNumber, uint32_t length, uint8_t* data,
                                      uint32_t registerWidth) {
    return TQXUSB30_I2CBlockRead(slave & 0x7F, registerNumber, length, data, registerWidth & 0xFF);
}

uint32_t CTQXControlMin_Impl::GetFrameCount() {
    return frameCount_;
}

int32_t CTQXControlMin_Impl::IsClockLocked() {
    if (!hasBoard())
        return 0;
    // Relies on boardKind_ as set by the last GetBoardType. Kinds that isMipiKind rejects always
    // report locked.
    if (!isMipiKind(boardKind_))
        return 1;
    uint32_t pll2 = 0;
    uint32_t pll1 = 0;
    uint32_t lock = 0;
    if (readReg(reg::kPll2Control, pll2) != kTQXSuccess || readReg(reg::kPll1Control, pll1) != kTQXSuccess ||
        readReg(reg::kLockStatus, lock) != kTQXSuccess)
        return 0;
    // Locked needs bit 1 of both PLL controls and bit 19 of the lock status. For example, a lock
    // status of 0x00080000 has bit 19 set. Any failed read reports unlocked.
    return ((pll2 >> 1) & 1u) != 0 && ((pll1 >> 1) & 1u) != 0 && ((lock >> 19) & 1u) != 0 ? 1 : 0;
}

int32_t CTQXControlMin_Impl::IsLinkReady() {
    if (!hasBoard())
        return 0;
    if (!isMipiKind(boardKind_))
        return 1;
    uint32_t status = 0;
    if (readReg(reg::kSystemStatus, status) != kTQXSuccess)
        return 0;
    // Link-ready is bit 2 of the system status. Kinds that isMipiKind rejects always report ready.
    return static_cast<int32_t>((status >> 2) & 1u);
}

int32_t CTQXControlMin_Impl::GetBoardType() {
    if (!hasBoard())
        return -1;
    // Reset first, so a failed identification read leaves -1 for IsClockLocked and IsLinkReady to
    // test.
    boardKind_ = -1;
    IdentificationWords id{};
    if (readIdentification(id) != kTQXSuccess)
        return -1;
    boardKind_ = decodeControlBoardKind(id);
    return boardKind_;
}

} // namespace tqx::board
