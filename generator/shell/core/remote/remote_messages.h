// The remote-control vocabulary: message numbers, copy-data codes, option indexes and results.
#pragma once

#include <cstdint>

namespace tqx::shell::remote {

// The application message range begins here; every numbered message is base + offset.
inline constexpr uint32_t kAppMessageBase = 0x8000;

inline constexpr uint32_t GENMSG_SELECT_DEVICE = kAppMessageBase + 101;
inline constexpr uint32_t GENMSG_OPEN_CONTROL = kAppMessageBase + 110;
inline constexpr uint32_t GENMSG_CLOSE_CONTROL = kAppMessageBase + 111;
inline constexpr uint32_t GENMSG_PLAY = kAppMessageBase + 112;
inline constexpr uint32_t GENMSG_STOP = kAppMessageBase + 113;
inline constexpr uint32_t GENMSG_SET_OPTION = kAppMessageBase + 114;
inline constexpr uint32_t GENMSG_QUERY_LINK = kAppMessageBase + 115;
inline constexpr uint32_t GENMSG_SET_PLAY_RANGE = kAppMessageBase + 116;
inline constexpr uint32_t GENMSG_GET_DEVICE = kAppMessageBase + 117;
inline constexpr uint32_t GENMSG_GET_FRAME_COUNT = kAppMessageBase + 118;
inline constexpr uint32_t GENMSG_GET_OUTPUT_COUNT = kAppMessageBase + 120;

// The window system's close request: a client ends the program with it, as it would close a window.
inline constexpr uint32_t kCloseMessage = 0x0010;

inline constexpr uint32_t COPYDATA_OPEN_FILE = 100;
inline constexpr uint32_t COPYDATA_LOAD_TIMING = 102;
inline constexpr uint32_t COPYDATA_FILE_FORMAT = 103;
// An addition for soak tests: a path starts a delivery report of the Device Control dialog's engine into
// that file; no data finishes and writes it.
inline constexpr uint32_t COPYDATA_DELIVERY_REPORT = 110;

// COPYDATA_FILE_FORMAT carries exactly seven int32 values.
inline constexpr uint32_t kFileFormatBytes = 7 * 4;

// Results.
inline constexpr int64_t kResultDone = 0;
inline constexpr int64_t kResultBusy = 1;      // the Device Control dialog initialises, starts or stops
inline constexpr int64_t kResultFailed = -1;   // no document, view or dialog, or the operation failed
inline constexpr int64_t kResultInTheWay = -2; // the dialog is in the way, or Device > Control is disabled
inline constexpr int64_t kResultEnumFailed = -3;
inline constexpr int64_t kResultTimingUnreadable = -4;

// GENMSG_SET_OPTION option indexes and the Device Control check boxes they stand for.
enum class ControlOption : uint32_t {
    Infinity = 0,        // 1080 "OFF-1Loop/ON-Infinity"
    PcMode = 1,          // 1081 "OFF-Memory/ON-PC"
    ViewSync = 2,        // 1037 "ON-View Sync Enable"
    ExternalTrigger = 3, // 1036 "External Trigger"
    ExternalVHSync = 4,  // 1086 "External V/HSync"
    TriggerOut = 5,      // 1038 "Trigger Out"
    ExternalPclk = 6,    // 1085 "External PCLK"
};
inline constexpr uint32_t kControlOptionCount = 7;

// The check box (control identifier) of an option index; 0 for an index outside 0..6.
int controlOptionBox(uint32_t index);

} // namespace tqx::shell::remote
