// The board control object: everything a program does with a board goes through CTQXControlMin.
#pragma once

#include "Export.h"
#include "TQXBoardTypes.h"
#include "TQXResultCodes.h"
#include "TQXSettingInfo.h"

#include <cstdint>

// Made by CreateTQXControlMin and destroyed by Release(). Operations answer the result codes of
// TQXResultCodes.h; most need Open() first and answer 0xF0000001 ("Connect No Device or Power Off")
// otherwise. The object has no lock of its own: the library keeps single register and frame requests
// whole, callers on several threads serialise their own sequences.
// The exported special members are these four; there are no move operations.
class TQX_API CTQXControlMin { // NOLINT(cppcoreguidelines-special-member-functions)
public:
    CTQXControlMin();
    CTQXControlMin(const CTQXControlMin&);
    // Ends the library state (TQXUSB30_End); an open board is not closed first.
    virtual ~CTQXControlMin();
    CTQXControlMin& operator=(const CTQXControlMin&);

    // Destroys and frees the object.
    virtual void Release() = 0;
    // Lists the usable boards; count receives their number. 0xF0000001 when there is no board.
    virtual uint32_t EnumDevices(int32_t* count) = 0;
    // The device id of a listed board; 0 for an index beyond the list.
    virtual uint32_t GetDeviceID(uint32_t index) = 0;
    // Closes the open board if any, then opens this one; the id is kept whatever the result.
    virtual uint32_t Open(uint32_t deviceId) = 0;
    // 1, also when nothing is open.
    virtual uint32_t Close() = 0;
    // 1 while an id is kept from Open (also after a failed Open), else 0.
    virtual int32_t IsOpen() = 0;
    // Board memory in MiB: 256 for boards whose identification starts with H, I, J or P, else 128.
    virtual uint32_t GetMemorySize(uint32_t* megabytes) = 0;
    // code 1: version text (256 characters); 0: board kind (status decoding); 16: FPGA version word;
    // 17: revision word; 18: firmware version; 19: reserved word; 32: board name text. Other codes: 1.
    virtual uint32_t GetBoardInfo(uint32_t code, void* buffer) = 0;
    // Programs the output stage from the timing record; writes the board kind into info->BoardType.
    // pictureFormat: {picture type, swap flag}; outputFlags bit 0 external sync, bits 4-5 sync source
    // options, bit 7 external pixel clock. 0xF1000102 when StructSize is not 4416 (board untouched).
    virtual uint32_t SetOutputParam(sTQXSettingInfo2* info, const int32_t* pictureFormat,
                                    uint32_t outputFlags) = 0;
    // Programs the clock synthesisers from the 16-word register-value block and waits for lock:
    // 0xF1000F01 when a synthesiser does not lock.
    virtual uint32_t ConfigurePll(const int32_t* registerValues) = 0;
    // Sends a run of frames into board memory. 0xA0000001 when it does not fit (nothing sent).
    virtual uint32_t SendFrames(const sFrameRun* run) = 0;
    // The three output status words (0x70000200, 0x70000204, 0x70000208).
    virtual uint32_t GetOutputStatus(uint32_t* status, uint32_t* frameSetup, uint32_t* playControl) = 0;
    // Play mode: 0 endless from memory, 1 endless from the PC, 2 single pass from the PC, 3 single pass
    // from memory. Sets the remembered play range first.
    virtual uint32_t StartOutput(uint32_t mode) = 0;
    virtual uint32_t StopOutput() = 0;
    virtual uint32_t ReadReg(uint32_t address, uint32_t* value) = 0;
    virtual uint32_t WriteReg(uint32_t address, uint32_t value) = 0;
    virtual uint32_t ReadMem(uint32_t address, uint32_t wordCount, uint32_t* words) = 0;
    // Serial bus; no open check here (0xF0000003 when the library has no transport).
    virtual uint32_t I2CWrite(uint32_t slave, uint32_t registerNumber, uint32_t length, const uint8_t* data,
                              uint32_t registerWidth) = 0;
    virtual uint32_t I2CRead(uint32_t slave, uint32_t registerNumber, uint32_t length, uint8_t* data,
                             uint32_t registerWidth) = 0;
    // Frame count of the last SendFrames (0 before any).
    virtual uint32_t GetFrameCount() = 0;
    // Fills the play-order table for frames first..last-1. 0xF1000F01 when the board does not move on.
    virtual uint32_t SetPlayRange(uint32_t first, uint32_t last) = 0;
    virtual int32_t IsClockLocked() = 0;
    virtual int32_t IsLinkReady() = 0;
    // Board kind from the identification characters (eBoardType codes), -1 when unknown or no board.
    virtual int32_t GetBoardType() = 0;
    // (bytes + 0xFFFFF) & 0xFFF00000.
    virtual uint32_t RoundUpToMiB(uint32_t bytes) = 0;
    // Frames of that size that fit into the board memory; 0 without a board.
    virtual uint32_t GetFrameCapacity(uint32_t frameBytes) = 0;
};

// A new control object with the library initialised; null when it cannot be allocated.
extern "C" TQX_API CTQXControlMin* CreateTQXControlMin();
