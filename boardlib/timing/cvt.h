// The VESA Coordinated Video Timings formulas: standard blanking, reduced blanking v1 and v2.
#pragma once

#include "timing/video_timing.h"

#include <string>
#include <variant>

namespace tqx::timing {

// Why a CVT mode cannot be made, as one line for people.
struct CvtError {
    std::string message;
};

// The CVT timing of width x height at rate Hz (progressive). standard is Cvt, CvtRb or CvtRb2.
// Refused: sizes or rates that are not positive, a width that is not a multiple of 8 (Cvt, CvtRb: the
// formula's character cell; it would silently round the width down), reduced blanking v1 at a rate
// that is not a multiple of 60 Hz (the formula is defined only there), widths so narrow that the
// blanking rounds down to nothing, clocks beyond 2^31 kHz, frames of more than 2^31 clocks.
std::variant<VideoTiming, CvtError> cvtTiming(int width, int height, double rate, TimingStandard standard);

} // namespace tqx::timing
