// The clock tables of the timing file as the editors' selection lists show them.
#include "tqx/editors/clock_list.h"

#include "tqx/editors/editor_context.h"
#include "tqx/editors/text_form.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QComboBox>
#include <QSignalBlocker>

namespace tqx::editors {

// Calls EnumPclkFreq with index 0, 1, 2, … and stops at the first nonzero return or after
// kMaxClockEntries calls. Each vector position therefore matches the library's entry index. A file
// whose first call fails gives an empty vector.
std::vector<double> readPclkTable(const QString& file, ePCLKRegisterType type) {
    // The converted path stays in a local so that constData points at the same bytes for every
    // call in the loop.
    const QByteArray path = nativePath(file);
    std::vector<double> values;
    for (int i = 0; i < kMaxClockEntries; ++i) {
        double freq = 0.0;
        if (CTQXSettingHelper::EnumPclkFreq(path.constData(), i, &freq, type) != 0) {
            break;
        }
        values.push_back(freq);
    }
    return values;
}

// The same loop as readPclkTable, over the transmit-clock table.
std::vector<double> readTxTable(const QString& file) {
    const QByteArray path = nativePath(file);
    std::vector<double> values;
    for (int i = 0; i < kMaxClockEntries; ++i) {
        double freq = 0.0;
        if (CTQXSettingHelper::EnumTxClockFreq(path.constData(), i, &freq) != 0) {
            break;
        }
        values.push_back(freq);
    }
    return values;
}

// The number passed to formatReal is value times factor. For example, 0.5 with factor 1000 is
// formatted as 500.
QStringList clockTexts(const std::vector<double>& values, const char* format, double factor) {
    QStringList texts;
    for (const double value : values) {
        texts << formatReal(format, value * factor);
    }
    return texts;
}

void refillList(QComboBox* list, const QStringList& texts) {
    // The blocker keeps clear, addItems and the reset from emitting index-change signals to the
    // page's handlers.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(texts);
    // Index -1 leaves no item selected, so an empty selection is the starting state after every
    // refill.
    list->setCurrentIndex(-1);
}

} // namespace tqx::editors
