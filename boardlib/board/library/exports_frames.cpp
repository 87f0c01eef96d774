// Exported frame and output-control functions.
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/board_wait.h"
#include "board/library/export_guard.h"
#include "board/library/library_state.h"
#include "board/library/register_io.h"
#include "board/library/register_steps.h"
#include "board/log/diagnostic_log.h"
#include "board/protocol/frame_block.h"
#include "board/protocol/register_map.h"
#include "board/protocol/register_packets.h"

#include <cstring>

namespace {

using namespace tqx::board;

// Moves frame data and controls output playback on an opened board. SendFrameData packs each frame
// into the caller's staging buffer between a header and a trailer that carry its board address. It
// then sends all blocks in one bulk transfer inside registerIo. OfflinePictureSendEx writes a
// header into the front of the caller's buffer and sends the buffer in one piece. Output start and
// stop drive the play-mode, output-control and VP-mode registers in a fixed order, with pauses on
// stop. The extended status query reads three consecutive words in one burst.
bool isOpen() {
    return LibraryState::instance().state() == ConnectionState::Open;
}

} // namespace

uint32_t TQXUSB30_SendFrameData(uint32_t, const uint8_t* source, uint8_t* staging, uint32_t frameBytes,
                                uint32_t sourceStride, uint32_t count, uint32_t address) {
    return guarded([&] {
        // Block and total sizes are kept in 64 bits so that the product with count cannot wrap
        // before the check below.
        const uint64_t blockBytes = wire::frameBlockBytes(frameBytes);
        const uint64_t total = blockBytes * count;
        // A staging size that does not fit 32 bits would wrap: refused like one that wraps to zero.
        if (source == nullptr || staging == nullptr || frameBytes == 0 || sourceStride == 0 || count == 0 ||
            total > 0xFFFFFFFFu)
            return kTQXParameterIncorrect;
        // After each block the board address advances by this step, so block k carries address + k
        // * boardStep, modulo 32 bits.
        const uint32_t boardStep =
            wire::roundUpToMiB(static_cast<uint32_t>(wire::roundedFrameBytes(frameBytes)));
        return LibraryState::instance().registerIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            uint32_t boardAddress = address;
            for (uint32_t k = 0; k < count; ++k) {
                // Blocks sit back to back in staging, blockBytes apart; frames are read
                // sourceStride bytes apart from source.
                uint8_t* block = staging + blockBytes * k;
                const uint8_t* frame = source + uint64_t{sourceStride} * k;
                std::span<uint8_t> blockSpan(block, static_cast<std::size_t>(blockBytes));
                wire::putFrameHeader(blockSpan, frameBytes, boardAddress);
                // The copy is skipped when the frame already sits right after its header.
                // Otherwise memmove is used because source and staging may overlap.
                if (frame != block + wire::kHeaderSize)
                    std::memmove(block + wire::kHeaderSize, frame, frameBytes);
                wire::putFrameTrailer(blockSpan, frameBytes, boardAddress);
                boardAddress += boardStep;
            }
            // All blocks go out in a single send of total bytes, so staging must hold at least
            // that many.
            const uint32_t result =
                device.send(channel, std::span<const uint8_t>(staging, static_cast<std::size_t>(total)));
            if (result != kTQXSuccess)
                diag::logFailure(diag::Category::Protocol, result,
                                 "%u frame block(s) of %u bytes to board address 0x%08X, %llu bytes", count,
                                 frameBytes, address, static_cast<unsigned long long>(total));
            return result;
        });
    });
}

uint32_t TQXUSB30_OfflinePictureSend(uint32_t, const uint8_t* buffer, uint32_t length, uint32_t flag1,
                                     uint32_t address, uint32_t, uint32_t flag2) {
    // The range [address, address + length) must end at or below 0x0FFFFFC0. For example, address
    // 0x0FFFFF00 with length 0x100 reaches 0x10000000 and is refused. The length must also be a
    // multiple of 64.
    constexpr uint64_t kLimit = 0x0FFFFFC0;
    if (buffer == nullptr || length == 0 || flag1 == 0 || flag2 == 0 || length % 64 != 0 ||
        address > kLimit || uint64_t{address} + length > kLimit)
        return kTQXParameterIncorrect;
    return kTQXSuccess;
}

uint32_t TQXUSB30_OfflinePictureSendEx(uint32_t, uint8_t* buffer, uint32_t length, uint32_t flag1,
                                       uint32_t address, uint32_t, uint32_t flag2) {
    return guarded([&] {
        // The first 20 bytes of the buffer take the packet header.
        if (buffer == nullptr || length < wire::kHeaderSize || flag1 == 0 || flag2 == 0)
            return kTQXParameterIncorrect;
        return LibraryState::instance().registerIo([&](CUsbBulkDevice& device, const sChannel& channel) {
            // The header is written into the caller's buffer. It addresses the frame-memory window
            // ORed with address and announces length minus the header size as the payload.
            wire::putWriteHeader({buffer, wire::kHeaderSize}, reg::kFrameMemoryWindow | address,
                                 length - static_cast<uint32_t>(wire::kHeaderSize));
            const uint32_t result = device.send(channel, std::span<const uint8_t>(buffer, length));
            if (result != kTQXSuccess)
                diag::logFailure(diag::Category::Protocol, result,
                                 "picture to board address 0x%08X, %u bytes", address, length);
            return result;
        });
    });
}

uint32_t TQXUSB30_OfflineOutputStart(uint32_t, uint32_t first, uint32_t last, uint32_t mode) {
    return guarded([&] {
        if (!isOpen())
            return kTQXUnopened;
        // Only the low nibble of mode selects the play mode. Bits 4-7 choose the final
        // output-control word, and first and last are only compared. For example, mode 0x12 writes
        // play mode 1 and then output control 0x100.
        const uint32_t playMode = mode & 0xFu;
        // The data loader runs endless (9) for mode 0 and once (1) for modes 1-3; modes 4-15 have no
        // setting and are refused before anything is written.
        if (first > last || playMode > 3)
            return kTQXParameterIncorrect;
        if (const uint32_t r = writeReg(reg::kPlayMode, playMode == 0 ? 9u : 1u); r != kTQXSuccess)
            return r;
        // Output control is first set to 1, then to its final value.
        writeReg(reg::kOutputControl, 1); // result not examined
        return writeReg(reg::kOutputControl, (mode & 0xF0u) == 0 ? 0x10100u : 0x100u);
    });
}

uint32_t TQXUSB30_OfflineOutputStop(uint32_t) {
    return guarded([&] {
        if (!isOpen())
            return kTQXUnopened;
        // Bit 12 of the VP mode is cleared before play mode is zeroed. VP mode itself is cleared
        // last, after the two output-control writes, which are 100 ms apart.
        modifyReg(reg::kVpMode, [](uint32_t v) { return v & ~(1u << 12); }); // results not examined
        if (const uint32_t r = writeReg(reg::kPlayMode, 0); r != kTQXSuccess)
            return r;
        boardSleep(std::chrono::milliseconds(100));
        writeReg(reg::kOutputControl, 0x110000); // result not examined
        boardSleep(std::chrono::milliseconds(100));
        if (const uint32_t r = writeReg(reg::kOutputControl, 0x11); r != kTQXSuccess)
            return r;
        return writeReg(reg::kVpMode, 0);
    });
}

uint32_t TQXUSB30_GetOutputStatusEx(uint32_t, uint32_t* status, uint32_t* frameSetup, uint32_t* playControl) {
    return guarded([&] {
        uint32_t words[3] = {};
        // The caller's outputs are left untouched on failure, and each null pointer is skipped.
        const uint32_t r = TQXUSB30_ReadReg_Burst(0, reg::kOutputStatus, 3, words);
        if (r != kTQXSuccess)
            return r;
        if (status != nullptr)
            *status = words[0];
        if (frameSetup != nullptr)
            *frameSetup = words[1];
        if (playControl != nullptr)
            *playControl = words[2];
        return kTQXSuccess;
    });
}
