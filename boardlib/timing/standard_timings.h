// Finding a standard timing by its mode (width x height at a rate) in the tables or the CVT formulas.
#pragma once

#include "timing/video_timing.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tqx::timing {

// A mode as people write it: "1920x1080@60", "1920x1080i@50", "1280x720" (60 Hz).
struct ModeRequest {
    int width = 0;
    int height = 0;
    double rate = 60.0;
    bool interlaced = false;
};
std::optional<ModeRequest> parseModeText(std::string_view text);

// "1920x1080@60", "1920x1080i@50", "4096x2160@59.94": the mode's name.
std::string modeName(const VideoTiming& timing);

struct TimingLookupError {
    std::string message;
};

// The timing of a mode. With a standard, from that standard's table or formula; without one, the DMT
// table first, then the CTA-861 formats, then the CVT formula (standard blanking). A table entry
// matches when its size and interlacing match and its nominal rate is within 0.01 Hz of the request.
std::variant<VideoTiming, TimingLookupError> findStandardTiming(const ModeRequest& request,
                                                                std::optional<TimingStandard> standard);

// The modes of a standard (both tables without one). The formulas have no list of their own: for them
// this gives the formula's timing of every DMT and CTA-861 size at 60 Hz that it can make.
std::vector<VideoTiming> standardTimings(std::optional<TimingStandard> standard);

} // namespace tqx::timing
