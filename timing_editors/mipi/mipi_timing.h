// The MIPI editor's logic apart from any widget: the pixel-format list and its mapping to
// MIPIPixelFormat, the bus widths each format sets, and the MIPI Easy Timing Generator.
#pragma once

#include <TQX09USB30/TQXSettingInfo.h>

#include <QStringList>

#include <cstdint>

namespace tqx::editors::mipi {

// "YUV4:2:2 8bit", "RGB888", "Raw10", "Raw12", "Raw16", "Raw20", "Raw8(16bpp)", "Raw8(8bpp)".
QStringList pixelFormatItems();
// The MIPIPixelFormat value each item stands for.
int32_t pixelFormatOfItem(int item);
// The item that shows a MIPIPixelFormat value, or -2 when the value leaves the selection unchanged.
int itemOfPixelFormat(int32_t value);
// Items 1, 5 and 7 carry one pixel per clock.
bool isOnePixelPerClock(int item);
// ClockSize and ColorSize that the item sets when the page is stored.
void busWidthsOfItem(int item, sTQXSettingInfo2& info);

// The pixel clock the generator plans for.
inline constexpr double kGeneratorClockMHz = 148.5;

struct GeneratorInput {
    int32_t width = 0;
    int32_t height = 0;
    double frameRate = 0.0;
    int32_t vBlank = 0;
    int item = 0;              // pixel-format item
    bool separateHsDe = false; // "Separate HS/DE"
};
struct GeneratorResult {
    bool ok = false; // false: "Error: Input FPS too fast."
    int32_t total = 0;
    int32_t start = 0;
    int32_t line = 0;
    int32_t depp = 0;
    int32_t deip = 0;
    int32_t hsip = 0;
    int32_t hspp = 0;
    int32_t hssp = 0;
    int32_t hspr = 0;
};
GeneratorResult computeGenerator(const GeneratorInput& input);
// Writes a successful result into the ten timing values and FrmWidth/FrmHeight.
void applyGenerator(const GeneratorInput& input, const GeneratorResult& result, sTQXSettingInfo2& info);

} // namespace tqx::editors::mipi
