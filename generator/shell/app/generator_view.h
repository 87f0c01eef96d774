// CTQXGeneratorView: the scrolling picture area of the main window. It draws the document's frame at its
// zoom straight from the display buffer, scrolls and zooms like an image viewer, plays the file in the
// window, and reports the picture point under the mouse to the Color Bar dialog.
#pragma once

#include "generator_doc.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

class CTQXGeneratorView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CTQXGeneratorView(tqx::shell::CTQXGeneratorDoc& doc, QWidget* parent = nullptr);

    // The document changed (frame, picture or zoom): new scroll ranges and a repaint.
    void documentUpdated();
    // The picture's size at the zoom, each side truncated; empty without a picture.
    QSize destinationSize() const;

    // Zoom one step up or down, keeping the picture point under anchor (viewport coordinates) in place.
    bool zoomStep(bool up, QPoint anchor);
    bool zoomStep(bool up) { return zoomStep(up, viewport()->rect().center()); }

    // View play: the file's frames one after the other at the options' ViewPlaySpeed (milliseconds a
    // frame); after the last frame the view shows frame 0 and stops.
    bool isPlaying() const { return playTimer_.isActive(); }
    void startPlay();
    void stopPlay();
    // One tick of view play (the timer calls it).
    void playTick();

    // The Color Bar dialog: while it is visible, the picture point under the mouse is reported.
    void setColorBarWindow(QWidget* window) { colorBar_ = window; }

    QSize sizeHint() const override;

signals:
    // View play started (true) or stopped (false).
    void playStateChanged(bool playing);
    // The mouse is over picture point `point` of a picture of `size` pixels, and the Color Bar shows.
    void pictureMouseMoved(QPoint point, QSize size);
    // The status text changed while drawing or playing: the status bar wants a refresh.
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateScrollRanges();
    QPoint scrollPosition() const;
    // The picture's top-left corner in viewport coordinates.
    QPoint pictureOrigin() const;

    tqx::shell::CTQXGeneratorDoc& doc_;
    QTimer playTimer_;
    QPointer<QWidget> colorBar_;
    QPoint dragStart_;
    QPoint dragScrollStart_;
    bool dragging_ = false;
};
