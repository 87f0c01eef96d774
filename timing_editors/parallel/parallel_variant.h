// The two programs built from the parallel editor's sources: ParaTimer and the RWP-01 variant RwpTimer.
#pragma once

#include <TQX09USB30/TQXSettingInfo.h>

namespace tqx::editors::parallel {

struct ParallelVariant {
    bool rwp01 = false;

    // RwpTimer lists the "VCLKM" table, ParaTimer the "VCLK" table.
    ePCLKRegisterType clockTable() const { return rwp01 ? ePCLKRegisterType_VCLKM : ePCLKRegisterType_VCLK; }
    // ParaTimer's Easy and Standard pages reset the byte order when they derive; RwpTimer keeps it.
    bool resetsByteSwap() const { return !rwp01; }
};

} // namespace tqx::editors::parallel
