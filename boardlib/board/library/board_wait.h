// The library's fixed waits (settling times, lock waits), with a time scale that tests shorten.
#pragma once

#include <chrono>

namespace tqx::board {

// Sleeps for the given time multiplied by the wait scale (1 unless a test changed it).
void boardSleep(std::chrono::milliseconds duration);

// For tests that run against a simulator whose clock is sped up: scales every wait of the library.
// The number of attempts and polls stays as it is.
void setBoardWaitScale(double scale);

} // namespace tqx::board
