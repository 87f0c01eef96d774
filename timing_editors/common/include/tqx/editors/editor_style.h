// The editors' widget style: the desktop's style with the keyboard focus and the default button marked
// so that they are seen at a glance (which control takes the keys, which button Enter presses).
#pragma once

#include <QProxyStyle>

class QApplication;

namespace tqx::editors {

class EditorStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps the style of that name (the application's current style when empty).
    explicit EditorStyle(const QString& baseStyle = {});

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts the editors' style on the application (every editor program calls it before its first window).
void installEditorStyle(QApplication& app);

} // namespace tqx::editors
