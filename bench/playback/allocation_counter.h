// Counts the allocations made through the global operator new on the playback engine's worker threads
// (named "tqx-fill" and "tqx-send"), so a benchmark can show how many a stream makes per frame.
#pragma once

#include <cstdint>

namespace tqx::bench {
uint64_t engineAllocationCount();
} // namespace tqx::bench
