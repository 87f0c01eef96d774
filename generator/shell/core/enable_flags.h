// The main window's command enable flags and their values at start.
#pragma once

namespace tqx::shell {

struct EnableFlags {
    bool select = true;      // Device > Select
    bool control = false;    // Device > Control: a file is analysed and a board is selected
    bool update = false;     // Tool > Firmware Update and Tool > FPGA Update
    bool dump = false;       // Tool > SendMemory Dump (nothing ever enables it)
    bool outputWave = false; // Tool > Output Wave
    bool debug = true;       // Device > Debug

    bool operator==(const EnableFlags&) const = default;
};

} // namespace tqx::shell
