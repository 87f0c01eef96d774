// The read-only output boxes of a page.
#include "tqx/editors/output_boxes.h"

#include "tqx/editors/page_form.h"
#include "tqx/editors/text_form.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

namespace tqx::editors {

// Only the two frame boxes are blocked, since they are the ones bound to FrmWidth and FrmHeight.
// The rate is shown with three decimals: 59.94 shows as "59.940".
void OutputBoxes::show(int32_t frameWidth, int32_t frameHeight, double rate) const {
    const QSignalBlocker blockWidth(width);
    const QSignalBlocker blockHeight(height);
    width->setText(formatDecimal(frameWidth));
    height->setText(formatDecimal(frameHeight));
    fps->setText(formatReal("%.3f", rate));
}

// The tooltip goes on "FPS" even when there is no warning line. OutputBoxes built by hand may
// leave clockWarning null, and then nothing more is done.
void OutputBoxes::showClock(const QString& tooltip, const QString& warning) const {
    fps->setToolTip(tooltip);
    if (clockWarning == nullptr) {
        return;
    }
    clockWarning->setText(warning);
    clockWarning->setToolTip(tooltip);
    // An empty warning hides the line again, so a clock that meets the request leaves no stale
    // text behind.
    clockWarning->setVisible(!warning.isEmpty());
}

OutputBoxes addOutputRows(FormGroup& group, BindingSet& bindings, const OutputIds& ids,
                          const QString& heightUnit) {
    OutputBoxes boxes;
    // The last argument makes the three boxes read-only, so they only show values and never take
    // typed input.
    boxes.width = group.Edit(ids.width, QStringLiteral("Frame Width"), QStringLiteral("PCLK"), true);
    boxes.height = group.Edit(ids.height, QStringLiteral("Frame Height"), heightUnit, true);
    boxes.fps = group.Edit(ids.fps, QStringLiteral("FPS"), QStringLiteral("fps"), true);
    boxes.clockWarning = group.Note();
    boxes.clockWarning->setObjectName(QStringLiteral("clockWarning"));
    // Warning text in a strong red that reads on light and dark window colours alike.
    QPalette palette = boxes.clockWarning->palette();
    palette.setColor(QPalette::WindowText, QColor(0xd0, 0x20, 0x20));
    boxes.clockWarning->setPalette(palette);
    // Only width and height are bound to the record; "FPS" is shown but never stored.
    bindings.decimal(boxes.width, &sTQXSettingInfo2::FrmWidth);
    bindings.decimal(boxes.height, &sTQXSettingInfo2::FrmHeight);
    return boxes;
}

} // namespace tqx::editors
