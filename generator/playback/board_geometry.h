// Board-memory geometry of the playback engine: 1 MiB aligned frame slots in two halves.
#pragma once

#include <cstdint>

namespace tqx::playback {

struct BoardGeometry {
    uint32_t memoryBytes = 0; // (board MiB - 1) x 1 MiB: the top MiB is never used
    uint32_t frameBytes = 0;
    uint32_t slotSize = 0;  // the next multiple of 1 MiB above the frame (room for header and trailer)
    uint32_t slotCount = 0; // always even
    uint32_t totalBytes = 0;
    uint32_t halfBytes = 0; // board offset of the second half, and of staging region 1
    uint32_t halfCount = 0;

    static BoardGeometry compute(uint32_t memoryMiB, uint32_t frameBytes);
};

} // namespace tqx::playback
