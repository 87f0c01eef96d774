// The board library's plain exported functions. Every function answers a result code of
// TQXResultCodes.h (1 = success) unless it says otherwise. The device id argument of the register
// functions is accepted and not otherwise used: one board is open per process at a time.
//
// Common results: 0xF0000003 when no board is open (register, memory, frame and status functions) or
// the library is not initialised (serial-bus and boot-memory functions); 0xF0000004 for a bad argument,
// checked before any board traffic; 0xE0000000 | errno when a transfer fails (a serial-bus command's
// non-zero status byte s gives 0xE0000000 | s).
#pragma once

#include "Export.h"
#include "TQXBoardTypes.h"
#include "TQXResultCodes.h"

#include <cstdint>

// An empty class kept for the library's exported interface.
class TQX_API CTQXUSB30 { // NOLINT(cppcoreguidelines-special-member-functions): exported as it stands
public:
    CTQXUSB30() = default;
    CTQXUSB30& operator=(const CTQXUSB30&);
    CTQXUSB30& operator=(CTQXUSB30&&) noexcept;
};

extern "C" {

// ---- Library state, enumeration, open and close ----

// (Re)creates the transport over the system's boards: USB boards of the TQX_USB_IDS list first, then
// the simulated boards of the TQX_BOARD_SIM socket list; resets the enumeration.
TQX_API void TQXUSB30_Init(void);
// Removes the transport.
TQX_API void TQXUSB30_End(void);
// count (required) receives the number of present boards when ids is null (result 1, or 0xF0000001 for
// none), else the number of entries stored into ids (32 entries): a device id or -1 per present board.
TQX_API uint32_t TQXUSB30_EnumDevice(int32_t* count, uint32_t* ids);
// Opens the board whose member index is in bits 0-15 of the id. 0xF0000002: a board is open already;
// 0xF0000001: the board cannot be opened.
TQX_API uint32_t TQXUSB30_Open(uint32_t deviceId);
TQX_API uint32_t TQXUSB30_Close(uint32_t deviceId);
TQX_API uint32_t TQXUSB30_GetBoardStatus(uint32_t deviceId, sBoardStatus* status);
// text: at least 256 characters.
TQX_API uint32_t TQXUSB30_GetVersion(char* text);
TQX_API uint32_t TQXUSB30_GetFWVer(uint32_t deviceId, uint32_t* version);
TQX_API uint32_t TQXUSB30_GetOutputStatus(uint32_t deviceId, uint32_t* status1, uint32_t* status2);
TQX_API uint32_t TQXUSB30_BusReset(uint32_t deviceId);
TQX_API uint32_t TQXUSB30_DeviceReset(uint32_t deviceId);
TQX_API uint32_t TQXUSB30_MemClear(uint32_t deviceId);
TQX_API uint32_t TQXUSB30_PllUpdate(void);

// The HMB kind: register channel on the serial endpoints, no serial channel, member index 0.
TQX_API uint32_t HMBUSB30_Open(void);
TQX_API uint32_t HMBUSB30_Close(void);
TQX_API uint32_t HMBUSB30_EnumDevice(int32_t* count, uint32_t* ids);

// ---- Registers and memory ----

// size 1, 2 or 4; the value is masked to 8 or 16 bits for sizes 1 and 2; one 32-bit word goes out.
TQX_API uint32_t TQXUSB30_WriteReg(uint32_t deviceId, uint32_t address, uint32_t size, uint32_t value);
// size 1, 2 or 4; the whole 32-bit register is returned.
TQX_API uint32_t TQXUSB30_ReadReg(uint32_t deviceId, uint32_t address, uint32_t size, uint32_t* value);
TQX_API uint32_t TQXUSB30_WriteReg_Burst(uint32_t deviceId, uint32_t address, uint32_t count,
                                         const uint32_t* values);
TQX_API uint32_t TQXUSB30_ReadReg_Burst(uint32_t deviceId, uint32_t address, uint32_t count,
                                        uint32_t* values);
// count: 1 to 0x4000000 words.
TQX_API uint32_t TQXUSB30_ReadMem(uint32_t deviceId, uint32_t address, uint32_t count, uint32_t* words);
// Accepts port < 2, pin < 6 and a value pointer; no board access.
TQX_API uint32_t TQXUSB30_GpioAcc(uint32_t deviceId, uint32_t port, uint32_t pin, uint32_t* value);

// ---- Serial bus (I2C) ----

// option bit 31: R bit; bits 0-14: pause of that many times 10 ms after the command.
TQX_API uint32_t TQXUSB30_I2COneBlockWrite(uint32_t slave, uint32_t length, int32_t option,
                                           const uint8_t* data);
TQX_API uint32_t TQXUSB30_I2COneBlockRead(uint32_t slave, uint32_t length, uint32_t option, uint8_t* data);
// registerWidth: 0 = 8-bit register number, other = 16-bit.
TQX_API uint32_t TQXUSB30_I2CBlockWrite(uint32_t slave, uint32_t registerNumber, uint32_t length,
                                        const uint8_t* data, uint32_t registerWidth);
TQX_API uint32_t TQXUSB30_I2CBlockRead(uint32_t slave, uint32_t registerNumber, uint32_t length,
                                       uint8_t* data, uint32_t registerWidth);
// Long forms (up to 0x10000 bytes); bit 7 of slave is the R bit.
TQX_API uint32_t TQXUSB30_I2CBlockWriteLong(uint32_t slave, uint32_t registerNumber, uint32_t length,
                                            const uint8_t* data, uint32_t registerWidth);
TQX_API uint32_t TQXUSB30_I2CBlockReadLong(uint32_t slave, uint32_t registerNumber, uint32_t length,
                                           uint8_t* data, uint32_t registerWidth);

// ---- Boot memory (FPGA image at 0, USB controller firmware at 0x100000) ----

TQX_API uint32_t TQXUSB30_HMBSPIBootMemUpdate(uint32_t deviceId, uint32_t address, uint32_t length,
                                              const uint8_t* data);
TQX_API uint32_t TQXUSB30_HMBSPIBootMemRead(uint32_t deviceId, uint32_t address, uint32_t length,
                                            uint8_t* data);
// Needs an open board; length a multiple of 4.
TQX_API uint32_t TQXUSB30_FirmwareUpdate(uint32_t deviceId, const uint8_t* data, uint32_t length);
// Needs the library initialised only; length a multiple of 4.
TQX_API uint32_t TQXUSB30_FpgaUpdate(uint32_t deviceId, const uint8_t* data, uint32_t length);
TQX_API uint32_t TQXUSB30_HMBFX3BootMemRead(uint32_t deviceId, uint32_t length, uint8_t* data);
TQX_API uint32_t TQXUSB30_HMBFPGABootMemRead(uint32_t deviceId, uint32_t length, uint8_t* data);

// ---- Output parameters ----

// The older parameter forms: SetParam needs a readiness the library never reaches and answers
// 0xF0000003; SetParam2 only checks its eight words.
TQX_API uint32_t TQXUSB30_SetParam(uint32_t deviceId, const uint32_t* block);
TQX_API uint32_t TQXUSB30_SetParam2(uint32_t deviceId, const uint32_t* block);
// Programs the timing and bus registers common to all boards.
TQX_API uint32_t TQXUSB30_SetParam3(uint32_t deviceId, const sOutputParam3* param);

// ---- Frames and output control ----

// Builds count frame blocks (frame k from source + k * sourceStride, stored at address + k * the 4-byte
// rounded frame size rounded up to 1 MiB) in staging (count * (rounded size + 48) bytes) and sends them in
// one write. A source that already lies at offset 20 of its block is used in place.
TQX_API uint32_t TQXUSB30_SendFrameData(uint32_t deviceId, const uint8_t* source, uint8_t* staging,
                                        uint32_t frameBytes, uint32_t sourceStride, uint32_t count,
                                        uint32_t address);
// Checks a picture transfer's arguments only (length a multiple of 64, inside 0x0FFFFFC0).
TQX_API uint32_t TQXUSB30_OfflinePictureSend(uint32_t deviceId, const uint8_t* buffer, uint32_t length,
                                             uint32_t flag1, uint32_t address, uint32_t unused,
                                             uint32_t flag2);
// Writes a frame-memory write header into buffer[0..20) and sends the length bytes.
TQX_API uint32_t TQXUSB30_OfflinePictureSendEx(uint32_t deviceId, uint8_t* buffer, uint32_t length,
                                               uint32_t flag1, uint32_t address, uint32_t unused,
                                               uint32_t flag2);
// Starts output in a play mode (bits 0-3: 0 to 3; bits 4-7 choose the output control word). first and last
// are only checked (first <= last).
TQX_API uint32_t TQXUSB30_OfflineOutputStart(uint32_t deviceId, uint32_t first, uint32_t last, uint32_t mode);
TQX_API uint32_t TQXUSB30_OfflineOutputStop(uint32_t deviceId);
// One burst read of 0x70000200..0x70000208; each non-null pointer receives its word.
TQX_API uint32_t TQXUSB30_GetOutputStatusEx(uint32_t deviceId, uint32_t* status, uint32_t* frameSetup,
                                            uint32_t* playControl);

} // extern "C"
