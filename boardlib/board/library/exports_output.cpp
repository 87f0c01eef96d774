// Exported output-parameter functions: the common timing and bus programming, and the older forms.
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/export_guard.h"
#include "board/library/library_state.h"
#include "board/library/register_steps.h"
#include "board/output/output_param.h"
#include "board/protocol/register_map.h"

#include <array>
#include <utility>

namespace {

using namespace tqx::board;

// Programs the board's output timing and bus through an ordered chain of register writes, and
// stops at the first checked failure with earlier writes left in place. The chain writes the clock
// edge first, then reads the board status to learn the board kind, which picks the interface
// value. The bus mode and width setup is skipped for a few kinds, and fourteen timing writes
// follow. Kinds below 17 then get a format word and the raw bus word; kinds from 17 get another
// format word and four bus constants. Sync and VP mode come last, and from kind 17 bit 23 of
// 0xB8000060 is set and then cleared. The older parameter forms only check their arguments.
bool skipsBusModeSetup(uint32_t kind) {
    return kind == 4 || kind == 5 || kind == 9 || kind == 33 || kind == 34;
}

// Format register value for a pixel width (modeFlags bits 11-15) below kind 17 and from kind 17 on.
uint32_t formatWordBelow17(uint32_t width, uint32_t modeFlags) {
    switch (width) {
    case 8:
        return (modeFlags & (1u << 17)) != 0 ? 0x100 : 0;
    case 0:
        return 0x200;
    default:
        return 0;
    }
}

// Width 8 without bit 17 gives the same word as width 16; unknown widths give 0.
uint32_t formatWordFrom17(uint32_t width, uint32_t modeFlags) {
    switch (width) {
    case 8:
        return (modeFlags & (1u << 17)) != 0 ? 0x3F4C1 : 0x3F688;
    case 16:
        return 0x3F688;
    case 24:
        return 0x3F081;
    case 0:
        return 0x3F21A;
    default:
        return 0;
    }
}

uint32_t setParam3(const sOutputParam3& p) {
    const uint32_t mf = p.modeFlags;
    // Bit 1 of the mode flags moves to bit 0, bit 16 to bit 2 and bit 0 to bit 3, and bits 20-22
    // stay in place. For example, flags 0x10003 give edge 0xD.
    const uint32_t edge = ((mf >> 1) & 1u) | (((mf >> 16) & 1u) << 2) | ((mf & 1u) << 3) | (mf & 0x700000u);
    if (const uint32_t r = writeReg(reg::kTcClockEdge, edge); r != kTQXSuccess)
        return r;

    sBoardStatus status{};
    // The board status read needs the Open state, which TQXUSB30_SetParam3 has already checked.
    if (const uint32_t r = TQXUSB30_GetBoardStatus(0, &status); r != kTQXSuccess)
        return r;
    const uint32_t bk = status.boardKind;

    if (const uint32_t r = writeReg(reg::kTcInterface, bk == 17 ? 1u : 2u); r != kTQXSuccess)
        return r;

    const uint32_t width = (mf >> 11) & 31u;
    const bool fullWidth = width == 0 || width == 24;
    if (!skipsBusModeSetup(bk)) {
        uint32_t old = 0;
        readReg(reg::kTcBusMode, old); // result not examined
        // Bits 8-11 of the old value are kept and bit 1 is set, with bit 0 added for a full-width
        // pixel. For example, old 0x345 at width 24 gives 0x303. If the read fails, old stays 0.
        if (const uint32_t r = writeReg(reg::kTcBusMode, (old & 0xF00u) | 2u | (fullWidth ? 1u : 0u));
            r != kTQXSuccess)
            return r;
        if (fullWidth) {
            const uint32_t bitToSet = width == 0 ? (1u << 20) : (1u << 16);
            if (const uint32_t r = modifyReg(reg::kTcWidthSelect, [&](uint32_t v) { return v | bitToSet; });
                r != kTQXSuccess)
                return r;
        }
    }

    // The low 16 bits of delayMargin are subtracted only from the four start positions. For
    // example, VSSP 40 with margin 0x20008 writes 32.
    const uint32_t m = p.delayMargin & 0xFFFFu;
    // Writes follow the array order. DEPP and DEPR are written twice, at 0x48/0x4C and at
    // 0x60/0x64.
    const std::array<std::pair<uint32_t, uint32_t>, 14> timing{{
        {0xB8000010, p.VSSP - m},
        {0xB8000014, p.VSSP2 - m},
        {0xB8000018, p.VSPP},
        {0xB8000020, p.HSSP - m},
        {0xB8000024, p.HSIP},
        {0xB8000028, p.HSPP},
        {0xB8000030, p.HSPR},
        {0xB8000034, p.HSPR2},
        {0xB8000040, p.DESP - m},
        {0xB8000044, p.DEIP},
        {0xB8000048, p.DEPP},
        {0xB800004C, p.DEPR},
        {0xB8000060, p.DEPP},
        {0xB8000064, p.DEPR},
    }};
    for (const auto& [address, value] : timing) {
        if (const uint32_t r = writeReg(address, value); r != kTQXSuccess)
            return r;
    }

    if (bk < 17) {
        if (const uint32_t r = writeReg(reg::kVpFormat, formatWordBelow17(width, mf)); r != kTQXSuccess)
            return r;
        if (const uint32_t r = writeReg(0xB800006C, p.busWord); r != kTQXSuccess)
            return r;
    } else {
        if (const uint32_t r = writeReg(0xB8000080, formatWordFrom17(width, mf)); r != kTQXSuccess)
            return r;
        const auto entry = busConstantEntry(p.busWord);
        // An unknown bus word is refused only after the timing writes have been made.
        if (!entry)
            return kTQXParameterIncorrect;
        for (uint32_t i = 0; i < 4; ++i) {
            if (const uint32_t r = writeReg(0xB80000C0 + 4 * i, (*entry)[i]); r != kTQXSuccess)
                return r;
        }
    }

    if (const uint32_t r = modifyReg(
            reg::kVpSync, [&](uint32_t v) { return p.syncInput != 0 ? ((v & ~1u) | 0x32u) : (v & ~0x33u); });
        r != kTQXSuccess)
        return r;

    uint32_t mode = 0;
    if (const uint32_t r = readReg(reg::kVpMode, mode); r != kTQXSuccess)
        return r;
    // Bits 16-19 of delayMargin go to bits 4-7, next to bits 0 and 12. For example, margin 0x30008
    // gives 0x1031.
    const uint32_t modeResult = writeReg(reg::kVpMode, 0x1001u | (((p.delayMargin >> 16) & 0xFu) << 4));
    if (bk < 17)
        return modeResult;
    if (modeResult != kTQXSuccess)
        return modeResult;

    uint32_t value = 0;
    // The results of the two writes are not examined; the read's result is returned.
    const uint32_t readResult = readReg(0xB8000060, value);
    if (readResult == kTQXSuccess) {
        writeReg(0xB8000060, value | (1u << 23));
        writeReg(0xB8000060, value);
    }
    return readResult;
}

} // namespace

uint32_t TQXUSB30_SetParam3(uint32_t, const sOutputParam3* param) {
    return guarded([&] {
        if (param == nullptr)
            return kTQXParameterIncorrect;
        if (LibraryState::instance().state() != ConnectionState::Open)
            return kTQXUnopened;
        return setParam3(*param);
    });
}

uint32_t TQXUSB30_SetParam2(uint32_t, const uint32_t* q) {
    if (LibraryState::instance().state() != ConnectionState::Open)
        return kTQXUnopened;
    // Needs eight words: q[1] and q[6] must be zero, q[0], q[2], q[3], q[5] and q[7] nonzero, and
    // q[4] either 0 or 1.
    if (q == nullptr || q[1] != 0 || q[6] != 0 || q[0] == 0 || q[2] == 0 || q[3] == 0 || q[5] == 0 ||
        q[7] == 0 || q[4] > 1)
        return kTQXParameterIncorrect;
    return kTQXSuccess;
}

uint32_t TQXUSB30_SetParam(uint32_t, const uint32_t*) {
    // The older form waits for a readiness of the library that nothing establishes: it never gets past
    // the open check.
    return kTQXUnopened;
}
