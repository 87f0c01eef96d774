// The operations behind the remote-control messages that need no dialog: board selection, the link
// query, the play range, timing installation and the file format.
#pragma once

#include "remote_messages.h"

#include <array>
#include <cstdint>
#include <string>

class CTQXControlMin;
class CTQXSettingHelper;
class CGenOption;

namespace tqx::shell {
class CTQXGeneratorDoc;
}

namespace tqx::shell::remote {

// Loads the options, makes a new control object, enumerates the boards and selects the first whose
// hardware number is hardwareNumber, or the first board at all when hardwareNumber is above 15. 0 when
// a board was taken; -3 when enumeration failed; -1, with the device identifier 0, when none fits.
int64_t selectDevice(CTQXGeneratorDoc& doc, int32_t hardwareNumber);

// 1 when the output link is up: any board kind but 2, or kind 2 with bit 2 of register 0x08000010.
int64_t queryLink(CTQXControlMin& control);

// True when identification characters three and four (registers 0x080000D8, 0x080000DC) are 'K' and
// 'F': such boards play from their memory only and keep no play range. A failed read ends the reading.
bool isMemoryOnlyBoard(CTQXControlMin& control);

// Installs timingFile as the program's timing file (ownTimingFile) through the settings helper, then
// takes its external-pin options (0 or 1 only) into the player options and saves them. 0 done;
// -4 timingFile cannot be read; -1 it cannot be loaded, the program's file cannot be written, or there
// are no options.
int64_t loadTiming(CTQXSettingHelper& helper, CGenOption* options, const std::string& ownTimingFile,
                   const std::string& timingFile);

// The seven values of COPYDATA_FILE_FORMAT in their order.
struct FileFormat {
    int32_t pictureType = 0;
    int32_t memoryAssign = 0;
    int32_t rawWidth = 0;
    int32_t rawHeight = 0;
    int32_t rawBitWidth = 0;
    int32_t rawEndian = 0;
    int32_t headerOffset = 0;
};

// Clears the status text, stores the file format in the options, saves them and analyses the file
// again as after File Option.
void applyFileFormat(CTQXGeneratorDoc& doc, const FileFormat& format);

} // namespace tqx::shell::remote
