// The frame path of the control object: frame runs, the play-order table, start, memory geometry.
#include "board/control/control_min_impl.h"

#include "TQX09USB30/TQXUSB30.h"
#include "board/library/register_steps.h"
#include "board/protocol/frame_block.h"
#include "board/protocol/register_map.h"
#include "board/protocol/register_packets.h"

#include <algorithm>
#include <vector>

namespace tqx::board {

namespace {

// The most play-control reads waitForBoard makes before giving up. There is no sleep between
// reads.
constexpr int kBoardWaitReads = 1000;
// Returned by SendFrames when no register write or transfer took place: no frames, and the low
// four flag bits not all zero.
constexpr uint32_t kNothingSent = 1234;
constexpr uint32_t kPlayOrderBase = 0x08000000; // board address of the first 1 MiB block the table counts

} // namespace

uint32_t CTQXControlMin_Impl::SendFrames(const sFrameRun* run) {
    if (run == nullptr)
        return kTQXParameterIncorrect;
    // Sent in place, each frame block ends with the trailer right after the rounded frame: a stride
    // without room for it would let the trailer overwrite the next slot's frame data.
    if (run->count != 0 && run->headerOffset == wire::kHeaderSize &&
        wire::roundedFrameBytes(run->frameBytes) + wire::kFrameTrailerSize > run->slotStride)
        return kTQXParameterIncorrect;
    if (!hasBoard())
        return kTQXNoDevice;
    const sFrameRun& d = *run;
    // Stored before the memory checks, so even a rejected run leaves its stride behind.
    // writePlayOrderEntry converts frame numbers to board addresses with it.
    slotStride_ = d.slotStride;

    uint32_t megabytes = 0;
    if (const uint32_t r = GetMemorySize(&megabytes); r != kTQXSuccess)
        return r;
    // Board bytes past startAddress must hold totalBytes − 20. For example, a 128 MiB board (134
    // 217 728 bytes) at start 0 accepts totalBytes up to 134 217 748.
    if ((megabytes << 20) - d.startAddress < d.totalBytes - 20)
        return kTQXOverMemorySize;
    if (d.count != 0 && d.buffer == nullptr)
        return kTQXParameterIncorrect;
    // GetFrameCount reports this value later.
    frameCount_ = d.count;

    uint32_t result = kNothingSent;
    if ((d.flags & 0xFu) == 0) {
        // Counts of 8 or more go into the top byte. Fewer than 8 write 0x08000000, the same word a
        // count of 8 gives.
        writeReg(reg::kFrameCountSetup, d.count >= 8 ? d.count << 24 : 0x08000000u);
        // For example, count 5 gives (4 + 2) << 7 | 2 = 770, and count 6 gives (6 + 2) << 7 | 3 =
        // 1027.
        writeReg(reg::kFrameCountHalves, (((d.count & ~1u) + 2u) << 7) | (d.count >> 1));
        if (result = writeReg(reg::kPlayControl, 0); result != kTQXSuccess)
            return result;
    }

    // Frames sent from a staging copy need a block-sized buffer even when the slot is smaller.
    std::vector<uint8_t> staging;
    // The staging copy is only needed when the header does not sit at kHeaderSize before the data.
    // It is sized to the larger of slotStride + 52 and one frame block.
    if (d.headerOffset != wire::kHeaderSize && d.count != 0)
        staging.resize(std::max<std::size_t>(std::size_t{d.slotStride} + 52,
                                             static_cast<std::size_t>(wire::frameBlockBytes(d.frameBytes))));
    for (uint32_t i = 0; i < d.count; ++i) {
        uint8_t* slot = d.buffer + std::size_t{i} * d.slotStride;
        // Slot i sits i strides into both the buffer and the board. For example, with a 4 MiB
        // stride, slot 3 is 12 MiB past each start.
        const uint32_t address = d.startAddress + i * d.slotStride;
        if (d.headerOffset == wire::kHeaderSize)
            result = TQXUSB30_SendFrameData(openId_, slot + wire::kHeaderSize, slot, d.frameBytes,
                                            d.slotStride, 1, address);
        else
            result = TQXUSB30_SendFrameData(openId_, slot + d.headerOffset, staging.data(), d.frameBytes,
                                            d.slotStride, 1, address);
        // The first failed transfer ends the run. Frames already sent remain on the board.
        if (result != kTQXSuccess)
            return result;
    }
    return result;
}

// Succeeds as soon as the play-control register reads differently from its first value. If it
// stays unchanged for all 1000 reads, kTQXInternalError is returned.
uint32_t CTQXControlMin_Impl::waitForBoard() {
    uint32_t reference = 0;
    if (const uint32_t r = readReg(reg::kPlayControl, reference); r != kTQXSuccess)
        return r;
    for (int i = 0; i < kBoardWaitReads; ++i) {
        uint32_t value = 0;
        if (const uint32_t r = readReg(reg::kPlayControl, value); r != kTQXSuccess)
            return r;
        if (value != reference)
            return kTQXSuccess;
    }
    return kTQXInternalError;
}

// A read-modify-write that keeps the entry's upper 24 bits and puts the 1 MiB block index in the
// low byte. If the read fails, the entry is skipped silently.
void CTQXControlMin_Impl::writePlayOrderEntry(uint32_t entryIndex, uint32_t frame) {
    const uint32_t address = reg::kPlayOrderTable + 4 * entryIndex;
    uint32_t entry = 0;
    if (readReg(address, entry) != kTQXSuccess)
        return;
    // For example, a 4 MiB stride and frame 40 give 0x0A000000 − 0x08000000 = 0x02000000, which
    // shifted by 20 is block 32.
    const uint32_t block = ((frame * slotStride_ - kPlayOrderBase) >> 20) & 0xFFu;
    writeReg(address, (entry & ~0xFFu) | block);
}

// Frames cycle from first to last − 1. For example, first 2, last 5 and 5 entries write 2, 3, 4,
// 2, 3.
void CTQXControlMin_Impl::writePlayOrder(uint32_t entries, uint32_t first, uint32_t last) {
    uint32_t frame = first;
    for (uint32_t j = 0; j < entries; ++j) {
        writePlayOrderEntry(j, frame);
        ++frame;
        if (frame >= last)
            frame = first;
    }
}

uint32_t CTQXControlMin_Impl::SetPlayRange(uint32_t first, uint32_t last) {
    if (!hasBoard())
        return kTQXNoDevice;
    // The range is kept so StartOutput can apply it again. The pair 0, 0 stores it and writes
    // nothing to the board.
    playFirst_ = first;
    playLast_ = last;
    uint32_t unused = 0;
    readReg(reg::kPlayOrderTable, unused);
    if (first == 0 && last == 0)
        return kTQXSuccess;
    // An empty or reversed range counts as a single frame.
    const uint32_t n = last > first ? last - first : 1;

    uint32_t fill = 0;
    if (const uint32_t r = readReg(reg::kPlayOrderFill, fill); r != kTQXSuccess)
        return r;
    // When bit 0 of the fill register is set, the table is written once, without waiting for the
    // board.
    if ((fill & 1u) != 0) {
        if (const uint32_t r = writeReg(reg::kPlayControl, n << 8); r != kTQXSuccess)
            return r;
        writePlayOrder(n, first, last);
        return kTQXSuccess;
    }
    if (n == 1) {
        // A single frame takes two passes. Each pass waits for the play-control register to
        // change, then fills the first six entries with that frame.
        if (const uint32_t r = writeReg(reg::kPlayControl, 0x300); r != kTQXSuccess)
            return r;
        for (int pass = 0; pass < 2; ++pass) {
            if (const uint32_t r = waitForBoard(); r != kTQXSuccess)
                return r;
            for (uint32_t j = 0; j < 6; ++j)
                writePlayOrderEntry(j, first);
        }
        return kTQXSuccess;
    }
    // Writes (n − 1) << 8; for example, n = 4 gives 0x300. Each pass writes n + 2 entries, so the
    // cycle wraps past the range's end.
    if (const uint32_t r = writeReg(reg::kPlayControl, (n << 8) - 0x100); r != kTQXSuccess)
        return r;
    for (int pass = 0; pass < 2; ++pass) {
        if (const uint32_t r = waitForBoard(); r != kTQXSuccess)
            return r;
        writePlayOrder(n + 2, first, last);
    }
    // These last two waits run after the table is written, and their results are ignored.
    waitForBoard();
    waitForBoard();
    return kTQXSuccess;
}

uint32_t CTQXControlMin_Impl::StartOutput(uint32_t mode) {
    if (!hasBoard())
        return kTQXNoDevice;
    // The stored range is rewritten before every start, so SetPlayRange must have been called with
    // the wanted range first.
    if (const uint32_t r = SetPlayRange(playFirst_, playLast_); r != kTQXSuccess)
        return r;
    return TQXUSB30_OfflineOutputStart(openId_, 0, 0, mode);
}

uint32_t CTQXControlMin_Impl::RoundUpToMiB(uint32_t bytes) {
    return wire::roundUpToMiB(bytes);
}

// Returns 0 for a zero-sized frame, and also when no board is open or its size cannot be read. For
// example, 128 MiB with a rounded size of 4 194 304 gives 32 frames.
uint32_t CTQXControlMin_Impl::GetFrameCapacity(uint32_t frameBytes) {
    const uint32_t rounded = RoundUpToMiB(frameBytes);
    if (rounded == 0)
        return 0;
    uint32_t megabytes = 0;
    if (!hasBoard() || GetMemorySize(&megabytes) != kTQXSuccess)
        megabytes = 0;
    return (megabytes * 0x100000u) / rounded;
}

} // namespace tqx::board
