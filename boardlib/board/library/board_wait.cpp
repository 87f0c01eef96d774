// Scaled sleeps of the library.
#include "board/library/board_wait.h"

#include <atomic>
#include <thread>

namespace tqx::board {

namespace {
// One factor for the whole process (tests shorten the board's waits with it).
std::atomic<double> g_waitScale{1.0}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
} // namespace

void boardSleep(std::chrono::milliseconds duration) {
    const auto scaled = std::chrono::duration<double, std::milli>(
        static_cast<double>(duration.count()) * g_waitScale.load(std::memory_order_relaxed));
    std::this_thread::sleep_for(scaled);
}

void setBoardWaitScale(double scale) {
    g_waitScale.store(scale > 0 ? scale : 0.0, std::memory_order_relaxed);
}

} // namespace tqx::board
