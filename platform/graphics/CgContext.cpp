/*
 * Creates the context's bitmap and keeps the graphics state, the transforms and the stack of
 * transparency layers that painting relies on. Setters change only m_state, which saveGState() and
 * restoreGState() copy to and from a stack. While a layer is open, target() names its image
 * instead of the bitmap, and endTransparencyLayer() paints that image onto whatever lies below
 * through paintSource(). Begin and end calls must therefore be paired, just like saves and
 * restores.
 */
#include "platform/graphics/CgContext.h"

#include "platform/graphics/CgColor.h"
#include "platform/graphics/GraphicsLog.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qz {

// Bitmaps larger than this many pixels are refused rather than attempted (about 1.5 GiB).
static constexpr qint64 kMaxPixels = qint64(400) * 1000 * 1000;

std::unique_ptr<CgContext> CgContext::createBitmap(int width, int height)
{
    // The product is taken in 64 bits, since 50000 x 50000 would overflow an int. A bitmap of
    // 20000 x 20000 is exactly at the limit and still allowed.
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: cannot create a bitmap of %1 x %2.").arg(width).arg(height);
        return nullptr;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: out of memory for a bitmap of %1 x %2.").arg(width).arg(height);
        return nullptr;
    }
    // A new QImage has uninitialised pixels, so they must be cleared to start out transparent.
    image.fill(0);
    return std::unique_ptr<CgContext>(new CgContext(std::move(image)));
}

std::unique_ptr<CgContext> CgContext::createWithImage(QImage image)
{
    if (image.isNull()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: no image to draw over.");
        return nullptr;
    }
    // A converted image has pixels of its own; an image already in the context's format is drawn
    // over in place only when no one else holds its pixels.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else if (!image.isDetached())
        image = image.copy();
    // Converting or copying gives a null image when memory runs out.
    if (image.isNull())
        return nullptr;
    return std::unique_ptr<CgContext>(new CgContext(std::move(image)));
}

CgContext::CgContext(QImage bitmap)
    : m_bitmap(std::move(bitmap))
{
    // A default CgClip has empty bounds and would let nothing be painted, so the clip starts as
    // the whole bitmap.
    m_state.clip = CgClip(m_bitmap.rect());
}

CgContext::~CgContext() = default;

int CgContext::width() const
{
    return m_bitmap.width();
}

int CgContext::height() const
{
    return m_bitmap.height();
}

QImage CgContext::makeImage() const
{
    return m_bitmap;
}

QRgb CgContext::pixelAt(int x, int y) const
{
    // Device y counts up from the bottom while rows count down from the top: in a bitmap 100 high,
    // y = 0 is row 99.
    const int row = m_bitmap.height() - 1 - y;
    if (x < 0 || x >= m_bitmap.width() || row < 0 || row >= m_bitmap.height())
        return 0;
    return reinterpret_cast<const QRgb *>(m_bitmap.constScanLine(row))[x];
}

// ---- graphics state ----

void CgContext::saveGState()
{
    m_stateStack.push_back(m_state);
}

void CgContext::restoreGState()
{
    if (m_stateStack.empty()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: restoreGState without a saved state.");
        return;
    }
    m_state = std::move(m_stateStack.back());
    m_stateStack.pop_back();
}

// ---- CTM ----

void CgContext::translateCTM(double tx, double ty)
{
    // QTransform applies the left factor first, so the new step acts on user points before the old
    // CTM. After translateCTM(10, 0) and scaleCTM(2, 2), the point (1, 0) goes to (2, 0) and then
    // to (12, 0).
    m_state.ctm = QTransform::fromTranslate(tx, ty) * m_state.ctm;
}

void CgContext::scaleCTM(double sx, double sy)
{
    m_state.ctm = QTransform::fromScale(sx, sy) * m_state.ctm;
}

void CgContext::rotateCTM(double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // In QTransform's row order this turns the x axis towards the y axis: a quarter turn takes (1,
    // 0) to (0, 1).
    m_state.ctm = QTransform(c, s, -s, c, 0, 0) * m_state.ctm;
}

void CgContext::concatCTM(const QTransform &t)
{
    m_state.ctm = t * m_state.ctm;
}

QPointF CgContext::convertPointToDeviceSpace(const QPointF &user) const
{
    return m_state.ctm.map(user);
}

QPointF CgContext::convertPointToUserSpace(const QPointF &device) const
{
    // inverted() answers the identity for a singular matrix, so after a scale by 0 the point comes
    // back unchanged.
    return m_state.ctm.inverted().map(device);
}

QRectF CgContext::convertRectToDeviceSpace(const QRectF &user) const
{
    // Under a rotation this is the bounding box of the turned rectangle, which is larger than the
    // rectangle itself.
    return m_state.ctm.mapRect(user.normalized());
}

QRectF CgContext::convertRectToUserSpace(const QRectF &device) const
{
    return m_state.ctm.inverted().mapRect(device.normalized());
}

QTransform CgContext::deviceToPixel() const
{
    // Maps y to height - y, so the bottom edge y = 0 becomes the lower edge of the last row. The
    // flip is its own inverse.
    return QTransform(1, 0, 0, -1, 0, m_bitmap.height());
}

QTransform CgContext::userToPixel() const
{
    return m_state.ctm * deviceToPixel();
}

// ---- colours and quality ----

void CgContext::setFillColor(const QColor &color)
{
    m_state.fillColor = color;
}

void CgContext::setStrokeColor(const QColor &color)
{
    m_state.strokeColor = color;
}

void CgContext::setRGBFillColor(double red, double green, double blue, double alpha)
{
    m_state.fillColor = CgColor::rgba(red, green, blue, alpha);
}

void CgContext::setRGBStrokeColor(double red, double green, double blue, double alpha)
{
    m_state.strokeColor = CgColor::rgba(red, green, blue, alpha);
}

void CgContext::setGrayFillColor(double white, double alpha)
{
    setRGBFillColor(white, white, white, alpha);
}

void CgContext::setGrayStrokeColor(double white, double alpha)
{
    setRGBStrokeColor(white, white, white, alpha);
}

void CgContext::setAlpha(double alpha)
{
    // NaN passes through std::clamp(), so it is turned into 0 here.
    m_state.alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
}

void CgContext::setBlendMode(CgBlendMode mode)
{
    m_state.blendMode = mode;
}

void CgContext::setShouldAntialias(bool on)
{
    m_state.shouldAntialias = on;
}

void CgContext::setInterpolationQuality(CgInterpolationQuality quality)
{
    m_state.interpolationQuality = quality;
}

// ---- lines ----

void CgContext::setLineWidth(double width)
{
    // Negative widths become 0, and infinite or NaN widths fall back to 1.
    m_state.lineWidth = std::isfinite(width) ? std::max(0.0, width) : 1.0;
}

void CgContext::setLineCap(CgLineCap cap)
{
    m_state.lineCap = cap;
}

void CgContext::setLineJoin(CgLineJoin join)
{
    m_state.lineJoin = join;
}

void CgContext::setMiterLimit(double limit)
{
    m_state.miterLimit = std::isfinite(limit) ? std::max(0.0, limit) : 10.0;
}

void CgContext::setLineDash(double phase, const QList<double> &lengths)
{
    m_state.dashPhase = phase;
    m_state.dashLengths = lengths;
}

// ---- shadow ----

void CgContext::setShadow(const QSizeF &offset, double blur)
{
    m_state.shadow = CgShadow(offset, blur, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f / 3.0f));
}

void CgContext::setShadowWithColor(const QSizeF &offset, double blur, const QColor &color)
{
    m_state.shadow = CgShadow(offset, blur, color);
}

// ---- transparency layers ----

void CgContext::beginTransparencyLayer()
{
    // The null rectangle is not valid, so the layer is limited by the clip and the bitmap alone.
    beginTransparencyLayerWithRect(QRectF());
}

void CgContext::beginTransparencyLayerWithRect(const QRectF &rect)
{
    QRectF area = m_state.clip.bounds().intersected(QRectF(m_bitmap.rect()));
    if (rect.isValid())
        area = area.intersected(userToPixel().mapRect(rect.normalized()));
    // Rounds outwards so that partly covered edge pixels get a place in the layer: 10.2 to 20.7
    // becomes 10 to 21.
    const QRect pixels = area.toAlignedRect().intersected(m_bitmap.rect());
    Layer layer;
    layer.origin = pixels.topLeft();
    // Recorded before the resets below, because the finished layer is composited with the outer
    // alpha, shadow and blend mode.
    layer.stateAtBegin = m_state;
    if (!pixels.isEmpty()) {
        layer.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer.image.isNull())
            QZ_LOG(lcGraphics) << QStringLiteral("CgContext: out of memory for a transparency layer.");
        else
            layer.image.fill(0);
    }
    // The layer is pushed even when it has no pixels, so that the matching end call finds it and
    // restores the state.
    m_layers.push_back(std::move(layer));
    saveGState();
    // With neutral settings inside, the outer alpha is applied once to the finished group, and
    // overlapping shapes do not show through each other.
    m_state.alpha = 1.0;
    m_state.shadow = CgShadow();
    m_state.blendMode = CgBlendMode::Normal;
}

void CgContext::endTransparencyLayer()
{
    if (m_layers.empty()) {
        QZ_LOG(lcGraphics) << QStringLiteral("CgContext: endTransparencyLayer without a layer.");
        return;
    }
    // The layer must leave the stack before it is painted, so that target() already names the
    // image below it.
    Layer layer = std::move(m_layers.back());
    m_layers.pop_back();
    restoreGState();
    if (layer.image.isNull())
        return;
    // The layer is composited with the state of its begin; restoreGState brought that back unless
    // the drawing inside left saves open, so use the recorded state to be sure.
    const CgGraphicsState current = m_state;
    m_state = layer.stateAtBegin;
    const QImage image = layer.image;
    const QPoint origin = layer.origin;
    // The image is placed at its origin in pixel space, and pixelToTarget carries it into the
    // target's own coordinates.
    paintSource(QRectF(QRect(origin, image.size())), [image, origin](QPainter &p, const QTransform &pixelToTarget) {
        p.setTransform(pixelToTarget);
        p.drawImage(origin, image);
    });
    m_state = current;
}

QImage &CgContext::target()
{
    return m_layers.empty() ? m_bitmap : m_layers.back().image;
}

QPoint CgContext::targetOrigin() const
{
    return m_layers.empty() ? QPoint(0, 0) : m_layers.back().origin;
}

QRect CgContext::targetRect() const
{
    if (m_layers.empty())
        return m_bitmap.rect();
    // An open layer's rectangle is given in pixel space, not relative to the layer.
    return QRect(m_layers.back().origin, m_layers.back().image.size());
}

} // namespace qz
