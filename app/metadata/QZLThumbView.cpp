/*
 * Paints one image fitted into the view and turns left-button events into fractions of that image
 * for a delegate. The geometry is worked out with y counting up; painting flips the result into
 * the widget's downward y, and mouse tracking flips the event's position the other way. The two
 * use different fits: the painted rectangle is inset by a pixel, the tracked one is not.
 */
#include "app/metadata/QZLThumbView.h"

#include "app/metadata/AppMetadataLog.h"
#include "app/metadata/LoadingNotice.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qz {

// An override replaces this forwarding, so mouseDown() is then called only if the override does
// it.
void QZLThumbViewDelegate::mouseDownXPos(QMouseEvent *event, float xPos, float yPos)
{
    Q_UNUSED(xPos)
    Q_UNUSED(yPos)
    mouseDown(event);
}

void QZLThumbViewDelegate::mouseUpXPos(QMouseEvent *event, float xPos, float yPos)
{
    Q_UNUSED(xPos)
    Q_UNUSED(yPos)
    mouseUp(event);
}

QZLThumbView::QZLThumbView(QWidget *parent)
    : PictureView(parent)
{
    // The view paints every pixel of its bounds itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QZLThumbView::setBackgroundClear(bool clear)
{
    m_backgroundClear = clear;
    update();
}

QSizeF QZLThumbView::imageSize() const
{
    return image().isNull() ? QSizeF() : image().deviceIndependentSize();
}

QRectF QZLThumbView::fitImageYUp(const QSizeF &imageSize, const QRectF &bounds)
{
    const double w = imageSize.width(), h = imageSize.height();
    const double W = bounds.width(), H = bounds.height();
    if (w <= 0 || h <= 0)
        return {};
    QRectF r;
    if (W > w && H > h) {
        r = QRectF(bounds.x() + (W - w) / 2, bounds.y() + (H - h) / 2, w, h);
    } else if (W / H > w / h) {
        // Relatively wider bounds: full height.
        const float scaled = float(w) * float(H) / float(h);
        r = QRectF(bounds.x() + (W - double(scaled)) / 2, bounds.y(), double(scaled), H);
    } else {
        // Relatively taller bounds, or the same shape: full width. An image of 200x100 in bounds
        // of 100x100 at the origin gives scaled = 50 and r = (0, 25, 100, 50), which the inset
        // below makes (1, 26, 98, 48).
        const float scaled = float(h) * float(W) / float(w);
        r = QRectF(bounds.x(), bounds.y() + (H - double(scaled)) / 2, W, double(scaled));
    }
    // QRectF's top() is the smaller y, which is the lower edge here. A side at most 2 long after
    // rounding is used up by the inset, and paintEvent() then draws no image.
    const double left = std::floor(r.left()), bottom = std::floor(r.top());
    const double right = std::ceil(r.right()), top = std::ceil(r.bottom());
    return QRectF(left + 1, bottom + 1, right - left - 2, top - bottom - 2);
}

QRectF QZLThumbView::boundsRectToFitImage() const
{
    return fitImageYUp(imageSize(), bounds());
}

QRectF QZLThumbView::imageRectForFrame(const QRectF &frame) const
{
    const QSizeF size = imageSize();
    double width = size.width(), height = size.height();
    if (size.isEmpty())
        return QRectF(std::floor(frame.x() + frame.width() / 2), std::floor(frame.y() + frame.height() / 2), 0, 0);
    if (width > frame.width() || height > frame.height()) {
        const float scaleW = float(frame.width() / width);
        const float scaleH = float(frame.height() / height);
        // The smaller factor makes both sides fit. Rounding up keeps a very thin image at least 1
        // wide, so that trackMouse() has a side to divide by.
        const double scale = scaleW < scaleH ? scaleW : scaleH;
        width = std::ceil(size.width() * scale);
        height = std::ceil(size.height() * scale);
    }
    return QRectF(std::floor(frame.x() + (frame.width() - width) / 2),
                  std::floor(frame.y() + (frame.height() - height) / 2), width, height);
}

void QZLThumbView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!painter.isActive()) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("QZLThumbView: no drawing context to draw into");
        return;
    }
    if (m_backgroundClear) {
        // Filling with a transparent colour in SourceOver mode would leave the old pixels as they
        // are. The mode is put back because the image would otherwise erase as well.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillRect(rect(), Qt::black);
    }
    const QRectF fit = image().isNull() ? QRectF() : boundsRectToFitImage();
    if (!fit.isEmpty()) {
        // Flip the bottom-left rectangle into the widget's top-left coordinates.
        const QRectF target(fit.x(), height() - fit.y() - fit.height(), fit.width(), fit.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, image());
    }
    if (m_loading)
        paintLoadingNotice(painter, rect());
}

void QZLThumbView::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    update();
}

void QZLThumbView::trackMouse(QMouseEvent *event, bool up)
{
    if (!m_delegate)
        return;
    const QRectF r = imageRectForFrame(bounds());
    const QPointF at = event->position();
    // In a view 100 high, widget y 75 gives y = 25; with the image at (0, 25, 100, 50) yPos is 0.
    // Fractions are not clamped: beside the image they fall below 0 or above 1.
    const double y = height() - at.y();
    const float xPos = r.width() > 0 ? float((at.x() - r.x()) / r.width()) : 0.0f;
    const float yPos = r.height() > 0 ? float((y - r.y()) / r.height()) : 0.0f;
    if (up)
        m_delegate->mouseUpXPos(event, xPos, yPos);
    else
        m_delegate->mouseDownXPos(event, xPos, yPos);
}

void QZLThumbView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        trackMouse(event, false);
}

void QZLThumbView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no button() of its own, so the held buttons are tested. A drag reaches
    // the delegate as repeated mouse-down calls.
    if (event->buttons() & Qt::LeftButton)
        trackMouse(event, false);
}

void QZLThumbView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        trackMouse(event, true);
}

} // namespace qz
