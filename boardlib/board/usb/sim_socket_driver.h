// The simulator backend of the driver interface: member index i is the board on socket i.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "board/usb/usb_driver.h"

namespace tqx::board {

// How long a request waits for the simulator's answer before it fails with ETIMEDOUT, unless
// TQX_BOARD_SIM_TIMEOUT_MS says otherwise. The simulator itself answers a read that finds no data
// within about a second, so this only ends waits on a simulator that hangs.
inline constexpr std::chrono::milliseconds kSimulatorDefaultTimeout{10000};

// isPresent(i): socket i accepts a connection. open(i) connects; a request that times out or finds
// the simulator gone drops the connection (ETIMEDOUT, ENODEV); the next request connects again.
std::unique_ptr<UsbDriver> makeSimulatorDriver(std::vector<std::string> socketPaths);
std::unique_ptr<UsbDriver> makeSimulatorDriver(std::vector<std::string> socketPaths,
                                               std::chrono::milliseconds timeout);

} // namespace tqx::board
