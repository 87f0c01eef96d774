// What PC mode asks of the USB link: the data rate of the frames against what the link carries.
#pragma once

#include <cstdint>
#include <string>

namespace tqx::playback {

// What a USB 3.0 link carries in practice with bulk transfers (the nominal 5 Gbit/s less coding and
// protocol overhead), in bytes per second.
inline constexpr double kUsb3PracticalBytesPerSecond = 300e6;

struct LinkBudget {
    double neededBytesPerSecond = 0; // frame bytes x frames per second
    bool exceeds = false;            // more than the link carries: PC mode cannot keep the board supplied
};

LinkBudget pcModeLinkBudget(uint32_t frameBytes, double fps);

// "PC mode: 995 MB/s of ~300 MB/s USB 3.0" for the panel.
std::string linkBudgetText(const LinkBudget& budget);

// The warning shown before PC-mode output that the link cannot carry.
std::string linkBudgetWarning(const LinkBudget& budget);

} // namespace tqx::playback
