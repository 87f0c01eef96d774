// The read-only "Output information" boxes of a page ("Frame Width", "Frame Height", "FPS") and what
// they show.
#pragma once

#include "tqx/editors/field_binding.h"

#include <QString>

#include <cstdint>

class QLineEdit;

namespace tqx::editors {

class FormGroup;

struct OutputBoxes {
    QLineEdit* width = nullptr;
    QLineEdit* height = nullptr;
    QLineEdit* fps = nullptr;
    // Shows the numbers without change notifications.
    void show(int32_t frameWidth, int32_t frameHeight, double fps) const;
};

// Identifiers of the three boxes on a page.
struct OutputIds {
    int width;
    int height;
    int fps;
};

// Adds the three boxes as rows of group (units "PCLK", heightUnit, "fps") and binds the frame boxes to
// FrmWidth and FrmHeight.
OutputBoxes addOutputRows(FormGroup& group, BindingSet& bindings, const OutputIds& ids,
                          const QString& heightUnit);

} // namespace tqx::editors
