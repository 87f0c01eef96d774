// The published mode tables: VESA DMT and the CTA-861 video formats.
#pragma once

#include "timing/video_timing.h"

#include <span>

namespace tqx::timing {

// The common VESA DMT modes, in DMT ID order.
std::span<const VideoTiming> dmtTimings();
// The common CTA-861 video formats (no pixel-repeated formats), in VIC order.
std::span<const VideoTiming> ctaTimings();

} // namespace tqx::timing
