// ConfigurePll: programming the clock synthesisers of each board kind group and waiting for lock.
#include "board/control/control_min_impl.h"

#include "board/library/board_wait.h"
#include "board/library/register_steps.h"
#include "board/protocol/board_identity.h"
#include "board/protocol/register_map.h"

#include <algorithm>
#include <cmath>

namespace tqx::board {

namespace {

// The attempt limit shared by the pixel and transmit synthesiser lock loops.
constexpr int kLockAttempts = 9;
// Lock is read from bit 1 of the synthesiser's control register.
constexpr uint32_t kLockedBit = 1u << 1;

// Reinterprets a parameter as unsigned, so -1 becomes 0xFFFFFFFF.
uint32_t word(const int32_t* values, std::size_t index) {
    return static_cast<uint32_t>(values[index]);
}

// Byte-clock count for a time at the pixel clock f (MHz), at least 2.
uint32_t byteClocks(double nanoseconds, double f) {
    // The count is the time divided by the clock period 1000 / f ns, truncated. At f = 40, the
    // period is 25 ns, so 65 ns gives 2 and 145 ns gives 5. Zero or negative f and non-finite
    // results give 2, and counts above 255 are clamped to 255.
    const double count = std::trunc(nanoseconds / (1000.0 / f));
    if (!std::isfinite(count) || count < 2.0)
        return 2;
    return count > 255.0 ? 255u : static_cast<uint32_t>(count);
}

// One synthesiser attempt's lock check: reads the control register.
uint32_t readLocked(uint32_t controlRegister, bool& locked) {
    uint32_t value = 0;
    const uint32_t r = readReg(controlRegister, value);
    // A failed read reports not locked along with its error.
    locked = r == kTQXSuccess && (value & kLockedBit) != 0;
    return r;
}

// One attempt on the pixel-clock synthesiser: reset with resetValue, the three parameter words, start,
// settle, then the lock check. A failing write or read ends the attempt with its result.
uint32_t pixelSynthesiserAttempt(const int32_t* p, uint32_t resetValue, std::chrono::milliseconds settle,
                                 bool& locked) {
    // Cleared first so that any early return reports not locked.
    locked = false;
    if (const uint32_t r = writeReg(reg::kPll1Control, resetValue); r != kTQXSuccess)
        return r;
    // Parameters are packed in pairs, the second shifted by 12: values 10 and 3 give 0x300A.
    if (const uint32_t r = writeReg(reg::kPll1Param0, word(p, 0) | (word(p, 1) << 12)); r != kTQXSuccess)
        return r;
    if (const uint32_t r = writeReg(reg::kPll1Param1, word(p, 2) | (word(p, 3) << 12)); r != kTQXSuccess)
        return r;
    if (const uint32_t r = writeReg(reg::kPll1Param2, word(p, 4)); r != kTQXSuccess)
        return r;
    boardSleep(std::chrono::milliseconds(1));
    // Writing 0x10 one millisecond after the parameters starts the synthesiser, and the settle
    // wait comes before the lock check.
    if (const uint32_t r = writeReg(reg::kPll1Control, 0x10); r != kTQXSuccess)
        return r;
    boardSleep(settle);
    return readLocked(reg::kPll1Control, locked);
}

} // namespace

// The null check comes before the board check. The group is chosen from the stored boardKind_:
// kinds 9 and 17 take the locking path, kinds for which isMipiKind is true take the MIPI path, and
// the rest take the direct path.
uint32_t CTQXControlMin_Impl::ConfigurePll(const int32_t* registerValues) {
    if (registerValues == nullptr)
        return kTQXParameterIncorrect;
    if (!hasBoard())
        return kTQXNoDevice;
    if (boardKind_ == 9 || boardKind_ == 17)
        return configurePllLocking(registerValues);
    if (isMipiKind(boardKind_))
        return configurePllMipi(registerValues);
    return configurePllDirect(registerValues);
}

// Kinds 9 and 17: one synthesiser, up to nine attempts with a 100 ms settling time each.
uint32_t CTQXControlMin_Impl::configurePllLocking(const int32_t* p) {
    // Each attempt resets with 1 and settles for 100 ms. A transfer failure returns at once, and
    // nine unlocked attempts give kInternalError after at least about 909 ms.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        bool locked = false;
        if (const uint32_t r = pixelSynthesiserAttempt(p, 1, std::chrono::milliseconds(100), locked);
            r != kTQXSuccess)
            return r;
        if (locked)
            return kTQXSuccess;
    }
    return kTQXInternalError;
}

// Kinds 2, 4, 5, 33, 34: link timing defaults, the pixel-clock synthesiser, and on kind 2 the
// transmit-clock synthesiser.
uint32_t CTQXControlMin_Impl::configurePllMipi(const int32_t* p) {
    if (boardKind_ == 2) {
        if (const uint32_t r = modifyReg(reg::kMipiLaneData, [](uint32_t v) { return v | 1u; });
            r != kTQXSuccess)
            return r;
    } else {
        // Computed in double: p = {10, 2, 4, 5, 2} gives 20·10/2·4/5/2 = 40 MHz. Zero divisors
        // give an infinite or undefined value, which byteClocks turns into 2.
        const double f = 20.0 * p[0] / p[1] * p[2] / p[3] / p[4];
        uint32_t clockMode = 0;
        if (readReg(reg::kMipiClockMode, clockMode) == kTQXSuccess) {
            // f below 25 gives range 3, below 50 gives 2, below 100 gives 1, and anything higher
            // gives 0. Only bits 0–1 change, and only if the read succeeded.
            const uint32_t range = f < 25 ? 3u : f < 50 ? 2u : f < 100 ? 1u : 0u;
            writeReg(reg::kMipiClockMode, (clockMode & ~3u) | range);
        }
        const uint32_t g = byteClocks(65.0, f);
        const uint32_t h = byteClocks(145.0, f);
        // g and h fill the low byte of entries 1 and 2. The seven entries are repeated in four
        // groups spaced 0x40 apart, and these write results are not checked.
        const uint32_t dataLane[7] = {0x18C, 0x100 | g, 0x600 | h, 0x800, 0x00C, 0x1D4, 0x004};
        for (uint32_t group = 0; group < 4; ++group)
            for (uint32_t i = 0; i < 7; ++i)
                writeReg(reg::kDphyDataLaneTables + 0x40 * group + 4 * i, dataLane[i]);
        const uint32_t defaults[8] = {0x18C, 0x100 | g, 0x400 | h, 0x60A, 0x800, 0x012, 0x410, 0x1D4};
        for (uint32_t i = 0; i < 8; ++i)
            writeReg(reg::kDphyDefaultTable + 4 * i, defaults[i]);
    }

    bool pixelLocked = false;
    // Up to nine attempts, each with reset 0x11 and a 350 ms settle. The loop stops at the first
    // lock.
    for (int attempt = 0; attempt < kLockAttempts && !pixelLocked; ++attempt) {
        if (const uint32_t r = pixelSynthesiserAttempt(p, 0x11, std::chrono::milliseconds(350), pixelLocked);
            r != kTQXSuccess)
            return r;
    }
    // For kinds other than 2 this is the final answer, so a failed lock gives kTQXInternalError.
    const uint32_t pixelResult = pixelLocked ? kTQXSuccess : kTQXInternalError;
    if (boardKind_ != 2)
        return pixelResult;

    // Kind 2 also locks the transmit synthesiser from p[8] to p[11], so p must hold at least
    // twelve values. Bit 0 of the lane-data register is held set while it is reset and loaded, and
    // cleared before the start. A lock returns the pixel result, so an unlocked pixel synthesiser
    // still fails.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (const uint32_t r = modifyReg(reg::kMipiLaneData, [](uint32_t v) { return v | 1u; });
            r != kTQXSuccess)
            return r;
        if (const uint32_t r = writeReg(reg::kPll2Control, 0x11); r != kTQXSuccess)
            return r;
        if (const uint32_t r = writeReg(reg::kPll2Param0, word(p, 8) | (word(p, 9) << 12)); r != kTQXSuccess)
            return r;
        if (const uint32_t r = writeReg(reg::kPll2Param1, word(p, 10) | (word(p, 11) << 12));
            r != kTQXSuccess)
            return r;
        if (const uint32_t r = modifyReg(reg::kMipiLaneData, [](uint32_t v) { return v & ~1u; });
            r != kTQXSuccess)
            return r;
        boardSleep(std::chrono::milliseconds(1));
        if (const uint32_t r = writeReg(reg::kPll2Control, 0x10); r != kTQXSuccess)
            return r;
        boardSleep(std::chrono::milliseconds(300));
        bool locked = false;
        if (const uint32_t r = readLocked(reg::kPll2Control, locked); r != kTQXSuccess)
            return r;
        if (locked)
            return pixelResult;
    }
    return kTQXInternalError;
}

// Kind 3 and the others: the parameters go straight into the synthesiser, without a lock wait.
uint32_t CTQXControlMin_Impl::configurePllDirect(const int32_t* p) {
    // Each parameter register keeps its upper 16 bits and takes two values as bytes: 0x12 and 0x34
    // give 0x1234. Param2 puts p[4] in bits 8–15 and sets bit 16. Nothing here waits for a lock.
    if (const uint32_t r = writeReg(reg::kPll1Control, 1); r != kTQXSuccess)
        return r;
    if (const uint32_t r = modifyReg(
            reg::kPll1Param0, [&](uint32_t v) { return (v & 0xFFFF0000u) | (word(p, 0) << 8) | word(p, 1); });
        r != kTQXSuccess)
        return r;
    if (const uint32_t r = modifyReg(
            reg::kPll1Param1, [&](uint32_t v) { return (v & 0xFFFF0000u) | (word(p, 2) << 8) | word(p, 3); });
        r != kTQXSuccess)
        return r;
    if (const uint32_t r = modifyReg(
            reg::kPll1Param2, [&](uint32_t v) { return (v & 0xFFF10000u) | ((word(p, 4) | 0x100u) << 8); });
        r != kTQXSuccess)
        return r;
    return kTQXSuccess;
}

} // namespace tqx::board
