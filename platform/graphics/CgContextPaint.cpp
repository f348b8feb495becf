// Painting of CgContext: paths, shapes and images, and the one road every painting call takes to
// the bitmap (clip, alpha, shadow and blend mode).

#include "platform/graphics/CgBlend.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"

#include "platform/graphics/GraphicsLog.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

// Shapes are built as device space paths and images as transforms into pixel space, and both reach
// paintSource as a pixel rectangle plus a callback that draws. paintSource runs the callback
// either straight on the target or on an offscreen layer, which compositeGroup then merges through
// clip and blend mode. Settings are read from m_state at the time of the call, so state is changed
// first and painting follows. Coordinates pass from user to device to pixel to target space, and
// transforms are multiplied in that order. drawPath consumes the current path, while the
// rectangle, ellipse and segment calls use a path of their own.
Qt::PenCapStyle qtCap(CgLineCap cap)
{
    switch (cap) {
    case CgLineCap::Round:
        return Qt::RoundCap;
    case CgLineCap::Square:
        return Qt::SquareCap;
    case CgLineCap::Butt:
        break;
    }
    return Qt::FlatCap;
}

// Miter maps to SvgMiterJoin because that style turns a corner past the limit into a bevel, where
// Qt's plain MiterJoin would leave a cut-off spike.
Qt::PenJoinStyle qtJoin(CgLineJoin join)
{
    switch (join) {
    case CgLineJoin::Round:
        return Qt::RoundJoin;
    case CgLineJoin::Bevel:
        return Qt::BevelJoin;
    case CgLineJoin::Miter:
        break;
    }
    return Qt::SvgMiterJoin;
}

// The transform that draws an image's pixels upright into a rectangle of user space.
QTransform imageToUser(const QRectF &rect, const QSize &imageSize)
{
    // Image rows run downwards while user space runs upwards, hence the negative vertical scale
    // and the origin at the rectangle's far edge. For a 200 x 100 image in the rectangle (10, 20,
    // 100, 50) the scales are 0.5 and -0.5 and the shift is (10, 70), so row 0 lands at y 70 and
    // the bottom edge at y 20. Neither image dimension may be zero.
    return QTransform(rect.width() / imageSize.width(), 0, 0, -rect.height() / imageSize.height(), rect.x(),
                      rect.y() + rect.height());
}

// Scales every channel of a premultiplied image by an 8-bit coverage of the same size.
void multiplyByCoverage(QImage &image, const QImage &coverage)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *c = coverage.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int k = c[x];
            if (k == 255)
                continue;
            const QRgb p = row[x];
            // Adding 127 before dividing rounds to nearest: 200 at coverage 128 gives 25727 / 255
            // = 100. All four channels use the same factor, so no colour exceeds its alpha and the
            // pixel stays validly premultiplied.
            row[x] = qRgba((qRed(p) * k + 127) / 255, (qGreen(p) * k + 127) / 255, (qBlue(p) * k + 127) / 255,
                           (qAlpha(p) * k + 127) / 255);
        }
    }
}

} // namespace

// A new QPainter starts with default hints, so this has to run for each painter that is handed to
// a draw callback.
void CgContext::setupPainter(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, m_state.shouldAntialias);
    painter.setRenderHint(QPainter::TextAntialiasing, m_state.shouldAntialias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          m_state.interpolationQuality != CgInterpolationQuality::None);
}

// pixelBounds must enclose all that draw paints, since the offscreen route cuts the drawing to it.
// draw runs at most once and must use the transform it is given, because its painter may belong to
// the target or to a smaller layer with another origin.
void CgContext::paintSource(const QRectF &pixelBounds, const SourceDraw &draw)
{
    QImage &dst = target();
    if (dst.isNull() || m_state.clip.isEmpty())
        return;
    const QPoint origin = targetOrigin();
    const QRect visible =
        m_state.clip.bounds().intersected(QRectF(targetRect())).toAlignedRect().intersected(targetRect());
    if (visible.isEmpty())
        return;

    const CgShadow &shadow = m_state.shadow;
    // With an alpha of zero the source leaves nothing to cast a shadow, so the shadow work is
    // skipped.
    const bool withShadow = shadow.isOn() && m_state.alpha > 0.0;
    const CgBlendMode mode = m_state.blendMode;

    // The direct route works only when QPainter can do everything itself: path clips, opacity and
    // a blend mode it knows. A mask or a shadow needs the finished source pixels first.
    if (!withShadow && !m_state.clip.hasMask() && CgBlend::isPainterMode(mode)) {
        QPainter p(&dst);
        setupPainter(p);
        m_state.clip.applyPaths(p, origin);
        p.setCompositionMode(CgBlend::painterMode(mode));
        p.setOpacity(m_state.alpha);
        draw(p, QTransform::fromTranslate(-origin.x(), -origin.y()));
        return;
    }

    // Offscreen: draw the source alone, add its shadow under it, then composite the group.
    const QPoint shadowShift(int(std::lround(shadow.offset().width())), -int(std::lround(shadow.offset().height())));
    const int spread = withShadow ? CgShadow::spread(shadow.blur()) : 0;
    QRect reach = visible;
    // A source outside the visible area can still throw its shadow into it, so the area is moved
    // back by the shadow's shift and widened by the blur. With a shift of 10 pixels down and no
    // spread, visible rows 0 to 99 also need source rows from -10 on.
    if (withShadow)
        reach |= visible.translated(-shadowShift).adjusted(-spread, -spread, spread, spread);
    const QRect source = pixelBounds.toAlignedRect().intersected(reach);
    if (source.isEmpty())
        return;
    QImage layer(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: out of memory for a drawing of %1 x %2.")
                                  .arg(source.width())
                                  .arg(source.height());
        return;
    }
    layer.fill(0);
    {
        QPainter p(&layer);
        setupPainter(p);
        // Alpha is applied here, once. The shadow is rendered from this already faded layer, and
        // the later steps add no opacity of their own.
        p.setOpacity(m_state.alpha);
        draw(p, QTransform::fromTranslate(-source.x(), -source.y()));
    }

    if (!withShadow) {
        const QRect where = source.intersected(visible);
        if (!where.isEmpty())
            compositeGroup(where == source ? layer : layer.copy(where.translated(-source.topLeft())), where);
        return;
    }
    QPoint shadowTopLeft;
    const QImage shadowImage = CgShadow::render(layer, shadow.blur(), shadow.color(), &shadowTopLeft);
    // shadowTopLeft counts from the layer's corner. With the source at (50, 50), a shadow corner
    // of (-6, -6) and a shift of (4, 4), the shadow starts at (48, 48).
    const QRect shadowRect(source.topLeft() + shadowTopLeft + shadowShift, shadowImage.size());
    const QRect where = (source | shadowRect).intersected(visible);
    if (where.isEmpty())
        return;
    QImage group(where.size(), QImage::Format_ARGB32_Premultiplied);
    if (group.isNull())
        return;
    group.fill(0);
    {
        // Shadow and source are joined with plain source-over before the blend mode is applied, so
        // the mode meets the backdrop once and the shadow does not blend separately under the
        // source.
        QPainter g(&group);
        g.drawImage(shadowRect.topLeft() - where.topLeft(), shadowImage);
        g.drawImage(source.topLeft() - where.topLeft(), layer);
    }
    compositeGroup(group, where);
}

void CgContext::compositeGroup(const QImage &group, const QRect &where)
{
    QImage &dst = target();
    const QPoint origin = targetOrigin();
    const CgBlendMode mode = m_state.blendMode;
    const CgClip &clip = m_state.clip;
    if (mode == CgBlendMode::Normal) {
        // The copy shares its pixels with group until multiplyByCoverage asks for a writable row.
        // QImage detaches then, so the caller's image is unchanged.
        QImage g = group;
        if (clip.hasMask())
            multiplyByCoverage(g, clip.maskCoverage(where));
        QPainter p(&dst);
        p.setRenderHint(QPainter::Antialiasing, m_state.shouldAntialias);
        clip.applyPaths(p, origin);
        p.drawImage(where.topLeft() - origin, g);
        return;
    }
    // Clear ignores the source colour: it removes the backdrop as far as the drawing covers it.
    const CgBlendMode effective = mode == CgBlendMode::Clear ? CgBlendMode::DestinationOut : mode;
    // Without a clip a null coverage is passed, which saves building a coverage image for the
    // area.
    if (clip.isUnclipped()) {
        CgBlend::composite(dst, where.topLeft() - origin, group, nullptr, effective);
        return;
    }
    const QImage coverage = clip.coverage(where);
    CgBlend::composite(dst, where.topLeft() - origin, group, &coverage, effective);
}

// ---- paths ----

QPen CgContext::currentPen(const QColor &color) const
{
    QPen pen(QBrush(color), m_state.lineWidth, Qt::SolidLine, qtCap(m_state.lineCap), qtJoin(m_state.lineJoin));
    // QPen measures the miter limit from the join point; the platform's limit is the whole miter
    // length over the line width, twice as long.
    pen.setMiterLimit(m_state.miterLimit / 2.0);
    QList<double> lengths;
    bool anyDash = false;
    for (double l : m_state.dashLengths) {
        lengths.append(std::max(0.0, l));
        anyDash = anyDash || l > 0.0;
    }
    // A list holding only zeros or negative lengths leaves the line solid.
    if (anyDash) {
        // Qt wants dash and gap in pairs, so an odd list is repeated once: 3 becomes 3, 3 and 1,
        // 2, 3 becomes 1, 2, 3, 1, 2, 3.
        if (lengths.size() % 2 == 1)
            lengths += lengths;
        // Qt counts dashes and their offset in pen widths, so user lengths are divided by the
        // width: 6 and 4 at width 2 become 3 and 2. A zero width uses 1 to avoid dividing by zero.
        const double unit = m_state.lineWidth > 0.0 ? m_state.lineWidth : 1.0;
        QList<qreal> pattern;
        for (double l : lengths)
            pattern.append(l / unit);
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_state.dashPhase / unit);
    }
    return pen;
}

// Gives a generous box in user space. The control points enclose the curves, and a miter tip
// reaches at most half the width times the limit: width 4 and limit 10 give a pad of 20. A square
// cap's corner lies about 1.41 half widths from the end point, which the factor 1.5 covers.
QRectF CgContext::strokeBounds(const QPainterPath &userPath) const
{
    double pad = m_state.lineWidth / 2.0;
    if (m_state.lineJoin == CgLineJoin::Miter)
        pad *= std::max(1.0, m_state.miterLimit);
    if (m_state.lineCap == CgLineCap::Square)
        pad *= 1.5;
    return userPath.controlPointRect().adjusted(-pad, -pad, pad, pad);
}

void CgContext::fillDevicePath(const QPainterPath &devicePath, Qt::FillRule rule)
{
    if (!m_state.fillColor.isValid() || devicePath.isEmpty())
        return;
    QPainterPath pixels = deviceToPixel().map(devicePath);
    pixels.setFillRule(rule);
    const QColor color = m_state.fillColor;
    // The extra pixel on each side leaves room for antialiased edges.
    paintSource(pixels.controlPointRect().adjusted(-1, -1, 1, 1),
                [pixels, color](QPainter &p, const QTransform &pixelToTarget) {
                    p.setTransform(pixelToTarget);
                    p.setPen(Qt::NoPen);
                    p.setBrush(color);
                    p.drawPath(pixels);
                });
}

// The path is taken back to user space so that the current transform shapes the pen as well as the
// line. Under a scale of (2, 1), vertical lines come out twice as thick as horizontal ones.
void CgContext::strokeDevicePath(const QPainterPath &devicePath)
{
    if (!m_state.strokeColor.isValid() || devicePath.isEmpty())
        return;
    bool invertible = false;
    const QTransform inverse = m_state.ctm.inverted(&invertible);
    if (!invertible) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: cannot stroke through a singular transformation.");
        return;
    }
    const QPainterPath user = inverse.map(devicePath);
    const QPen pen = currentPen(m_state.strokeColor);
    const QTransform toPixel = userToPixel();
    // The two pixel margin also holds a pen of width zero, which Qt draws one pixel wide although
    // strokeBounds adds no pad for it.
    paintSource(toPixel.mapRect(strokeBounds(user)).adjusted(-2, -2, 2, 2),
                [user, pen, toPixel](QPainter &p, const QTransform &pixelToTarget) {
                    p.setTransform(toPixel * pixelToTarget);
                    p.setBrush(Qt::NoBrush);
                    p.setPen(pen);
                    p.drawPath(user);
                });
}

void CgContext::drawPath(CgPathDrawingMode mode)
{
    // The path is copied before it is cleared, so the current path is empty afterwards even if
    // nothing could be painted.
    const QPainterPath path = m_path.painterPath();
    m_path.clear();
    switch (mode) {
    case CgPathDrawingMode::Fill:
        fillDevicePath(path, Qt::WindingFill);
        break;
    case CgPathDrawingMode::EOFill:
        fillDevicePath(path, Qt::OddEvenFill);
        break;
    case CgPathDrawingMode::Stroke:
        strokeDevicePath(path);
        break;
    // Fill and stroke are two separate passes through paintSource. Each gets its own shadow and
    // alpha, and the stroke's inner half lies over the fill.
    case CgPathDrawingMode::FillStroke:
        fillDevicePath(path, Qt::WindingFill);
        strokeDevicePath(path);
        break;
    case CgPathDrawingMode::EOFillStroke:
        fillDevicePath(path, Qt::OddEvenFill);
        strokeDevicePath(path);
        break;
    }
}

void CgContext::fillPath()
{
    drawPath(CgPathDrawingMode::Fill);
}

void CgContext::eoFillPath()
{
    drawPath(CgPathDrawingMode::EOFill);
}

void CgContext::strokePath()
{
    drawPath(CgPathDrawingMode::Stroke);
}

// ---- shapes ----

void CgContext::fillRect(const QRectF &rect)
{
    CgPath p;
    p.addRect(rect, m_state.ctm);
    fillDevicePath(p.painterPath(), Qt::WindingFill);
}

void CgContext::fillRects(const QList<QRectF> &rects)
{
    CgPath p;
    p.addRects(rects, m_state.ctm);
    fillDevicePath(p.painterPath(), Qt::WindingFill);
}

void CgContext::strokeRect(const QRectF &rect)
{
    CgPath p;
    p.addRect(rect, m_state.ctm);
    strokeDevicePath(p.painterPath());
}

void CgContext::strokeRectWithWidth(const QRectF &rect, double width)
{
    const double saved = m_state.lineWidth;
    setLineWidth(width);
    strokeRect(rect);
    m_state.lineWidth = saved;
}

void CgContext::fillEllipseInRect(const QRectF &rect)
{
    CgPath p;
    p.addEllipseInRect(rect, m_state.ctm);
    fillDevicePath(p.painterPath(), Qt::WindingFill);
}

void CgContext::strokeEllipseInRect(const QRectF &rect)
{
    CgPath p;
    p.addEllipseInRect(rect, m_state.ctm);
    strokeDevicePath(p.painterPath());
}

void CgContext::strokeLineSegments(const QList<QPointF> &points)
{
    CgPath p;
    // Points are taken in pairs and a last one without a partner is dropped: five points give two
    // segments.
    for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
        p.moveToPoint(points.at(i), m_state.ctm);
        p.addLineToPoint(points.at(i + 1), m_state.ctm);
    }
    strokeDevicePath(p.painterPath());
}

// Painting an opaque colour with DestinationOut removes the backdrop where the rectangle covers
// it. Alpha must be 1, or part of the backdrop would stay. The clip and the transform still apply,
// and the whole state is put back afterwards.
void CgContext::clearRect(const QRectF &rect)
{
    const CgGraphicsState saved = m_state;
    m_state.alpha = 1.0;
    m_state.shadow = CgShadow();
    m_state.blendMode = CgBlendMode::DestinationOut;
    m_state.fillColor = QColor(0, 0, 0, 255);
    fillRect(rect);
    m_state = saved;
}

// ---- images ----

void CgContext::drawImage(const QRectF &rect, const QImage &image)
{
    if (image.isNull()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: drawImage without an image.");
        return;
    }
    // A negative width or height only names the same area from another corner; it does not mirror
    // the image.
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return;
    if (image.format() == QImage::Format_Alpha8) {
        drawImageMask(r, image);
        return;
    }
    const QTransform toPixel = imageToUser(r, image.size()) * userToPixel();
    paintSource(toPixel.mapRect(QRectF(image.rect())).adjusted(-1, -1, 1, 1),
                [image, toPixel](QPainter &p, const QTransform &pixelToTarget) {
                    p.setTransform(toPixel * pixelToTarget);
                    p.drawImage(QPointF(0, 0), image);
                });
}

// Reads the mask as one byte of coverage per pixel and turns it into a premultiplied image in the
// fill colour. That image is no longer Alpha8, so handing it to drawImage does not lead back here.
void CgContext::drawImageMask(const QRectF &rect, const QImage &mask)
{
    if (!m_state.fillColor.isValid())
        return;
    const QColor c = m_state.fillColor.toRgb();
    const float ca = float(c.alphaF());
    const float cr = float(c.redF()) * ca, cg = float(c.greenF()) * ca, cb = float(c.blueF()) * ca;
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    if (tinted.isNull())
        return;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *in = mask.constScanLine(y);
        QRgb *out = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const float a = in[x];
            // With a red fill of alpha 0.5, a mask value of 200 gives red 100 and alpha 100. The
            // added 0.5 rounds to nearest.
            out[x] = qRgba(int(cr * a + 0.5f), int(cg * a + 0.5f), int(cb * a + 0.5f), int(ca * a + 0.5f));
        }
    }
    drawImage(rect, tinted);
}

void CgContext::drawTiledImage(const QRectF &rect, const QImage &image)
{
    if (image.isNull()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: drawTiledImage without an image.");
        return;
    }
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return;
    const QImage source = image.format() == QImage::Format_Alpha8 ? QImage() : image;
    if (source.isNull())
        return;
    const QTransform toPixel = userToPixel();
    QBrush brush(source);
    // The rectangle sets the size and position of one tile; it does not limit the painted area.
    brush.setTransform(imageToUser(r, source.size()));
    // Tile the whole visible area: its bounds in user space.
    bool invertible = false;
    const QTransform pixelToUser = toPixel.inverted(&invertible);
    if (!invertible)
        return;
    const QRectF area = m_state.clip.bounds().intersected(QRectF(m_bitmap.rect()));
    // Under a rotation this is the box around the turned area and so larger than it; the clip cuts
    // off the surplus.
    const QRectF userArea = pixelToUser.mapRect(area);
    paintSource(area, [brush, toPixel, userArea](QPainter &p, const QTransform &pixelToTarget) {
        p.setTransform(toPixel * pixelToTarget);
        p.fillRect(userArea, brush);
    });
}

} // namespace qz
