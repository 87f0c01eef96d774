// The read-only "Output information" boxes of a page ("Frame Width", "Frame Height", "FPS") and what
// they show.
#pragma once

#include "tqx/editors/field_binding.h"

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;

namespace tqx::editors {

class FormGroup;

struct OutputBoxes {
    QLineEdit* width = nullptr;
    QLineEdit* height = nullptr;
    QLineEdit* fps = nullptr;
    // The line under the boxes that warns when the board's clock misses the timing's (hidden otherwise).
    QLabel* clockWarning = nullptr;
    // Shows the numbers without change notifications.
    void show(int32_t frameWidth, int32_t frameHeight, double fps) const;
    // The clock the board makes: the "FPS" box's tooltip and the warning line (empty: hidden).
    void showClock(const QString& tooltip, const QString& warning) const;
};

// Identifiers of the three boxes on a page.
struct OutputIds {
    int width;
    int height;
    int fps;
};

// Adds the three boxes as rows of group (units "PCLK", heightUnit, "fps") and the clock warning line, and
// binds the frame boxes to FrmWidth and FrmHeight.
OutputBoxes addOutputRows(FormGroup& group, BindingSet& bindings, const OutputIds& ids,
                          const QString& heightUnit);

} // namespace tqx::editors
