// Result codes of the board library and their texts, as the programs show them.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

// Every board function answers one of these 32-bit codes; 1 is success.
inline constexpr uint32_t kTQXSuccess = 1;
inline constexpr uint32_t kTQXSuccessOutputting = 2; // not produced by the library
inline constexpr uint32_t kTQXSuccessStopped = 3;    // not produced by the library
inline constexpr uint32_t kTQXOverMemorySize = 0xA0000001;
inline constexpr uint32_t kTQXNoDevice = 0xF0000001;
inline constexpr uint32_t kTQXMultiOpen = 0xF0000002;
inline constexpr uint32_t kTQXUnopened = 0xF0000003;
inline constexpr uint32_t kTQXParameterIncorrect = 0xF0000004;
inline constexpr uint32_t kTQXNotIdle = 0xF0000005;
inline constexpr uint32_t kTQXFwUpdateTimeout = 0xF0000006;
inline constexpr uint32_t kTQXFpgaUpdateTimeout = 0xF0000007;
inline constexpr uint32_t kTQXImageNotStored = 0xF0000012;
inline constexpr uint32_t kTQXCommandBusy = 0xF1000011;
inline constexpr uint32_t kTQXCommandIncorrect = 0xF1000101;
inline constexpr uint32_t kTQXSettingSizeIncorrect = 0xF1000102;
inline constexpr uint32_t kTQXCommandNotSupported = 0xF1000103;
inline constexpr uint32_t kTQXModuleDataIncorrect = 0xF1000E01;
inline constexpr uint32_t kTQXFlashClearError = 0xF1000E02;
inline constexpr uint32_t kTQXFlashWriteError = 0xF1000E03;
inline constexpr uint32_t kTQXInternalError = 0xF1000F01;
inline constexpr uint32_t kTQXNotEnoughResource = 0xF1000F02;
// 0xE0000000 | code: an OS call failed with errno `code`, or a serial-bus command answered status `code`.
inline constexpr uint32_t kTQXOsErrorBase = 0xE0000000;

inline constexpr uint32_t TQXOsError(int code) {
    return kTQXOsErrorBase | (static_cast<uint32_t>(code) & 0xFFFFFFu);
}
inline constexpr bool TQXIsOsError(uint32_t result) {
    return (result & 0xFF000000u) == kTQXOsErrorBase;
}

// The text a program shows for a result code. For 0xE0000000 | code: "Win32API Error", a line break,
// "Win32Error ; " and the system's message for the code.
inline std::string GetResultCodeText(uint32_t result) {
    switch (result) {
    case kTQXSuccess:
        return "No Error";
    case kTQXSuccessOutputting:
        return "No Error(Outputing)";
    case kTQXSuccessStopped:
        return "No Error(Stoped)";
    case kTQXOverMemorySize:
        return "Send Data is Over The Board Memory Size ";
    case kTQXNoDevice:
        return "Connect No Device or Power Off";
    case kTQXMultiOpen:
        return "Device Multi Open";
    case kTQXUnopened:
        return "Device UnOpened";
    case kTQXParameterIncorrect:
        return "Parameter Incorrect";
    case kTQXNotIdle:
        return "Not Idle";
    case kTQXFwUpdateTimeout:
        return "FW Update TimeOut";
    case kTQXFpgaUpdateTimeout:
        return "FPGA Update TimeOut";
    case kTQXImageNotStored:
        return "Image Data Not Stored In TQX";
    case kTQXCommandBusy:
        return "Command Busy";
    case kTQXCommandIncorrect:
        return "Command Incorrect";
    case kTQXSettingSizeIncorrect:
        return "Parameter Incorrect";
    case kTQXCommandNotSupported:
        return "Command Not Supported";
    case kTQXModuleDataIncorrect:
        return "Module Data Incorrect";
    case kTQXFlashClearError:
        return "Flash Memory Clear Error";
    case kTQXFlashWriteError:
        return "Flash Memory Write Error";
    case kTQXInternalError:
        return "Internal Error";
    case kTQXNotEnoughResource:
        return "Not Enough Resource";
    default:
        break;
    }
    if (TQXIsOsError(result)) {
        const int code = static_cast<int>(result & 0xFFFFFFu);
        return "Win32API Error\nWin32Error ; " + std::generic_category().message(code);
    }
    return "Unkown Error";
}
