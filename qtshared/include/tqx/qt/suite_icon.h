// The icon of the suite's programs and dialogs.
#pragma once

#include <QIcon>

namespace tqx::qt {

// A waveform of sync pulses on a dark tile, drawn in code at 16, 32 and 48 pixels.
QIcon suiteIcon();

} // namespace tqx::qt
