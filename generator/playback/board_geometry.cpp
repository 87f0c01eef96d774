// Board-memory geometry.
#include "board_geometry.h"

namespace tqx::playback {

BoardGeometry BoardGeometry::compute(uint32_t memoryMiB, uint32_t frameBytes) {
    BoardGeometry g;
    g.memoryBytes = memoryMiB == 0 ? 0 : (memoryMiB - 1) * 0x100000u;
    g.frameBytes = frameBytes;
    g.slotSize = (frameBytes + 0x100000u) & ~0xFFFFFu;
    // The frame block written in place needs the 4-byte rounded frame and a 28-byte trailer in its slot;
    // a frame within 28 bytes below a MiB boundary gets one MiB more, so no trailer overwrites the
    // next frame.
    const uint64_t needed = ((uint64_t{frameBytes} + 3) & ~uint64_t{3}) + 28;
    if (needed > g.slotSize)
        g.slotSize += 0x100000u;
    g.slotCount = g.slotSize == 0 ? 0 : (g.memoryBytes / g.slotSize) & ~1u;
    g.totalBytes = g.slotCount * g.slotSize;
    g.halfBytes = g.totalBytes / 2;
    g.halfCount = g.slotCount / 2;
    return g;
}

} // namespace tqx::playback
