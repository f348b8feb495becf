/*
 * Turns text, a delegate's drawing or a given image into a picture with one shadow around the
 * shapes and another inside them. render does the work in one bitmap: it draws the content, makes
 * a mask of everything outside the shapes from its alpha, wipes the bitmap and draws again in two
 * shadow passes. imageCreateCopy returns that result, while display stores its own in m_contents
 * and marks it as such. The mark keeps a later display from adding shadows to a picture that
 * already has them.
 */
#include "engine/drawing/ZUPTextLayer.h"

#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/drawing/ZUPLayerDelegate.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace qz {

namespace {

// The defaults of shadow properties that were never set.
const QSizeF kInsideSize(0.2, 2);
const QSizeF kOutsideSize(0.2, 1);
constexpr double kShadowRadius = 2.0;

// The pixel size of a rectangle's side: ceil(side) in single precision; 0 for none.
double pointSide(double side)
{
    // Going to float first drops tiny excesses: 100.00000001 gives 100, while 10.2 gives 11.
    // Negative and NaN sides end as 0.
    const float rounded = std::ceil(float(side));
    return rounded > 0.0f ? double(rounded) : 0.0;
}

} // namespace

ZUPTextLayer::ZUPTextLayer() = default;
ZUPTextLayer::~ZUPTextLayer() = default;

void ZUPTextLayer::intentDefault()
{
    // The preset changes the shadows only; whether the text itself is painted still depends on
    // m_drawOriginalImage.
    m_insideShadowColor = qz::CgColor::rgba(0, 0, 0, 0.9);
    setInsideShadowSize(QSizeF(0, 4), 7);
    m_outsideShadowColor = qz::CgColor::rgba(1, 1, 1, 0.5);
    setOutsideShadowSize(QSizeF(0, 2), 1);
}

void ZUPTextLayer::embossDefault()
{
    m_insideShadowColor = qz::CgColor::rgba(1, 1, 1, 0.9);
    setInsideShadowSize(QSizeF(1, 2.2), 2.5);
    m_outsideShadowColor = qz::CgColor::rgba(0, 0, 0, 0.7);
    setOutsideShadowSize(QSizeF(0, 3), 1);
}

void ZUPTextLayer::setInsideShadowSize(const QSizeF &size, double radius)
{
    // A stored value replaces the default even when it is zero; passing nullopt to the
    // single-value setters brings the default back.
    m_insideShadowSize = size;
    m_insideShadowRadius = float(radius);
}

void ZUPTextLayer::setOutsideShadowSize(const QSizeF &size, double radius)
{
    m_outsideShadowSize = size;
    m_outsideShadowRadius = float(radius);
}

void ZUPTextLayer::setString(const qz::AttributedString &text)
{
    m_string = text;
    m_hasString = true;
    m_plainString = false;
}

void ZUPTextLayer::setString(const QString &text)
{
    m_string = qz::AttributedString(text);
    m_hasString = true;
    m_plainString = true;
}

void ZUPTextLayer::setContents(const QImage &image)
{
    m_contents = image;
    // Marks the image as the caller's, which lets display use it as content.
    m_contentsFromDisplay = false;
}

bool ZUPTextLayer::needsDisplayForKey(const QString &key)
{
    // Names must match exactly: "fontSize" answers true, "bounds" false.
    static const QStringList own{QStringLiteral("transform"), QStringLiteral("clipForAnyAlpha"),
                                 QStringLiteral("drawOriginalImage"), QStringLiteral("applyFx")};
    // The text layer redraws for changes of its text and how it is set.
    static const QStringList text{QStringLiteral("string"),        QStringLiteral("font"),
                                  QStringLiteral("fontSize"),      QStringLiteral("foregroundColor"),
                                  QStringLiteral("wrapped"),       QStringLiteral("alignmentMode"),
                                  QStringLiteral("truncationMode")};
    return own.contains(key) || text.contains(key);
}

void ZUPTextLayer::drawContent(qz::CgContext *context)
{
    if (m_delegate)
        m_delegate->drawLayer(this, context);
    else
        drawInContext(context);
}

QImage ZUPTextLayer::imageCreateCopy(const QRectF &rect)
{
    return render(rect, ContentSource::AnyContents);
}

QImage ZUPTextLayer::render(const QRectF &rect, ContentSource source)
{
    const double w = pointSide(rect.width());
    const double h = pointSide(rect.height());
    if (w == 0.0 || h == 0.0)
        return QImage();
    const double s = m_contentsScale;
    // Written as a negation so that NaN is refused too.
    if (!(s > 0.0)) {
        drawingAssertionFailed(QStringLiteral("retina > 0"));
        return QImage();
    }
    // Fractions of a pixel are cut off: 11 points at a scale of 1.5 give 16 pixels.
    const int W = int(w * s);
    const int H = int(h * s);
    auto context = qz::CgContext::createBitmap(W, H);
    if (!context)
        return QImage();

    // The content, drawn once to find the shapes.
    context->saveGState();
    context->scaleCTM(s, s);
    QImage content;
    // After display has run, imageCreateCopy still takes the stored picture, but display itself
    // passes it over and draws the content afresh.
    if (!m_contents.isNull() && (source == ContentSource::AnyContents || !m_contentsFromDisplay)) {
        content = m_contents;
        context->drawImage(rect, content);
    } else {
        drawContent(context.get());
        content = context->makeImage();
    }
    context->restoreGState();

    // The shape mask: opaque black outside the shapes, clear inside them.
    const QImage &pixels = context->bitmap();
    QImage mask(W, H, QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull())
        return QImage();
    // Has to run before clearRect below, since the shapes are read from the drawn pixels.
    for (int y = 0; y < H; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const int a = qAlpha(in[x]);
            // An alpha of 64 gives a mask of 191, so soft edges stay soft. With m_clipForAnyAlpha
            // it gives 0, as does every alpha from 2 up, and faint pixels count as full shape.
            const int m = m_clipForAnyAlpha ? (a <= 1 ? 255 : 0) : 255 - a;
            out[x] = qRgba(0, 0, 0, m);
        }
    }

    // Cleared in pixels, before the scale is set again; that scale then serves both passes.
    context->clearRect(QRectF(0, 0, W, H));
    context->scaleCTM(s, s);

    // Outer pass: the content's shadow, only outside the shapes unless the content is drawn too.
    context->saveGState();
    // The clip keeps the content itself out as well, since the mask is clear where the shapes are.
    if (!m_drawOriginalImage)
        context->clipToMask(rect, mask);
    const QSizeF outside = m_outsideShadowSize.value_or(kOutsideSize);
    // Offset and blur are given in bitmap pixels, so the scale is applied by hand: the (0, 3) and
    // radius 1 of embossDefault become (0, -6) and 2 at a scale of 2.
    context->setShadowWithColor(QSizeF(outside.width() * s, -outside.height() * s),
                                double(m_outsideShadowRadius.value_or(float(kShadowRadius))) * s,
                                m_outsideShadowColor.isValid() ? m_outsideShadowColor : qz::CgColor::rgba(1, 1, 1, 0.4));
    context->drawImage(rect, content);
    context->restoreGState();

    // Inner pass: the mask lies outside the shapes; only its shadow falls into them.
    context->saveGState();
    // The clip comes before the delegate's extra drawing, which is thus held inside the shapes;
    // the shadow is set after it, so that this drawing casts none.
    context->clipToMask(rect, content);
    if (m_delegate && m_delegate->respondsToDrawToShadowedRegion())
        m_delegate->drawToShadowedRegionInContext(context.get());
    const QSizeF inside = m_insideShadowSize.value_or(kInsideSize);
    context->setShadowWithColor(QSizeF(inside.width() * s, -inside.height() * s),
                                double(m_insideShadowRadius.value_or(float(kShadowRadius))) * s,
                                m_insideShadowColor.isValid() ? m_insideShadowColor : qz::CgColor::rgba(0, 0, 0, 0.75));
    context->drawImage(rect, mask);
    context->restoreGState();

    return context->makeImage();
}

void ZUPTextLayer::display()
{
    const double w = pointSide(m_bounds.width());
    const double h = pointSide(m_bounds.height());
    if (w == 0.0 || h == 0.0)
        return;
    if (m_applyFx) {
        const QImage rendered = render(m_bounds, ContentSource::CallerContentsOnly);
        // A failed rendering leaves the earlier contents in place.
        if (!rendered.isNull()) {
            m_contents = rendered;
            m_contentsFromDisplay = true;
        }
        return;
    }
    if (!(m_contentsScale > 0.0)) {
        drawingAssertionFailed(QStringLiteral("retina > 0"));
        return;
    }
    auto context = qz::CgContext::createBitmap(int(w * m_contentsScale), int(h * m_contentsScale));
    if (!context)
        return;
    context->scaleCTM(m_contentsScale, m_contentsScale);
    drawContent(context.get());
    m_contents = context->makeImage();
    m_contentsFromDisplay = true;
}

void ZUPTextLayer::debugImageDump(const QImage &image, const QString &name)
{
    writeDebugImage(image, qz::paths::expandTilde(QStringLiteral("~/Pictures/test-%1.png").arg(name)), name);
}

bool ZUPTextLayer::writeDebugImage(const QImage &image, const QString &path, const QString &name)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Encoded in memory first, so a failed encoding leaves a file already at the path untouched.
    if (!writer.canWrite() || !writer.write(image)) {
        QZ_LOG(lcDrawing) << QStringLiteral("debugImageDump failed %1").arg(name.isEmpty() ? path : name);
        return false;
    }
    QString reason;
    if (!files::writeFile(path, png, &reason)) {
        QZ_LOG(lcDrawing) << QStringLiteral("debugImageDump: %1 error %2").arg(path, reason);
        return false;
    }
    QZ_LOG(lcDrawing) << QStringLiteral("debug image %1").arg(path);
    return true;
}

} // namespace qz
