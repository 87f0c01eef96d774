// CTQXGeneratorView: drawing, scrolling, zoom, view play and the mouse position for the Color Bar.
#include "generator_view.h"

#include "system_strings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The background around and without a picture: mid grey.
const QColor kBackground(128, 128, 128);

} // namespace

CTQXGeneratorView::CTQXGeneratorView(tqx::shell::CTQXGeneratorDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc) {
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(160, 120);
    connect(&playTimer_, &QTimer::timeout, this, &CTQXGeneratorView::playTick);
    updateScrollRanges();
}

QSize CTQXGeneratorView::sizeHint() const {
    return {800, 600};
}

QSize CTQXGeneratorView::destinationSize() const {
    const CTQXGeneratorViewBulkData* picture = doc_.GetViewFrame();
    if (!picture)
        return {};
    const double zoom = doc_.GetZoom();
    return {static_cast<int>(zoom * picture->GetPictureWidth()),
            static_cast<int>(zoom * picture->GetPictureHeight())};
}

QPoint CTQXGeneratorView::scrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint CTQXGeneratorView::pictureOrigin() const {
    // A picture smaller than the window is centred in it; a larger one starts at its scrolled corner.
    const QSize picture = destinationSize();
    const QSize area = viewport()->size();
    const QPoint centring(std::max(0, (area.width() - picture.width()) / 2),
                          std::max(0, (area.height() - picture.height()) / 2));
    return centring - scrollPosition();
}

void CTQXGeneratorView::updateScrollRanges() {
    // Own ranges on 32-bit scroll bars rather than a widget of the picture's size: a widget is limited
    // to 16777215 pixels a side, and a picture of 40000 lines at zoom 4 already needs 160000.
    const QSize picture = destinationSize();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, picture.width() - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, picture.height() - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(std::max(1, area.width() / 20));
    verticalScrollBar()->setSingleStep(std::max(1, area.height() / 20));
}

void CTQXGeneratorView::documentUpdated() {
    updateScrollRanges();
    viewport()->update();
}

void CTQXGeneratorView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void CTQXGeneratorView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kBackground);
    CTQXGeneratorViewBulkData* picture = doc_.GetViewFrame();
    // After a failed analysis the old picture stays but no frame list: only the background shows.
    if (!picture || !doc_.GetFrameList())
        return;

    const double zoom = doc_.GetZoom();
    const QPoint origin = pictureOrigin();
    bool failed = false;
    // Drawn under the picture's lock: the playback engine may rebuild it from its fill thread.
    picture->WithPicture([&](const sBitmapInfoHeader& header, const unsigned char* buffer, int bufferSize) {
        const int width = header.biWidth;
        const int height = header.biHeight;
        if (width <= 0 || height <= 0)
            return;
        if (!buffer || static_cast<int64_t>(width) * height * 4 > bufferSize) {
            failed = true;
            return;
        }
        // The display buffer itself, row 0 first: the picture's first row is drawn at the top.
        const QImage image(buffer, width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
        const QRect target(origin.x(), origin.y(), static_cast<int>(zoom * width),
                           static_cast<int>(zoom * height));
        const QRect visible = target.intersected(event->rect());
        if (visible.isEmpty())
            return;
        const QRectF source((visible.x() - target.x()) / zoom, (visible.y() - target.y()) / zoom,
                            visible.width() / zoom, visible.height() / zoom);
        painter.drawImage(QRectF(visible), image, source);
    });
    if (failed) {
        doc_.SetStatusText(std::string(tqx::generator::systemString(tqx::generator::kStrDrawingFailure)));
        emit statusChanged();
    }
}

bool CTQXGeneratorView::zoomStep(bool up, QPoint anchor) {
    const double before = doc_.GetZoom();
    const QPointF picturePoint = QPointF(anchor - pictureOrigin()) / before;
    if (!(up ? doc_.ZoomUp() : doc_.ZoomDown()))
        return false;
    // The document's redraw has set the new ranges; keep the anchored point under the mouse.
    updateScrollRanges();
    // Where the point would be with the scroll bars at 0, less where it should be.
    const QPointF drift =
        QPointF(pictureOrigin() + scrollPosition()) + picturePoint * doc_.GetZoom() - QPointF(anchor);
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(drift.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(drift.y())));
    viewport()->update();
    return true;
}

void CTQXGeneratorView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const int delta = event->angleDelta().y();
        if (delta != 0)
            zoomStep(delta > 0, event->position().toPoint());
        event->accept();
        return;
    }
    if (event->modifiers().testFlag(Qt::ShiftModifier) && event->angleDelta().x() == 0) {
        // Shift turns the wheel sideways, as in other viewers.
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() - event->angleDelta().y() * bar->singleStep() * 3 / 120);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CTQXGeneratorView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        return;
    case Qt::Key_End:
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomStep(true);
        return;
    case Qt::Key_Minus:
        zoomStep(false);
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CTQXGeneratorView::mousePressEvent(QMouseEvent* event) {
    // Dragging the picture with the left button pans it.
    if (event->button() == Qt::LeftButton && !destinationSize().isEmpty()) {
        dragging_ = true;
        dragStart_ = event->position().toPoint();
        dragScrollStart_ = scrollPosition();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CTQXGeneratorView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        viewport()->setCursor(Qt::ArrowCursor);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CTQXGeneratorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (dragging_) {
        const QPoint scroll = dragScrollStart_ - (position - dragStart_);
        horizontalScrollBar()->setValue(scroll.x());
        verticalScrollBar()->setValue(scroll.y());
    }
    const CTQXGeneratorViewBulkData* picture = doc_.GetViewFrame();
    if (doc_.GetViewState() == tqx::shell::kViewStatePicture && picture && colorBar_ &&
        colorBar_->isVisible()) {
        const double zoom = doc_.GetZoom();
        const QPoint offset = position - pictureOrigin();
        if (offset.x() < 0 || offset.y() < 0)
            return QAbstractScrollArea::mouseMoveEvent(event);
        const int x = static_cast<int>(offset.x() / zoom);
        const int y = static_cast<int>(offset.y() / zoom);
        const QSize size(picture->GetPictureWidth(), picture->GetPictureHeight());
        if (x >= 0 && y >= 0 && x < size.width() && y < size.height())
            emit pictureMouseMoved(QPoint(x, y), size);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CTQXGeneratorView::startPlay() {
    if (doc_.GetViewState() != tqx::shell::kViewStatePicture || isPlaying())
        return;
    // A speed of 0 or less would spin the timer: the fastest pace is one frame a millisecond.
    playTimer_.start(std::max(1, doc_.GetOptions()->GetViewPlaySpeed()));
    doc_.SetStatusText(tqx::generator::kStrPlay);
    emit statusChanged();
    emit playStateChanged(true);
}

void CTQXGeneratorView::stopPlay() {
    if (doc_.GetViewState() != tqx::shell::kViewStatePicture)
        return;
    playTimer_.stop();
    doc_.SetStatusText(std::string());
    emit statusChanged();
    emit playStateChanged(false);
}

void CTQXGeneratorView::playTick() {
    if (doc_.NextFrame())
        return;
    // After the last frame: frame 0, then stop. A file that can no longer be read (a failed analysis
    // while playing) stops the play as well, rather than leaving a timer that moves nothing.
    doc_.FirstFrame();
    stopPlay();
}
