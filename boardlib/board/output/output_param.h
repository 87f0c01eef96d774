// Condensing a timing record into the output parameter block, and the constant tables of the output stage.
#pragma once

#include "TQX09USB30/TQXBoardTypes.h"
#include "TQX09USB30/TQXSettingInfo.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tqx::board {

struct PictureFormat {
    int32_t pictureType = 0;
    int32_t swapFlag = 0; // non-zero: swap the frame bytes once more
};

// Builds sOutputParam3 for a board of that kind (the control object's decoding).
sOutputParam3 makeOutputParam3(const sTQXSettingInfo2& info, int kind, PictureFormat format,
                               uint32_t outputFlags);

uint32_t makeModeFlags(const sTQXSettingInfo2& info, int kind, int32_t pictureType);
uint32_t makeBusWord(const sTQXSettingInfo2& info, int kind, PictureFormat format);

// MIPI data-type code of a MIPIPixelFormat value.
uint32_t mipiDataType(int32_t pixelFormat);

// Byte-swap setting of the record: 0 when ByteSwap is negative, else its low two bits.
uint32_t recordSwap(const sTQXSettingInfo2& info);

// The four words for 0xB80000C0..0xB80000CC on kinds 17 and above; nothing when the bus word selects no
// entry.
std::optional<std::array<uint32_t, 4>> busConstantEntry(uint32_t busWord);

// D-PHY timing registers of the DSI kinds for a lane rate in Mbps: data-lane values IA[0..7] and clock-lane
// values IB[0..7], computed in single precision.
struct DphyTables {
    std::array<uint32_t, 8> dataLane{};
    std::array<uint32_t, 8> clockLane{};
};
DphyTables computeDphyTables(double dataRateMbps);

} // namespace tqx::board
