// Board register addresses (byte addresses of 32-bit registers) that the library reads and writes.
#pragma once

#include <cstdint>

namespace tqx::board::reg {

// Board System block.
inline constexpr uint32_t kBoardSystemBlock = 0x08000000;
inline constexpr uint32_t kConfigWord = 0x08000000;   // bits 0 and 3-5 identify the board (device id)
inline constexpr uint32_t kSystemStatus = 0x08000010; // bit 2: link ready on the MIPI/DSI kinds
inline constexpr uint32_t kRevisionWord = 0x080000C0;
inline constexpr uint32_t kVersionWord = 0x080000C4;
inline constexpr uint32_t kIdentification0 = 0x080000D0; // one character per register, 0xD0..0xDC
inline constexpr uint32_t kBoardStatusBits = 0x0B800000; // bit 12 goes into the status record

// Target Connection block: output interface, clock synthesisers, MIPI/DSI link.
inline constexpr uint32_t kTargetConnectionBlock = 0x10000000;
inline constexpr uint32_t kTcControl = 0x10000000;
inline constexpr uint32_t kTcClockEdge = 0x10000004;
inline constexpr uint32_t kTcBusMode = 0x10000008;
inline constexpr uint32_t kTcInterface = 0x1000000C;
inline constexpr uint32_t kPll1Control = 0x10000010;
inline constexpr uint32_t kPll1Param0 = 0x10000014;
inline constexpr uint32_t kPll1Param1 = 0x10000018;
inline constexpr uint32_t kPll1Param2 = 0x1000001C;
inline constexpr uint32_t kLockStatus = 0x10000020;
inline constexpr uint32_t kTcWidthSelect = 0x10000030;
inline constexpr uint32_t kMipiLinkSetup = 0x10000040;
inline constexpr uint32_t kPll2Control = 0x10000050;
inline constexpr uint32_t kPll2Param0 = 0x10000054;
inline constexpr uint32_t kPll2Param1 = 0x10000058;
inline constexpr uint32_t kMipiLaneData = 0x10000060;
inline constexpr uint32_t kMipiLaneCount = 0x10000064;
inline constexpr uint32_t kMipiLaneMap = 0x10000068;
inline constexpr uint32_t kMipiClockMode = 0x1000006C;
inline constexpr uint32_t kDsiVideoMode = 0x10000074;
inline constexpr uint32_t kDphyDataLaneTables = 0x10000200; // four groups of 0x40 bytes
inline constexpr uint32_t kDphyClockLaneTable = 0x10000300;
inline constexpr uint32_t kDphyDefaultTable = 0x10000400;

inline constexpr uint32_t kFx3InterfaceBlock = 0x30000000;

// Frame Info Table block.
inline constexpr uint32_t kFrameInfoTableBlock = 0x70000000;
inline constexpr uint32_t kFrameInfoWord = 0x70000100;
inline constexpr uint32_t kOutputStatus = 0x70000200;
inline constexpr uint32_t kFrameCountSetup = 0x70000204;
inline constexpr uint32_t kPlayControl = 0x70000208; // low byte counts frames played
inline constexpr uint32_t kFrameCountHalves = 0x70000214;
inline constexpr uint32_t kPlayOrderTable = 0x70000400;

inline constexpr uint32_t kFrameMemRead0Block = 0x80000000;
inline constexpr uint32_t kFrameMemRead1Block = 0x88000000;
inline constexpr uint32_t kFrameMemoryWindow = 0x98000000; // + board memory address

// Bus address of a board memory address in the write window, which spans 256 MiB. The window base has
// bit 27 set, so an OR with the address would fold the upper half of a 256 MiB memory onto the lower.
inline constexpr uint32_t frameWindowAddress(uint32_t boardAddress) {
    return kFrameMemoryWindow + (boardAddress & 0x0FFFFFFFu);
}

// Data Loader block.
inline constexpr uint32_t kDataLoaderBlock = 0xA8000000;
inline constexpr uint32_t kPlayMode = 0xA8000000;
inline constexpr uint32_t kPlayOrderFill = 0xA8000004;

// Video Postprocess block.
inline constexpr uint32_t kVideoPostprocessBlock = 0xB8000000;
inline constexpr uint32_t kOutputControl = 0xB8000000;
inline constexpr uint32_t kVpMode = 0xB8000004;
inline constexpr uint32_t kVpSync = 0xB8000008;
inline constexpr uint32_t kVpFormat = 0xB800000C;

} // namespace tqx::board::reg
