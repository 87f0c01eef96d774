// The DSI timing EasyDsiTimer computes: from resolution, frame rate, lane count, pixel format and
// blanking to a lane rate of the clock table and the ten timing values of the board's byte clock.
//
// The board's DSI timing runs on the byte clock of one lane (SysClock = MIPIDataRate / 8); each clock
// moves one byte on every lane, so an active line of W pixels lasts W x bytes-per-pixel / lanes clocks.
#pragma once

#include <TQX09USB30/TQXSettingInfo.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace tqx::editors::easydsi {

struct DsiRequest {
    int32_t width = 1920;    // active pixels per line
    int32_t height = 1080;   // active lines
    double frameRate = 60.0; // frames per second
    int lanes = 4;           // 1 to 4
    bool rgb888 = true;      // else YCbCr422
    int32_t hBlank = 280;    // least horizontal blanking, pixels
    int32_t vBlank = 45;     // least vertical blanking, lines
};

struct DsiTiming {
    bool ok = false;
    QString error;           // why no timing fits, when not ok
    double laneRate = 0.0;   // MIPIDataRate, Mbps (an entry of the rate table)
    double byteClock = 0.0;  // SysClock, MHz
    int32_t lineClocks = 0;  // clocks per line
    int32_t frameClocks = 0; // clocks per frame
    int32_t vssp = 0, vspp = 0, hssp = 0, hspp = 0, hspr = 0, hsip = 0;
    int32_t desp = 0, depp = 0, deip = 0, depr = 0;
};

// Bytes one pixel takes on the link: 3 for RGB888, 2 for YCbCr422.
int bytesPerPixel(bool rgb888);

// The request checked for sense; an empty text when it is usable.
QString checkRequest(const DsiRequest& request);

// The slowest rate of rates (Mbps per lane) whose byte clock fits the request, and the timing at it.
DsiTiming computeDsiTiming(const DsiRequest& request, std::vector<double> rates);

// Writes the timing and the link settings into the record (other fields stay as they are).
void applyDsiTiming(const DsiRequest& request, const DsiTiming& timing, sTQXSettingInfo2& info);

// A request that reproduces the record's timing as far as it can be read back (for the dialog's
// initial values); sensible defaults where the record holds nothing usable.
DsiRequest requestFromRecord(const sTQXSettingInfo2& info);

} // namespace tqx::editors::easydsi
