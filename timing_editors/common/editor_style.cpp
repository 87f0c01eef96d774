// The editors' widget style: the focus and the default button marked plainly.
#include "tqx/editors/editor_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace tqx::editors {

namespace {
// How far the focus mark sits inside a button's edge.
constexpr int kFocusInset = 4;
} // namespace

EditorStyle::EditorStyle(const QString& baseStyle)
    : QProxyStyle(baseStyle.isEmpty() ? QApplication::style()->name() : baseStyle) {}

void EditorStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || button == nullptr || (button->features & QStyleOptionButton::Flat) != 0 ||
        (option->state & State_Enabled) == 0) {
        return;
    }
    const QColor highlight = option->palette.color(QPalette::Active, QPalette::Highlight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    // The button Enter presses: a strong frame in the highlight colour.
    if ((button->features & QStyleOptionButton::DefaultButton) != 0) {
        painter->setPen(QPen(highlight, 2.0));
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1.0, 1.0, -1.0, -1.0), 2.0, 2.0);
    }
    // The keyboard focus: a dotted ring inside the edge, as desktops mark a focused button.
    if ((option->state & State_HasFocus) != 0) {
        painter->setPen(QPen(highlight, 1.0, Qt::DotLine));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawRect(
            option->rect.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
    painter->restore();
}

void EditorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    // Other controls (check boxes, the tabs) show the keyboard focus with a plain frame in the highlight
    // colour instead of the faint one of some styles.
    if (element == PE_FrameFocusRect && (option->state & State_KeyboardFocusChange) != 0) {
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), 1.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void installEditorStyle(QApplication& app) {
    app.setStyle(new EditorStyle);
}

} // namespace tqx::editors
