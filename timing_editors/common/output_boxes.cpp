// The read-only output boxes of a page.
#include "tqx/editors/output_boxes.h"

#include "tqx/editors/page_form.h"
#include "tqx/editors/text_form.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace tqx::editors {

void OutputBoxes::show(int32_t frameWidth, int32_t frameHeight, double rate) const {
    const QSignalBlocker blockWidth(width);
    const QSignalBlocker blockHeight(height);
    width->setText(formatDecimal(frameWidth));
    height->setText(formatDecimal(frameHeight));
    fps->setText(formatReal("%.3f", rate));
}

OutputBoxes addOutputRows(FormGroup& group, BindingSet& bindings, const OutputIds& ids,
                          const QString& heightUnit) {
    OutputBoxes boxes;
    boxes.width = group.Edit(ids.width, QStringLiteral("Frame Width"), QStringLiteral("PCLK"), true);
    boxes.height = group.Edit(ids.height, QStringLiteral("Frame Height"), heightUnit, true);
    boxes.fps = group.Edit(ids.fps, QStringLiteral("FPS"), QStringLiteral("fps"), true);
    bindings.decimal(boxes.width, &sTQXSettingInfo2::FrmWidth);
    bindings.decimal(boxes.height, &sTQXSettingInfo2::FrmHeight);
    return boxes;
}

} // namespace tqx::editors
