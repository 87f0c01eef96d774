// The timing derivations of the parallel editor pages.
#include "parallel_timing.h"

#include "tqx/editors/int_math.h"

namespace tqx::editors::parallel {

// Rounds up to whole bytes. For example, ColorSize 10 gives (10 + 7) / 8 = 2, so 16 bits;
// ColorSize 24 gives 31 / 8 = 3, so 24 bits.
int32_t roundedColorBits(const sTQXSettingInfo2& info) {
    return div32(add32(info.ColorSize, 7), 8) * 8;
}

// ClockSize 0 returns 1 and avoids a division by zero. For example, ClockSize 8 with ColorSize 16
// gives e = 2, and ClockSize 32 with ColorSize 16 gives e = 0.5.
double clockFactor(const sTQXSettingInfo2& info) {
    const int32_t c8 = roundedColorBits(info);
    if (info.ClockSize == 0 || info.ClockSize == c8) {
        return 1.0;
    }
    return static_cast<double>(c8) / static_cast<double>(info.ClockSize);
}

// k applies only to an 8-bit clock. For example, ColorSize 10 or 16 gives 2, ColorSize 24 gives 3,
// and ColorSize 8 gives 1.
int32_t widthFactor(const sTQXSettingInfo2& info) {
    if (info.ClockSize == 8 && info.ColorSize > 8) {
        return info.ColorSize <= 23 ? 2 : 3;
    }
    return 1;
}

// Here the height counts lines, not clocks. For example, 1920 + 280 = 2200 pixels by 1080 + 45 =
// 1125 lines at 148.5 MHz gives 148.5e6 / 2475000 = 60 fps. A zero width, height or clock leaves
// fps at 0.
FrameInfo easyShownFrame(const sTQXSettingInfo2& info) {
    FrameInfo frame;
    frame.width = mul32(add32(info.HBlank, info.PicWidth), widthFactor(info));
    frame.height = add32(info.PicHeight, info.VBlank);
    if (frame.width != 0 && frame.height != 0 && info.SysClock != 0.0) {
        frame.fps = info.SysClock * 1000000.0 / static_cast<double>(mul32(frame.width, frame.height));
    }
    return frame;
}

// Stores the same width and height that easyShownFrame displays.
void easyFrameSize(sTQXSettingInfo2& info) {
    info.FrmWidth = mul32(add32(info.HBlank, info.PicWidth), widthFactor(info));
    info.FrmHeight = add32(info.PicHeight, info.VBlank);
}

// Pixel counts are converted to clocks with e, and each product is truncated. For example, with e
// = 1, PicWidth 1920, HBlank 280, VBlank 45 and PicHeight 1080, line is 2200, VSSP is 99000, VSPP
// is 2376000, HSPP and DEPP are 1920, and HSIP and DEIP are 280.
void deriveEasy(sTQXSettingInfo2& info, bool resetByteSwap) {
    const double e = clockFactor(info);
    const int32_t line = add32(info.PicWidth, info.HBlank);
    const int32_t o = trunc32(info.HBlank * e);
    info.VSSP = trunc32(mul32(info.VBlank, line) * e);
    info.VSPP = trunc32(mul32(info.PicHeight, line) * e);
    info.HSPP = info.DEPP = trunc32(info.PicWidth * e);
    info.HSIP = info.DEIP = o;
    if (info.SyncCode != 0) { // HSYNC pulses continue through the vertical blank
        info.HSSP = o;
        info.HSPR = add32(info.PicHeight, info.VBlank);
    } else {
        // Without SyncCode, HSYNC starts with DE after the vertical blank and repeats only over
        // the active lines.
        info.HSSP = add32(o, info.VSSP);
        info.HSPR = info.PicHeight;
    }
    // DE always waits for the whole vertical blank plus one horizontal blank.
    info.DESP = add32(o, info.VSSP);
    info.DEPR = info.PicHeight;
    if (resetByteSwap) {
        info.ByteSwap = 0;
    }
}

// The 9–23 and 24-and-above ranges match those of widthFactor. For example, 148 + 88 + 44 + 1920 =
// 2200, and on an 8-bit clock with 16-bit pixels this becomes 2200 + 1920 = 4120.
int32_t standardFrameWidth(const sTQXSettingInfo2& info) {
    int32_t d = add32(add32(info.HBP, info.HFP), add32(info.HBlank, info.PicWidth));
    if (info.ClockSize == 8 && info.ColorSize >= 9 && info.ColorSize <= 23) {
        d = add32(d, info.PicWidth);
    } else if (info.ClockSize == 8 && info.ColorSize >= 24) {
        d = add32(d, mul32(2, info.PicWidth));
    }
    return d;
}

namespace {
// The total number of lines per frame: active lines, both vertical porches and the vertical sync.
int32_t standardLines(const sTQXSettingInfo2& info) {
    return add32(add32(info.PicHeight, info.VBP), add32(info.VFP, info.VBlank));
}
} // namespace

// Unlike the Easy page, the height shown is clocks per frame (width × lines), so fps divides the
// clock by the height alone.
FrameInfo standardShownFrame(const sTQXSettingInfo2& info) {
    FrameInfo frame;
    frame.width = standardFrameWidth(info);
    frame.height = mul32(frame.width, standardLines(info));
    if (frame.width != 0 && frame.height != 0 && info.SysClock != 0.0) {
        frame.fps = info.SysClock * 1000000.0 / static_cast<double>(frame.height);
    }
    return frame;
}

// FrmHeight also holds clocks per frame, not lines.
void standardFrameSize(sTQXSettingInfo2& info) {
    info.FrmWidth = standardFrameWidth(info);
    info.FrmHeight = mul32(info.FrmWidth, standardLines(info));
}

void deriveStandard(sTQXSettingInfo2& info, bool resetByteSwap) {
    const double e = clockFactor(info);
    // The active part of a line with its porches, summed as reals and then truncated.
    const int32_t o = trunc32(info.HBP + info.PicWidth * e + info.HFP);
    const int32_t line = add32(info.HBlank, o);
    // VSSP is the vertical sync lines counted in clocks; VSPP covers the rest of the lines.
    info.VSSP = mul32(info.VBlank, line);
    info.VSPP = mul32(add32(add32(info.PicHeight, info.VBP), info.VFP), line);
    info.HSSP = info.HSIP = info.HBlank;
    info.HSPP = o;
    info.HSPR = standardLines(info);
    // DE starts after the sync and back porch of its line, plus every line of vertical back porch
    // and sync before it.
    info.DESP = add32(add32(info.HBlank, info.HBP), mul32(line, add32(info.VBP, info.VBlank)));
    // The porches and blank are counted unscaled here, while DEPP below is scaled by e.
    info.DEIP = add32(add32(info.HBP, info.HFP), info.HBlank);
    info.DEPP = trunc32(info.PicWidth * e);
    info.DEPR = info.PicHeight;
    if (resetByteSwap) {
        info.ByteSwap = 0;
    }
}

// For example, a 1920×1080 image at 60 fps on 148.5 MHz, with vBlank 45, 16-bit clock and YUV:
// total = 2475000 − 45 = 2474955, start = 30720 + 44 + 45 = 30809, depp = 1920, and interval =
// ((2474955 − 30809) / 1084 − 1920) / 2 = (2254 − 1920) / 2 = 167.
GeneratorResult computeGenerator(const GeneratorInput& input) {
    GeneratorResult result;
    result.clockBits = 8 * (input.bitWidthIndex + 1);
    result.pixelBits = input.rgb888 ? 24 : 16;
    result.total = trunc32(input.clockMHz * 1000000.0 / input.frameRate - input.vBlank);
    result.start = add32(add32(mul32(16, input.width), 44), input.vBlank);
    result.depp = div32(mul32(input.width, result.pixelBits), result.clockBits);
    const int32_t linesPlus = add32(input.height, 4);
    // A height of -4 would divide by zero, and so would an output bit width left unchosen (C' = 0): both
    // are refused like any other impossible timing.
    if (linesPlus != 0) {
        result.interval = div32(sub32(div32(sub32(result.total, result.start), linesPlus), result.depp), 2);
    }
    // Any value that is not positive is reported by the caller as "Setting FPS is too fast."
    result.ok = linesPlus != 0 && result.clockBits > 0 && result.total > 0 && result.interval > 0;
    return result;
}

// The caller applies this only after ok. Continuing the example above: FrmWidth = 167 + 1920 =
// 2087, and FrmHeight = 2474955 + 45 = 2475000.
void applyGenerator(const GeneratorInput& input, const GeneratorResult& result, sTQXSettingInfo2& info) {
    info.VSSP = input.vBlank;
    info.VSPP = result.total;
    info.HSSP = info.DESP = result.start;
    info.HSPP = info.DEPP = result.depp;
    info.HSIP = info.DEIP = result.interval;
    info.HSPR = info.DEPR = input.height;
    info.FrmWidth = add32(info.HSIP, info.HSPP);
    info.FrmHeight = add32(info.VSPP, info.VSSP);
}

} // namespace tqx::editors::parallel
