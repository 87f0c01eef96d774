// The MIPI editor's logic apart from any widget.
#include "mipi_timing.h"

#include "tqx/editors/int_math.h"

namespace tqx::editors::mipi {

QStringList pixelFormatItems() {
    return {QStringLiteral("YUV4:2:2 8bit"), QStringLiteral("RGB888"),    QStringLiteral("Raw10"),
            QStringLiteral("Raw12"),         QStringLiteral("Raw16"),     QStringLiteral("Raw20"),
            QStringLiteral("Raw8(16bpp)"),   QStringLiteral("Raw8(8bpp)")};
}

int32_t pixelFormatOfItem(int item) {
    static constexpr int32_t kValues[] = {0, 1, 2, 3, 6, 4, 7, 8};
    return item >= 0 && item < 8 ? kValues[item] : -1;
}

int itemOfPixelFormat(int32_t value) {
    switch (value) {
    case 0:
    case 1:
    case 2:
    case 3:
        return value;
    case 4:
        return 5;
    case 5: // RAW14 is offered by no list; it shows as "Raw8(8bpp)"
    case 8:
        return 7;
    case 6:
        return 4;
    case 7:
        return 6;
    case 9:
    case 10:
        return 0;
    default:
        return -2;
    }
}

bool isOnePixelPerClock(int item) {
    return item == 1 || item == 5 || item == 7;
}

void busWidthsOfItem(int item, sTQXSettingInfo2& info) {
    if (item == 1 || item == 5) {
        info.ClockSize = 24;
        info.ColorSize = 24;
    } else if (item == 7) {
        info.ClockSize = 32;
        info.ColorSize = 8;
    } else {
        info.ClockSize = 32;
        info.ColorSize = 16;
    }
}

GeneratorResult computeGenerator(const GeneratorInput& input) {
    GeneratorResult r;
    r.total = static_cast<int32_t>(
        static_cast<uint32_t>(trunc32(kGeneratorClockMHz * 1000000.0 / input.frameRate - input.vBlank)) &
        ~1U);
    r.start = add32(add32(input.vBlank, 44), input.width);
    const int32_t lines = input.separateHsDe ? input.height : add32(input.height, 4);
    r.line = div32(sub32(r.total, r.start), lines);
    r.depp = isOnePixelPerClock(input.item) ? input.width : div32(input.width, 2);
    r.deip = sub32(r.line, r.depp);
    r.hspr = input.height;
    // With "Separate HS/DE", an HSYNC start beyond a line that is not positive could never be moved into
    // the first line: such a timing is impossible.
    bool lineUsable = true;
    if (!input.separateHsDe) {
        r.hsip = r.deip;
        r.hspp = r.depp;
        r.hssp = r.start;
    } else {
        r.hsip = r.deip >= 128 ? 64 : r.deip / 2;
        r.hspp = sub32(r.line, r.hsip);
        r.hssp = sub32(r.start, r.hsip);
        // An HSYNC start beyond the first line moves into later lines, one more repetition per line.
        if (r.hssp > r.line) {
            if (r.line > 0) {
                const int32_t linesMoved = (r.hssp - 1) / r.line;
                r.hssp -= linesMoved * r.line;
                r.hspr = add32(r.hspr, linesMoved);
            } else {
                lineUsable = false;
            }
        }
    }
    // A zero line count cannot give a timing either.
    r.ok = lines != 0 && lineUsable && r.total > 0 && r.hsip > 0 && r.deip > 0;
    return r;
}

void applyGenerator(const GeneratorInput& input, const GeneratorResult& r, sTQXSettingInfo2& info) {
    info.VSSP = input.vBlank;
    info.VSPP = r.total;
    info.HSSP = r.hssp;
    info.HSIP = r.hsip;
    info.HSPP = r.hspp;
    info.HSPR = r.hspr;
    info.DESP = r.start;
    info.DEPP = r.depp;
    info.DEPR = input.height;
    info.DEIP = r.deip;
    info.FrmWidth = add32(info.HSIP, info.HSPP);
    info.FrmHeight = add32(info.VSPP, info.VSSP);
}

} // namespace tqx::editors::mipi
