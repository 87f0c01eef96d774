// The operations behind the remote-control messages that need no dialog.
#include "remote_operations.h"

#include "generator_doc.h"

#include <TQX09USB30/TQXControlMin.h>
#include <TQX09USB30/TQXSettingHelper.h>

#include <gen_option.h>
#include <tqx/platform/file_locations.h>
#include <tqx/platform/profile.h>

#include <cstdio>

namespace tqx::shell::remote {

namespace {

constexpr uint32_t kLinkRegister = 0x08000010;
constexpr uint32_t kLinkUpBit = 0x4;
constexpr uint32_t kIdentificationRegisters[4] = {0x080000D0, 0x080000D4, 0x080000D8, 0x080000DC};
constexpr int kMipiBoardKind = 2;
constexpr int32_t kHighestHardwareNumber = 15;

} // namespace

int controlOptionBox(uint32_t index) {
    // Entries follow the ControlOption values 0..6.
    static constexpr int kBoxes[kControlOptionCount] = {1080, 1081, 1037, 1036, 1086, 1038, 1085};
    return index < kControlOptionCount ? kBoxes[index] : 0;
}

int64_t selectDevice(CTQXGeneratorDoc& doc, int32_t hardwareNumber) {
    doc.GetOptions()->Load();
    doc.ResetControl();
    CTQXControlMin& control = *doc.GetControl();
    int32_t count = 0;
    if (control.EnumDevices(&count) != kTQXSuccess)
        return kResultEnumFailed;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t id = control.GetDeviceID(static_cast<uint32_t>(i));
        // The upper 16 bits of the identifier are its hardware number: 0x00030001 gives 3. A
        // negative hardwareNumber matches no board.
        if (hardwareNumber > kHighestHardwareNumber || static_cast<int64_t>(id >> 16) == hardwareNumber) {
            doc.SetDeviceId(static_cast<int32_t>(id));
            doc.onDeviceSelected();
            return kResultDone;
        }
    }
    // Only a failed search clears the identifier; a failed enumeration leaves it as it was.
    doc.SetDeviceId(0);
    return kResultFailed;
}

int64_t queryLink(CTQXControlMin& control) {
    // Board kinds other than 2 always answer 1.
    if (control.GetBoardType() != kMipiBoardKind)
        return 1;
    uint32_t value = 0;
    // Kind 2 answers 1 only when the read succeeds and bit 0x4 is set.
    return control.ReadReg(kLinkRegister, &value) == kTQXSuccess && (value & kLinkUpBit) != 0 ? 1 : 0;
}

bool isMemoryOnlyBoard(CTQXControlMin& control) {
    uint32_t values[4] = {};
    bool read[4] = {};
    for (int i = 0; i < 4; ++i) {
        // A failed read stops the loop, so every later register stays marked unread.
        if (control.ReadReg(kIdentificationRegisters[i], &values[i]) != kTQXSuccess)
            break;
        read[i] = true;
    }
    // Both the third and fourth reads must have succeeded before their values are compared.
    return read[2] && read[3] && values[2] == 'K' && values[3] == 'F';
}

int64_t loadTiming(CTQXSettingHelper& helper, CGenOption* options, const std::string& ownTimingFile,
                   const std::string& timingFile) {
    // The program's own file is loaded first, its result unchecked, so the helper holds it before
    // the new file is tried.
    helper.LoadFile(ownTimingFile.c_str(), nullptr, -1);
    // Opening the file first separates an unreadable file (-4) from one the helper fails to load
    // (-1).
    if (std::FILE* probe = std::fopen(timingFile.c_str(), "rb"))
        std::fclose(probe);
    else
        return kResultTimingUnreadable;
    if (helper.LoadFile(timingFile.c_str(), nullptr, -1) != 0)
        return kResultFailed;
    // A timing file that could not be written is not installed: the client hears so.
    if (helper.SaveFile(ownTimingFile.c_str()) != 0)
        return kResultFailed;
    if (options == nullptr)
        return kResultFailed;

    struct PinOption {
        const char* key;
        void (CGenOption::*set)(int);
    };
    static constexpr PinOption kPinOptions[] = {
        {"ExternalTrigger", &CGenOption::SetExternalTrigger},
        {"ExternalPclk", &CGenOption::SetExternalPclk},
        {"ExternalVHSync", &CGenOption::SetExternalVHSync},
        {"MonitoringCapture", &CGenOption::SetMonitoringCapture},
        {"TriggerOut", &CGenOption::SetTriggerOut},
    };
    for (const PinOption& pin : kPinOptions) {
        // The default -1 leaves an option untouched when its key is missing; any value other than
        // 0 or 1 is ignored as well.
        const int value = platform::getProfileInt(timingFile, platform::kApplicationName, pin.key, -1);
        if (value == 0 || value == 1)
            (options->*pin.set)(value);
    }
    options->Save();
    return kResultDone;
}

void applyFileFormat(CTQXGeneratorDoc& doc, const FileFormat& format) {
    // SetStatusText does not refresh the status bar, so ShowStatusText follows to show the cleared
    // text at once.
    doc.SetStatusText(std::string());
    doc.ShowStatusText();
    CGenOption& options = *doc.GetOptions();
    options.SetPictureType(format.pictureType);
    options.SetMemoryAssign(format.memoryAssign);
    options.SetRawFormat(format.rawWidth, format.rawHeight, format.rawBitWidth, format.rawEndian,
                         format.headerOffset);
    options.Save();
    // Its result is dropped; the status text it sets reports the outcome.
    doc.ReanalyseWithNewOptions();
}

} // namespace tqx::shell::remote
