/*
 * Keeps the paintable area as a list of paths plus at most one alpha mask, with a bounding box
 * that each intersection cuts down. A painter can take the paths through applyPaths() and the mask
 * through maskCoverage(), or coverage() multiplies both into one 8-bit image.
 */
#include "platform/graphics/CgClip.h"

#include <QPainter>

namespace qz {

namespace {
// Multiplies the coverage a (over region) by the mask m placed at maskRect; zero outside it.
void multiplyMask(QImage &a, const QRect &region, const QImage &m, const QRect &maskRect)
{
    for (int y = 0; y < a.height(); ++y) {
        uchar *row = a.scanLine(y);
        const int py = region.top() + y;
        const bool rowIn = py >= maskRect.top() && py <= maskRect.bottom();
        const uchar *mrow = rowIn ? m.constScanLine(py - maskRect.top()) : nullptr;
        for (int x = 0; x < a.width(); ++x) {
            const int px = region.left() + x;
            int v = 0;
            if (mrow && px >= maskRect.left() && px <= maskRect.right())
                v = mrow[px - maskRect.left()];
            // Adding 127 rounds to the nearest level: a mask value of 255 leaves the coverage as
            // it was, and 128 times 128 gives 64.
            row[x] = uchar((row[x] * v + 127) / 255);
        }
    }
}
} // namespace

CgClip::CgClip(const QRect &bitmapRect)
    : m_bounds(bitmapRect)
{
}

void CgClip::intersectPath(const QPainterPath &pixelPath, bool antialias)
{
    m_paths.append({pixelPath, antialias});
    m_bounds = m_bounds.intersected(pixelPath.boundingRect());
}

void CgClip::intersectMask(const QImage &coverage, const QRect &rect)
{
    QImage cov = coverage.format() == QImage::Format_Alpha8 ? coverage : coverage.convertToFormat(QImage::Format_Alpha8);
    if (m_mask) {
        const QRect both = rect.intersected(m_maskRect);
        QImage merged(both.size().expandedTo(QSize(0, 0)), QImage::Format_Alpha8);
        if (!both.isEmpty()) {
            // Cuts the new mask to the overlap, in its own coordinates, before multiplying in the
            // old one. The old image is not written to, because copies of this clip share it.
            merged = cov.copy(both.translated(-rect.topLeft()));
            multiplyMask(merged, both, *m_mask, m_maskRect);
        }
        // Without an overlap the image is empty but the pointer is set, so multiplyMask() gives
        // zero everywhere rather than no restriction.
        m_mask = std::make_shared<const QImage>(merged);
        m_maskRect = both;
    } else {
        m_mask = std::make_shared<const QImage>(cov);
        m_maskRect = rect;
    }
    m_bounds = m_bounds.intersected(QRectF(m_maskRect));
}

void CgClip::applyPaths(QPainter &painter, const QPoint &origin) const
{
    if (m_paths.isEmpty())
        return;
    const QTransform saved = painter.worldTransform();
    const bool savedAa = painter.testRenderHint(QPainter::Antialiasing);
    // The paths are in pixel space, so the painter's own transform is set aside meanwhile. With
    // origin (30, 10), pixel (30, 10) lands at (0, 0).
    painter.setWorldTransform(QTransform::fromTranslate(-origin.x(), -origin.y()));
    bool first = !painter.hasClipping();
    for (const ClipPath &c : m_paths) {
        painter.setRenderHint(QPainter::Antialiasing, c.antialias);
        painter.setClipPath(c.path, first ? Qt::ReplaceClip : Qt::IntersectClip);
        first = false;
    }
    painter.setRenderHint(QPainter::Antialiasing, savedAa);
    painter.setWorldTransform(saved);
}

QImage CgClip::coverage(const QRect &region) const
{
    QImage a(region.size(), QImage::Format_Alpha8);
    if (a.isNull())
        return a;
    if (m_paths.isEmpty()) {
        a.fill(255);
    } else {
        // Starting from zero, the white fill reaches only what the clip paths let through, with
        // partial values on antialiased edges.
        a.fill(0);
        QPainter p(&a);
        applyPaths(p, region.topLeft());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(a.rect(), QColor(255, 255, 255, 255));
    }
    if (m_mask)
        multiplyMask(a, region, *m_mask, m_maskRect);
    return a;
}

QImage CgClip::maskCoverage(const QRect &region) const
{
    QImage a(region.size(), QImage::Format_Alpha8);
    if (a.isNull())
        return a;
    a.fill(255);
    if (m_mask)
        multiplyMask(a, region, *m_mask, m_maskRect);
    return a;
}

} // namespace qz
