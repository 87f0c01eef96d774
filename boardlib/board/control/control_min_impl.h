// The board control object's implementation: board list, open board, kind, frame and play-range memory.
#pragma once

#include "TQX09USB30/TQXControlMin.h"

#include <array>
#include <cstdint>
#include <map>

namespace tqx::board {

inline constexpr uint32_t kNoBoard = 0xFFFFFFFF;

// Thread contract as for CTQXControlMin: no own lock; the fields are touched by whichever thread calls.
class CTQXControlMin_Impl final : public CTQXControlMin {
public:
    CTQXControlMin_Impl();
    ~CTQXControlMin_Impl() override = default;

    void Release() override;
    uint32_t EnumDevices(int32_t* count) override;
    uint32_t GetDeviceID(uint32_t index) override;
    uint32_t Open(uint32_t deviceId) override;
    uint32_t Close() override;
    int32_t IsOpen() override;
    uint32_t GetMemorySize(uint32_t* megabytes) override;
    uint32_t GetBoardInfo(uint32_t code, void* buffer) override;
    uint32_t SetOutputParam(sTQXSettingInfo2* info, const int32_t* pictureFormat,
                            uint32_t outputFlags) override;
    uint32_t ConfigurePll(const int32_t* registerValues) override;
    uint32_t SendFrames(const sFrameRun* run) override;
    uint32_t GetOutputStatus(uint32_t* status, uint32_t* frameSetup, uint32_t* playControl) override;
    uint32_t StartOutput(uint32_t mode) override;
    uint32_t StopOutput() override;
    uint32_t ReadReg(uint32_t address, uint32_t* value) override;
    uint32_t WriteReg(uint32_t address, uint32_t value) override;
    uint32_t ReadMem(uint32_t address, uint32_t wordCount, uint32_t* words) override;
    uint32_t I2CWrite(uint32_t slave, uint32_t registerNumber, uint32_t length, const uint8_t* data,
                      uint32_t registerWidth) override;
    uint32_t I2CRead(uint32_t slave, uint32_t registerNumber, uint32_t length, uint8_t* data,
                     uint32_t registerWidth) override;
    uint32_t GetFrameCount() override;
    uint32_t SetPlayRange(uint32_t first, uint32_t last) override;
    int32_t IsClockLocked() override;
    int32_t IsLinkReady() override;
    int32_t GetBoardType() override;
    uint32_t RoundUpToMiB(uint32_t bytes) override;
    uint32_t GetFrameCapacity(uint32_t frameBytes) override;

private:
    [[nodiscard]] bool hasBoard() const { return openId_ != kNoBoard; }
    // Waits until 0x70000208 differs from its first reading (up to 1000 reads): 1, or 0xF1000F01.
    uint32_t waitForBoard();
    // Writes play-order entries from 0x70000400 for frames starting at first, wrapping at last.
    void writePlayOrder(uint32_t entries, uint32_t first, uint32_t last);
    void writePlayOrderEntry(uint32_t entryIndex, uint32_t frame);

    uint32_t configurePllDirect(const int32_t* p);
    uint32_t configurePllLocking(const int32_t* p);
    uint32_t configurePllMipi(const int32_t* p);

    sBoardStatus status_{};
    uint32_t extraWord_ = 0;
    uint32_t frameCount_ = 0;
    uint32_t deviceCount_ = 0;
    std::array<uint32_t, 32> deviceIds_{};
    // Identification characters per device id: boards of the same hardware number (another kind, another
    // memory size) are told apart by their member index. Emptied by every enumeration.
    std::map<uint32_t, std::array<uint8_t, 4>> idCache_;
    uint32_t openId_ = kNoBoard;
    int32_t boardKind_ = 3;
    uint32_t playFirst_ = 0;
    uint32_t playLast_ = 0;
    uint32_t slotStride_ = 0;
};

} // namespace tqx::board
