// The Device Control dialog's information line: frame rate and bit rate of the timing.
#pragma once

#include "TQX09USB30/TQXSettingInfo.h"

#include <cstdint>
#include <string>

namespace tqx::playback {

// Bits of one frame on the output bus: DEPP x DEPR x 8, scaled by the MIPI pixel format (MIPI board)
// or the bus width (other boards), in unsigned 32-bit arithmetic.
uint32_t frameBits(const sTQXSettingInfo2& info);

// "frame rate = 60.000 [FPS] / bitrate = 2,985,984,000 [bps]" for fps frames per second.
std::string informationLine(const sTQXSettingInfo2& info, double fps);

// The bit rate in groups of three digits: "2,985,984,000", "005,000,000", "999".
std::string bitRateText(uint32_t bitsPerSecond);

} // namespace tqx::playback
