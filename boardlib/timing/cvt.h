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

// The CVT timing of width x height at rate Hz (progressive). standard is Cvt, CvtRb or CvtRb2. Cvt and
// CvtRb give the modeline of the X.Org `cvt` tool: like the tool, they round the width up to a multiple
// of 8 and make 1360 x 768 (and widths that round to it) 1366 wide, so the timing's hActive can differ
// from width. CvtRb2 takes the width as it is.
// Refused: sizes or rates that are not positive, sizes beyond 65535, rates beyond 1000 Hz, reduced blanking
// v1 at a rate that is not a multiple of 60 Hz (the formula is defined only there), rates whose frame is
// shorter than the fixed vertical blanking, widths so narrow that the blanking rounds down to nothing, totals
// beyond 65535 (Cvt, CvtRb: the tool's fields wrap there), clocks that round down to 0 or lie beyond 2^31
// kHz, frames of more than 2^31 clocks.
std::variant<VideoTiming, CvtError> cvtTiming(int width, int height, double rate, TimingStandard standard);

} // namespace tqx::timing
