// Records that cross the board library's boundary: board status, output parameter block, frame run.
#pragma once

#include <cstddef>
#include <cstdint>

// Filled by TQXUSB30_GetBoardStatus; fifteen 32-bit words in this order.
struct sBoardStatus {
    uint32_t versionWord;  // register 0x080000C4 ("FPGA Version")
    uint32_t boardVersion; // the firmware version (as TQXUSB30_GetFWVer reports it)
    uint32_t statusBit;    // bit 12 of register 0x0B800000
    uint32_t revisionWord; // register 0x080000C0
    uint32_t reserved1[3];
    uint32_t configWord; // register 0x08000000
    uint32_t reserved2[5];
    uint32_t memorySizeMB; // always 128
    uint32_t boardKind;    // decoded from the identification characters; 0 = unknown
};
static_assert(sizeof(sBoardStatus) == 60);
static_assert(offsetof(sBoardStatus, configWord) == 28);
static_assert(offsetof(sBoardStatus, boardKind) == 56);

// The output timing and bus parameters TQXUSB30_SetParam3 programs; sixteen 32-bit words.
struct sOutputParam3 {
    uint32_t VSSP;
    uint32_t VSSP2;
    uint32_t VSPP;
    uint32_t HSSP;
    uint32_t HSIP;
    uint32_t HSPP;
    uint32_t HSPR;
    uint32_t HSPR2;
    uint32_t DESP;
    uint32_t DEIP;
    uint32_t DEPP;
    uint32_t DEPR;
    uint32_t syncInput;   // 1 = external sync input in use
    uint32_t delayMargin; // (DelayClock << 16) | MerginClock
    uint32_t modeFlags;
    uint32_t busWord;
};
static_assert(sizeof(sOutputParam3) == 64);

// A run of frames for CTQXControlMin::SendFrames. Frame i is taken from
// buffer + i * slotStride + headerOffset and stored at board address startAddress + i * slotStride.
struct sFrameRun {
    uint8_t* buffer;       // host memory, one slot per frame
    uint32_t totalBytes;   // bytes the run needs, compared with the board memory
    uint32_t count;        // number of frames
    uint32_t startAddress; // board address of the first frame
    uint32_t slotStride;   // distance between frames in host and board memory
    uint32_t frameBytes;   // picture bytes per frame
    uint32_t flags;        // bits 0-3 zero: program the frame-count registers first
    uint32_t unused[2];
    // 20: each slot has room for the 20-byte packet header in front of the data and the 28-byte trailer
    // after the (4-byte rounded) data, so frames go out without a copy.
    uint32_t headerOffset;
};
