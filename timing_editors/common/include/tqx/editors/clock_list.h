// The clock tables of the timing file as the editors' selection lists show them.
#pragma once

#include <TQX09USB30/TQXSettingInfo.h>

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;

namespace tqx::editors {

// The lists hold at most this many entries (indexes 0 to 98).
inline constexpr int kMaxClockEntries = 99;

// Entries of the pixel-clock table of that type, up to the first missing or zero entry.
std::vector<double> readPclkTable(const QString& file, ePCLKRegisterType type);
// Entries of the transmit-clock table, likewise.
std::vector<double> readTxTable(const QString& file);

// The texts of values, each multiplied by factor and formatted with format.
QStringList clockTexts(const std::vector<double>& values, const char* format, double factor = 1.0);

// Replaces the items of list with texts and leaves it without a selection (no change notification).
void refillList(QComboBox* list, const QStringList& texts);

} // namespace tqx::editors
