// SetOutputParam: the common output programming, then the steps particular to each board kind.
#include "board/control/control_min_impl.h"

#include "TQX09USB30/TQXUSB30.h"
#include "board/library/board_wait.h"
#include "board/library/register_steps.h"
#include "board/output/output_param.h"
#include "board/protocol/board_identity.h"
#include "board/protocol/register_map.h"

#include <array>

namespace tqx::board {

namespace {

// True for the four kinds that programKind sends to programMipiLink. programTail uses it to decide
// whether to end with the bit-20 lane pulse.
bool isMipiOrDsiBoard(int kind) {
    return kind == 4 || kind == 5 || kind == 33 || kind == 34;
}

// The two kinds among the MIPI group that take the DSI branch of programMipiLink.
bool isDsiBoard(int kind) {
    return kind == 5 || kind == 34;
}

// A read-modify-write whose results are not examined: nothing is written when the read fails.
template <class Change> void modifyRegUnchecked(uint32_t address, Change change) {
    uint32_t value = 0;
    if (readReg(address, value) == kTQXSuccess)
        writeReg(address, change(value));
}

// Each 32-bit code goes out as its low half, then its high half with bit 20 set.
uint32_t loadSyncCodes(const sTQXSettingInfo2& info, int kind) {
    // Kind 17 uses a separate block of eight registers. Both halves go to the same address, low
    // half first, so register i receives code i as two writes. For example, 0x12345678 at i = 2
    // becomes 0x5678, then 0x101234, both at base + 8.
    const uint32_t base = kind == 17 ? 0xB80003E0 : 0xB80000E0;
    const std::array<int32_t, 8> codes{info.Eav1_4_Val, info.Sav1_4_Val, info.Eav2_4_Val, info.Sav2_4_Val,
                                       info.Eav3_4_val, info.Sav3_4_val, info.Eav4_4_val, info.Sav4_4_val};
    // The first failing write returns its code and stops the loop, so the codes before it stay
    // written.
    for (uint32_t i = 0; i < codes.size(); ++i) {
        const auto code = static_cast<uint32_t>(codes[i]);
        if (const uint32_t r = writeReg(base + 4 * i, code & 0xFFFFu); r != kTQXSuccess)
            return r;
        if (const uint32_t r = writeReg(base + 4 * i, ((code >> 16) & 0xFFFFu) | 0x100000u); r != kTQXSuccess)
            return r;
    }
    return kTQXSuccess;
}

// Each of the eight data-lane entries is copied into four groups spaced 0x40 apart. Entry 3, for
// example, lands at offsets 0x0C, 0x4C, 0x8C and 0xCC.
uint32_t writeDphyTables(double dataRate) {
    const DphyTables tables = computeDphyTables(dataRate);
    // Like the rest of the link setup, only the result of the last write (a clock-lane entry) counts.
    uint32_t last = kTQXSuccess;
    for (uint32_t i = 0; i < 8; ++i) {
        for (uint32_t group = 0; group < 4; ++group)
            writeReg(reg::kDphyDataLaneTables + 0x40 * group + 4 * i, tables.dataLane[i]);
        last = writeReg(reg::kDphyClockLaneTable + 4 * i, tables.clockLane[i]);
    }
    return last;
}

// Link setup of the TQX-06, TQX-06 DSI, LZK-01 and LZK-01 DSI boards.
uint32_t programMipiLink(const sTQXSettingInfo2& info, int kind, int32_t pictureType) {
    // A failure of the 0x1000 write for picture type 12 aborts the setup. The zero written for any
    // other type is not checked.
    if (pictureType == 12) {
        if (const uint32_t r = writeReg(reg::kVpFormat, 0x1000); r != kTQXSuccess)
            return r;
    } else {
        writeReg(reg::kVpFormat, 0);
    }
    // Bit 4 takes the low bit of MIPIContinuousClock, and every other bit is kept.
    modifyRegUnchecked(reg::kMipiClockMode, [&](uint32_t v) {
        return (v & ~0x10u) | ((static_cast<uint32_t>(info.MIPIContinuousClock) & 1u) << 4);
    });
    // The register holds (MIPILaneCount + 1) & 3, so a count of 1 is stored as 2 and a count of 3
    // as 0.
    if (const uint32_t r =
            writeReg(reg::kMipiLaneCount, (static_cast<uint32_t>(info.MIPILaneCount) + 1u) & 3u);
        r != kTQXSuccess)
        return r;

    // A nonzero LaneMap whose low 16 bits are not all ones has those bits moved up by 8: 0x0123
    // becomes 0x012300. Any other LaneMap gives 0x321000. The low byte stays clear for the
    // data-type code ORed in later.
    const auto laneMap = static_cast<uint32_t>(info.LaneMap);
    const uint32_t laneWord =
        laneMap != 0 && (laneMap & 0xFFFFu) != 0xFFFFu ? (laneMap & 0xFFFFu) << 8 : 0x321000u;

    uint32_t lanes = 0;
    uint32_t control = 0;
    const bool lanesRead = readReg(reg::kMipiLaneMap, lanes) == kTQXSuccess;
    const bool controlRead = readReg(reg::kTcControl, control) == kTQXSuccess;
    // A VirtualChannel from 0 to 3 picks one of the four lane orders, which replaces the bits
    // under 0x333300. Bit 0 of the control register is then set and cleared. If the channel is out
    // of range or either read failed, neither register is touched.
    constexpr std::array<uint32_t, 4> kVirtualChannelLanes{0x321000, 0x320100, 0x302100, 0x032100};
    if (info.VirtualChannel >= 0 && info.VirtualChannel <= 3 && lanesRead && controlRead) {
        writeReg(reg::kMipiLaneMap, (lanes & ~0x00333300u) |
                                        kVirtualChannelLanes[static_cast<std::size_t>(info.VirtualChannel)]);
        writeReg(reg::kTcControl, control | 1u);
        writeReg(reg::kTcControl, control & ~1u);
    }

    // From here on only the last write of each path decides whether the operation goes on.
    uint32_t last = kTQXSuccess;
    if (isDsiBoard(kind)) {
        uint32_t t = 0;
        const bool tRead = readReg(0xB8000068, t) == kTQXSuccess;
        const auto format = static_cast<uint32_t>(info.MIPIPixelFormat);
        uint32_t code = 0;
        // With bit 0x100 set, the low six bits of the format are the code as they stand (0x13E
        // gives 0x3E). Otherwise format 1 gives 0x3E and sets bit 0 of t, and any other format
        // gives 0x2C and clears it.
        if ((format & 0x100u) != 0) {
            code = format & 0x3Fu;
        } else if (info.MIPIPixelFormat == 1) {
            code = 0x3E;
            t |= 1u;
        } else {
            code = 0x2C;
            t &= ~1u;
        }
        last = writeReg(reg::kMipiLaneData, laneWord | code);
        // t is written back only when it was read, so a failed read never writes the edited zero.
        if (tRead)
            last = writeReg(0xB8000068, t);
        // Video mode is 1 only for MIPIDSIVideoMode exactly 1. Any other value writes 0.
        last = writeReg(reg::kDsiVideoMode, info.MIPIDSIVideoMode == 1 ? 1u : 0u);
        // The DSI path's result becomes that of the last clock-lane table write.
        last = writeDphyTables(info.MIPIDataRate);
    } else {
        last = writeReg(reg::kMipiLaneData, laneWord | mipiDataType(info.MIPIPixelFormat));
        last = writeReg(0xB8000058, 0);
        // Both helpers change only bit 0 of 0xB8000068. When their read fails they write nothing
        // and leave last as it was.
        auto setBit0 = [&] {
            uint32_t v = 0;
            if (readReg(0xB8000068, v) == kTQXSuccess)
                last = writeReg(0xB8000068, v | 1u);
        };
        auto clearBit0 = [&] {
            uint32_t v = 0;
            if (readReg(0xB8000068, v) == kTQXSuccess)
                last = writeReg(0xB8000068, v & ~1u);
        };
        // Formats are handled in pairs (1/4, 2/3, 7/8), and the pairs differ in when bit 0 is
        // changed relative to the writes to 0x54 and 0x5C. Within the 2/3 pair, format 2 gets
        // 0xFFFC00 and 0x600FF, and format 3 gets 0xFFF000 and 0x400FF. Unlisted formats clear bit
        // 0 and get the same table word as formats 1 and 4.
        switch (info.MIPIPixelFormat) {
        case 1:
        case 4:
            setBit0();
            last = writeReg(0xB8000054, 0);
            last = writeReg(0xB800005C, 0);
            last = writeReg(0xB80000C0, 0x3F4C1);
            break;
        case 2:
        case 3:
            last = writeReg(0xB8000054, info.MIPIPixelFormat == 2 ? 0xFFFC00u : 0xFFF000u);
            last = writeReg(0xB800005C, info.MIPIPixelFormat == 2 ? 0x600FFu : 0x400FFu);
            setBit0();
            last = writeReg(0xB80000C0, 0x127088);
            last = writeReg(0xB80000C4, 0x238000);
            last = writeReg(0xB80000C8, 0x33F235);
            last = writeReg(0xB80000CC, 0x3F446);
            break;
        case 7:
        case 8:
            last = writeReg(0xB8000054, 0);
            last = writeReg(0xB800005C, 0);
            clearBit0();
            last = writeReg(0xB80000C0, info.MIPIPixelFormat == 7 ? 0x123010u : 0x3FC1u);
            last = writeReg(0xB80000C4, 0x3C400);
            break;
        default:
            clearBit0();
            last = writeReg(0xB8000054, 0);
            last = writeReg(0xB800005C, 0);
            last = writeReg(0xB80000C0, 0x3F4C1);
            break;
        }
    }
    uint32_t unused = 0;
    readReg(reg::kMipiLaneData, unused);
    return last;
}

// Kind 9 writes DEPP halved and DEPR doubled (DEPP 7 gives 3, DEPR 5 gives 10), then a zero format
// word. Kind 3 touches only the format word, and only for picture type 12. Unlisted kinds succeed
// without writing.
uint32_t programKind(const sTQXSettingInfo2& info, int kind, int32_t pictureType) {
    switch (kind) {
    case 9: {
        if (const uint32_t r = writeReg(0xB8000060, static_cast<uint32_t>(info.DEPP) >> 1); r != kTQXSuccess)
            return r;
        if (const uint32_t r = writeReg(0xB8000064, static_cast<uint32_t>(info.DEPR) * 2u); r != kTQXSuccess)
            return r;
        return writeReg(reg::kVpFormat, 0);
    }
    case 3:
        return pictureType == 12 ? writeReg(reg::kVpFormat, 0x1000) : kTQXSuccess;
    // Kind 2 packs the link into one word. The lane count, encoded as (n + 1) & 3, sits at bits
    // 8–9 and the continuous-clock bit at bit 12. Bit 4 is always set, bit 14 is set when
    // MIPIContinuousClock has 0x100, and the data type starts at bit 16. Lane count 1 with clock
    // 0x101 gives 0x5210 plus the type.
    case 2: {
        if (pictureType == 12) {
            if (const uint32_t r = writeReg(reg::kVpFormat, 0x1000); r != kTQXSuccess)
                return r;
        } else {
            writeReg(reg::kVpFormat, 0);
        }
        const auto cont = static_cast<uint32_t>(info.MIPIContinuousClock);
        const uint32_t link = (((static_cast<uint32_t>(info.MIPILaneCount) + 1u) & 3u) << 8) |
                              ((cont & 1u) << 12) | 0x10u | ((cont & 0x100u) != 0 ? 0x4000u : 0u) |
                              (mipiDataType(info.MIPIPixelFormat) << 16);
        return writeReg(reg::kMipiLinkSetup, link);
    }
    case 4:
    case 5:
    case 33:
    case 34:
        return programMipiLink(info, kind, pictureType);
    default:
        return kTQXSuccess;
    }
}

// The steps every kind ends with: external clock, sync codes, mode word, blank codes, lane pulse.
uint32_t programTail(const sTQXSettingInfo2& info, int kind, uint32_t outputFlags) {
    // Output flag 0x80 affects only kinds outside this list.
    const bool ownClockKind =
        kind != 2 && kind != 4 && kind != 5 && kind != 9 && kind != 17 && kind != 33 && kind != 34;
    uint32_t last = kTQXSuccess;
    // Each of these three register changes returns at once on failure. Param2 keeps only its upper
    // 16 bits.
    if ((outputFlags & 0x80u) != 0 && ownClockKind) {
        if (const uint32_t r =
                modifyReg(reg::kPll1Control, [](uint32_t v) { return (v & ~0x30000u) | 0xC0001u; });
            r != kTQXSuccess)
            return r;
        if (const uint32_t r = writeReg(reg::kPll2Control, 1); r != kTQXSuccess)
            return r;
        if (const uint32_t r = modifyReg(reg::kPll1Param2, [](uint32_t v) { return v & 0xFFFF0000u; });
            r != kTQXSuccess)
            return r;
    }

    // A nonzero SavEavFlag sets bit 20 and loads the eight codes. Zero clears bit 20 and writes no
    // codes.
    if (info.SavEavFlag != 0) {
        if (const uint32_t r = modifyReg(reg::kVpMode, [](uint32_t v) { return v | (1u << 20); });
            r != kTQXSuccess)
            return r;
        if (const uint32_t r = loadSyncCodes(info, kind); r != kTQXSuccess)
            return r;
    } else {
        if (const uint32_t r = modifyReg(reg::kVpMode, [](uint32_t v) { return v & ~(1u << 20); });
            r != kTQXSuccess)
            return r;
    }

    // The mode is read again after the bit-20 change, so the mode word keeps that bit. Bits 8 and
    // 16 are cleared and bit 12 is set: 0x110100 becomes 0x101000.
    uint32_t mode = 0;
    if (const uint32_t r = readReg(reg::kVpMode, mode); r != kTQXSuccess)
        return r;
    const uint32_t modeWord = (mode & ~0x10100u) | 0x1000u;
    if (last = writeReg(reg::kVpMode, modeWord); last != kTQXSuccess)
        return last;
    // ExtSyncMode is written only when flag bit 0, 4 or 5 is set.
    if ((outputFlags & 0x31u) != 0) {
        if (last = writeReg(reg::kVpSync, static_cast<uint32_t>(info.ExtSyncMode)); last != kTQXSuccess)
            return last;
    }

    boardSleep(std::chrono::milliseconds(100));

    // Kind 3 copies the final mode word into eight registers. Kind 17 writes all sixteen low
    // halves first, then all high halves with bit 20, so each register receives low then high, as
    // in loadSyncCodes.
    if (kind == 3) {
        for (uint32_t i = 0; i < 8; ++i) {
            if (last = writeReg(0xB8000080 + 4 * i, modeWord); last != kTQXSuccess)
                return last;
        }
    } else if (kind == 17) {
        const auto blank = static_cast<uint32_t>(info.BlankCode);
        for (uint32_t i = 0; i < 16; ++i) {
            if (last = writeReg(0xB8000380 + 4 * i, blank & 0xFFFFu); last != kTQXSuccess)
                return last;
        }
        for (uint32_t i = 0; i < 16; ++i) {
            if (last = writeReg(0xB8000380 + 4 * i, ((blank >> 16) & 0xFFFFu) | 0x100000u);
                last != kTQXSuccess)
                return last;
        }
    }

    // A failed read aborts here. Of the pulse writes, only the one clearing bit 20 sets the
    // result.
    if (isMipiOrDsiBoard(kind)) {
        uint32_t control = 0;
        if (const uint32_t r = readReg(reg::kTcControl, control); r != kTQXSuccess)
            return r;
        writeReg(reg::kTcControl, control | (1u << 20));
        last = writeReg(reg::kTcControl, control & ~(1u << 20));
    }
    // For kinds other than 3, 17 and the MIPI group, this is the result of the mode write or, when
    // flagged, the sync-mode write.
    return last;
}

} // namespace

// Checks run in order: pointers, then an open board, then the struct size, so null pointers report
// kTQXParameterIncorrect even with no board open. pictureFormat must hold at least two values. The
// detected kind is stored in info->BoardType before the parameter block is built. The steps then
// run in sequence: SetParam3, then programKind, then programTail. The first failure stops the
// rest, leaving the earlier steps applied.
uint32_t CTQXControlMin_Impl::SetOutputParam(sTQXSettingInfo2* info, const int32_t* pictureFormat,
                                             uint32_t outputFlags) {
    if (info == nullptr || pictureFormat == nullptr)
        return kTQXParameterIncorrect;
    if (!hasBoard())
        return kTQXNoDevice;
    if (info->StructSize != kTQXSettingInfo2Size)
        return kTQXSettingSizeIncorrect;

    const int kind = GetBoardType();
    info->BoardType = kind;
    const PictureFormat format{pictureFormat[0], pictureFormat[1]};
    const sOutputParam3 param = makeOutputParam3(*info, kind, format, outputFlags);
    if (const uint32_t r = TQXUSB30_SetParam3(openId_, &param); r != kTQXSuccess)
        return r;
    if (const uint32_t r = programKind(*info, kind, format.pictureType); r != kTQXSuccess)
        return r;
    return programTail(*info, kind, outputFlags);
}

} // namespace tqx::board
