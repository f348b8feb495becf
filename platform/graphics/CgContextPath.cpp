// The current path and clipping of CgContext.

#include "platform/graphics/CgContext.h"

#include "platform/graphics/GraphicsLog.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace qz {

// Builds the current path, answers questions about it and turns it, or a mask image, into a clip.
// Points go through the transform in force when they are added and are kept in device space, so a
// later transform change does not move them. Queries and stroking take the path back to user space
// through copyPath, because pen widths are measured there. The clip calls intersect with the clip
// already in m_state, and clip and eoClip use up the path.
void CgContext::beginPath()
{
    m_path.clear();
}

void CgContext::moveToPoint(double x, double y)
{
    m_path.moveToPoint(QPointF(x, y), m_state.ctm);
}

void CgContext::addLineToPoint(double x, double y)
{
    m_path.addLineToPoint(QPointF(x, y), m_state.ctm);
}

void CgContext::addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y)
{
    m_path.addCurveToPoint(QPointF(cp1x, cp1y), QPointF(cp2x, cp2y), QPointF(x, y), m_state.ctm);
}

void CgContext::addQuadCurveToPoint(double cpx, double cpy, double x, double y)
{
    m_path.addQuadCurveToPoint(QPointF(cpx, cpy), QPointF(x, y), m_state.ctm);
}

void CgContext::addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise)
{
    m_path.addArc(QPointF(x, y), radius, startAngle, endAngle, clockwise, m_state.ctm);
}

void CgContext::addArcToPoint(double x1, double y1, double x2, double y2, double radius)
{
    m_path.addArcToPoint(QPointF(x1, y1), QPointF(x2, y2), radius, m_state.ctm);
}

void CgContext::addRect(const QRectF &rect)
{
    m_path.addRect(rect, m_state.ctm);
}

void CgContext::addRects(const QList<QRectF> &rects)
{
    m_path.addRects(rects, m_state.ctm);
}

void CgContext::addLines(const QList<QPointF> &points)
{
    m_path.addLines(points, m_state.ctm);
}

void CgContext::addEllipseInRect(const QRectF &rect)
{
    m_path.addEllipseInRect(rect, m_state.ctm);
}

void CgContext::addRoundedRect(const QRectF &rect, double cornerWidth, double cornerHeight)
{
    m_path.addRoundedRect(rect, cornerWidth, cornerHeight, m_state.ctm);
}

void CgContext::addPath(const CgPath &userPath)
{
    m_path.addPath(userPath, m_state.ctm);
}

void CgContext::closePath()
{
    m_path.closeSubpath();
}

// Without a current point the result is (0, 0), which a caller cannot tell from a real point at
// the origin.
QPointF CgContext::getPathCurrentPoint() const
{
    if (!m_path.hasCurrentPoint())
        return QPointF();
    return convertPointToUserSpace(m_path.currentPoint());
}

QRectF CgContext::getPathBoundingBox() const
{
    if (m_path.isEmpty())
        return QRectF();
    // The path itself is mapped back before it is measured. Mapping its device box instead would
    // give too large a box under a rotation.
    return copyPath().boundingBox();
}

bool CgContext::pathContainsPoint(const QPointF &userPoint, CgPathDrawingMode mode) const
{
    const QPointF device = convertPointToDeviceSpace(userPoint);
    if (mode == CgPathDrawingMode::Stroke) {
        // The stroke is tested in user space, where the line width applies, and so against
        // userPoint. The fill test below uses the stored device path and the device point. The
        // pen's colour has no effect on the outline.
        QPainterPathStroker stroker(currentPen(Qt::black));
        return stroker.createStroke(copyPath().painterPath()).contains(userPoint);
    }
    const bool evenOdd = mode == CgPathDrawingMode::EOFill || mode == CgPathDrawingMode::EOFillStroke;
    return m_path.containsPoint(device, evenOdd);
}

// A singular transform cannot be undone and gives an empty path, so callers must be ready for one
// even when the current path has content.
CgPath CgContext::copyPath() const
{
    bool invertible = false;
    const QTransform inverse = m_state.ctm.inverted(&invertible);
    if (!invertible)
        return CgPath();
    return m_path.transformed(inverse);
}

void CgContext::replacePathWithStrokedPath()
{
    if (m_path.isEmpty())
        return;
    const CgPath user = copyPath();
    QPainterPathStroker stroker(currentPen(Qt::black));
    // A line without width gets a tiny one, so its outline hugs the line.
    if (m_state.lineWidth <= 0.0)
        stroker.setWidth(0.0001);
    QPainterPath outline = stroker.createStroke(user.painterPath());
    // The outline was made in user space and has to return to device space, where m_path is kept.
    // Filling or clipping can then use it like any other path.
    m_path = CgPath(m_state.ctm.map(outline));
}

// ---- clipping ----

void CgContext::clipDevicePath(const QPainterPath &devicePath, Qt::FillRule rule)
{
    QPainterPath pixels = deviceToPixel().map(devicePath);
    pixels.setFillRule(rule);
    m_state.clip.intersectPath(pixels, m_state.shouldAntialias);
}

void CgContext::clip()
{
    clipDevicePath(m_path.painterPath(), Qt::WindingFill);
    m_path.clear();
}

void CgContext::eoClip()
{
    clipDevicePath(m_path.painterPath(), Qt::OddEvenFill);
    m_path.clear();
}

void CgContext::clipToRect(const QRectF &rect)
{
    CgPath p;
    p.addRect(rect, m_state.ctm);
    clipDevicePath(p.painterPath(), Qt::WindingFill);
}

// All rectangles go into one path, so the clip becomes their union. Calling clipToRect for each
// would leave only the area they share.
void CgContext::clipToRects(const QList<QRectF> &rects)
{
    CgPath p;
    p.addRects(rects, m_state.ctm);
    clipDevicePath(p.painterPath(), Qt::WindingFill);
}

namespace {
// The coverage an image gives as a clipping mask: alpha when it has an alpha channel, grey else.
QImage maskCoverageOf(const QImage &mask)
{
    if (mask.format() == QImage::Format_Alpha8)
        return mask;
    if (mask.hasAlphaChannel())
        return mask.convertToFormat(QImage::Format_Alpha8);
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    QImage out(grey.size(), QImage::Format_Alpha8);
    // Grey values are taken over as alpha: white 255 lets everything through and black 0 nothing.
    // Rows are copied one by one because each image may pad its lines differently.
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), out.scanLine(y));
    return out;
}
} // namespace

void CgContext::clipToMask(const QRectF &rect, const QImage &mask)
{
    const QRectF r = rect.normalized();
    if (mask.isNull() || r.isEmpty()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: clipToMask with an empty mask; nothing stays paintable.");
        // An empty path intersects the clip down to nothing, so a missing mask hides later drawing
        // instead of leaving it unclipped.
        clipDevicePath(QPainterPath(), Qt::WindingFill);
        return;
    }
    const QImage coverage = maskCoverageOf(mask);
    // The vertical scale is negative because image rows run downwards and user space upwards; the
    // image's top row lands on the rectangle's upper edge.
    const QTransform imageToPixel =
        QTransform(r.width() / coverage.width(), 0, 0, -r.height() / coverage.height(), r.x(), r.y() + r.height())
        * userToPixel();
    const QRect area = imageToPixel.mapRect(QRectF(coverage.rect())).toAlignedRect().intersected(m_bitmap.rect());
    // A mask wholly off the bitmap still gets one pixel, and its zero coverage is passed on, since
    // an image of size zero would be null.
    QImage placed(area.size().expandedTo(QSize(1, 1)), QImage::Format_Alpha8);
    // Under a rotation the image does not fill its bounding box; the corners left over must be
    // zero to stay blocked.
    placed.fill(0);
    if (!area.isEmpty()) {
        QPainter p(&placed);
        p.setRenderHint(QPainter::SmoothPixmapTransform,
                        m_state.interpolationQuality != CgInterpolationQuality::None);
        p.setRenderHint(QPainter::Antialiasing, m_state.shouldAntialias);
        p.setTransform(imageToPixel * QTransform::fromTranslate(-area.x(), -area.y()));
        p.drawImage(QPointF(0, 0), coverage);
    }
    m_state.clip.intersectMask(placed, QRect(area.topLeft(), placed.size()));
}

QRectF CgContext::getClipBoundingBox() const
{
    const QRectF pixels = m_state.clip.bounds().intersected(QRectF(m_bitmap.rect()));
    if (pixels.isEmpty())
        return QRectF();
    bool invertible = false;
    const QTransform inverse = userToPixel().inverted(&invertible);
    // The box is in user space, and under a rotation it encloses more than the clip itself. A
    // singular transform gives an empty one.
    return invertible ? inverse.mapRect(pixels) : QRectF();
}

} // namespace qz
