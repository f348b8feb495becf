#pragma once

// The clipping area of a graphics state, kept in pixel space (the bitmap's own coordinates: origin
// at the top-left pixel corner, y down). It is the intersection of clip paths (each with its fill
// rule and antialiasing) and, once an image mask has been clipped to, one coverage mask.

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <memory>

class QPainter;

namespace qz {

class CgClip
{
public:
    CgClip() = default;
    // An unclipped area over the whole bitmap rectangle.
    explicit CgClip(const QRect &bitmapRect);

    // Intersects with a path (pixel space; its fill rule counts).
    void intersectPath(const QPainterPath &pixelPath, bool antialias);
    // Intersects with a coverage mask (Format_Alpha8) placed at rect (pixel space); nothing outside
    // rect stays paintable.
    void intersectMask(const QImage &coverage, const QRect &rect);

    // True while nothing restricts painting to less than the bitmap.
    bool isUnclipped() const { return m_paths.isEmpty() && !m_mask; }
    bool hasMask() const { return bool(m_mask); }
    bool hasPaths() const { return !m_paths.isEmpty(); }
    // Bounding box of the area that can still be painted (pixel space); empty when nothing can.
    QRectF bounds() const { return m_bounds; }
    bool isEmpty() const { return m_bounds.isEmpty(); }

    // Sets the clip paths on a painter whose device starts at `origin` in pixel space.
    void applyPaths(QPainter &painter, const QPoint &origin) const;
    // The coverage (Format_Alpha8, 255 = fully paintable) of a region of pixel space.
    QImage coverage(const QRect &region) const;
    // The mask part alone over a region (255 where there is no mask).
    QImage maskCoverage(const QRect &region) const;

private:
    struct ClipPath {
        QPainterPath path;
        bool antialias = true;
    };
    QList<ClipPath> m_paths;
    std::shared_ptr<const QImage> m_mask;
    QRect m_maskRect;
    QRectF m_bounds;
};

} // namespace qz
