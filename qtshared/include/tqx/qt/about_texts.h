// The library and board texts of TQXGenerator's About box, computed without widgets.
#pragma once

#include <cstdint>
#include <string>

class CTQXControlMin;

namespace tqx::qt {

// Shown in the board fields when the selected board cannot be read.
inline constexpr const char* kUnknownField = "???";
// Shown as the device identifier when no board is selected (string 15019).
inline constexpr const char* kNotSelectedDevice = "Not Selected Device";

struct AboutBoardTexts {
    std::string libraryVersion;  // after "TQXUSB20 Version "
    std::string fpgaVersion;     // "%x" of the FPGA version word
    std::string fpgaRevision;    // " (%x)" of the revision word; empty when the board is unreadable
    std::string firmwareVersion; // "%x"
    std::string boardVersion;    // "%x" of the board kind word
    std::string memoryMb;        // "%d", before "MB"
    std::string deviceId;        // "%08x", or kNotSelectedDevice
};

// Reads the library version and, when a board is selected (deviceId != -1), the board's versions and
// memory through the control object. A board that is not open is opened for the reads and closed again;
// an open board (Device Control holding it) stays open. Every board field shows kUnknownField when the
// board cannot be opened or one of its reads fails. control may be null (no control object): the library
// version keeps its initial text and a selected board counts as unreadable.
AboutBoardTexts aboutBoardTexts(CTQXControlMin* control, int32_t deviceId);

} // namespace tqx::qt
