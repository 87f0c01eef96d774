// The timing derivations of the parallel editor pages, apart from any widget: the bus-width helpers
// (c8, e, k), the Easy and Standard page derivations and the Parallel Easy Timing Generator.
#pragma once

#include <TQX09USB30/TQXSettingInfo.h>

#include <cstdint>

namespace tqx::editors::parallel {

// ColorSize rounded up to a multiple of 8 (c8).
int32_t roundedColorBits(const sTQXSettingInfo2& info);
// The clock factor e: 1 when ClockSize is 0 or equals c8, otherwise c8 / ClockSize.
double clockFactor(const sTQXSettingInfo2& info);
// The width factor k: 2 or 3 for 8-bit clocks carrying wider pixels (ColorSize up to 23, 24 and above).
int32_t widthFactor(const sTQXSettingInfo2& info);

// What the output boxes of a page show.
struct FrameInfo {
    int32_t width = 0;
    int32_t height = 0;
    double fps = 0.0;
};

// Easy page: the frame as the page shows it when it is filled, from the plain fields.
FrameInfo easyShownFrame(const sTQXSettingInfo2& info);
// Easy page: FrmWidth and FrmHeight as Recalculate sets them.
void easyFrameSize(sTQXSettingInfo2& info);
// Easy page: the ten timing values from resolution, blanking and SyncCode; ByteSwap 0 when asked.
void deriveEasy(sTQXSettingInfo2& info, bool resetByteSwap);

// Standard page: the frame width d in clocks (the pixel width counted once more or twice more for
// wide pixels on an 8-bit clock).
int32_t standardFrameWidth(const sTQXSettingInfo2& info);
// Standard page: the frame as the page shows it when it is filled (height in clocks per frame).
FrameInfo standardShownFrame(const sTQXSettingInfo2& info);
// Standard page: FrmWidth and FrmHeight as Recalculate sets them.
void standardFrameSize(sTQXSettingInfo2& info);
// Standard page: the ten timing values from porches, sync widths and resolution.
void deriveStandard(sTQXSettingInfo2& info, bool resetByteSwap);

// The Parallel Easy Timing Generator's computation.
struct GeneratorInput {
    int32_t width = 0;
    int32_t height = 0;
    double frameRate = 0.0;
    int32_t vBlank = 0;
    int bitWidthIndex = 0; // "8 bit" .. "32 bit"
    bool rgb888 = false;   // "RGB888", else "YUV4:2:2 8bit"
    double clockMHz = 148.5;
};
struct GeneratorResult {
    bool ok = false;       // false: "Error: Setting FPS is too fast."
    int32_t clockBits = 0; // C'
    int32_t pixelBits = 0; // P'
    int32_t total = 0;
    int32_t start = 0;
    int32_t depp = 0;
    int32_t interval = 0;
};
GeneratorResult computeGenerator(const GeneratorInput& input);
// Writes a successful result into the record's ten timing values and FrmWidth/FrmHeight.
void applyGenerator(const GeneratorInput& input, const GeneratorResult& result, sTQXSettingInfo2& info);

} // namespace tqx::editors::parallel
