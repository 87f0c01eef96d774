// The suite's icon, drawn in code: a waveform of sync pulses on a dark tile.
#include "tqx/qt/suite_icon.h"

#include <algorithm>

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tqx::qt {

QIcon suiteIcon() {
    QIcon icon;
    // Each size gets its own pixmap in the same QIcon, so Qt can pick the closest size when it
    // draws the icon.
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x20, 0x3a, 0x5c));
        painter.setPen(Qt::NoPen);
        // The corner radius scales with the size: 2 pixels at 16, 6 at 48.
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
        QPainterPath wave;
        // The wave is laid out on a 16-unit grid and scaled by s, e.g. s = 3 at 48 pixels, so 11 *
        // s lands on pixel 33.
        const double s = size / 16.0;
        wave.moveTo(2 * s, 11 * s);
        wave.lineTo(4 * s, 11 * s);
        wave.lineTo(4 * s, 5 * s);
        wave.lineTo(7 * s, 5 * s);
        wave.lineTo(7 * s, 11 * s);
        wave.lineTo(9 * s, 11 * s);
        wave.lineTo(9 * s, 5 * s);
        wave.lineTo(12 * s, 5 * s);
        wave.lineTo(12 * s, 11 * s);
        wave.lineTo(14 * s, 11 * s);
        painter.setBrush(Qt::NoBrush);
        // The pen is 1.2 grid units wide but never thinner than one pixel: 1.2 at 16 pixels, 3.6
        // at 48.
        painter.setPen(QPen(QColor(0x7f, 0xe0, 0x9a), std::max(1.0, 1.2 * s)));
        painter.drawPath(wave);
        // Painting ends before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tqx::qt
