/*
 * Paints a prepared VectorDrawing with QPainter, reproducing what a bitmap context would do with
 * the same steps. Each step is filled first and stroked second, and when a shadow is set each of
 * these two calls is preceded by its own shadow. A shadow is made off screen: the shape is drawn
 * in black, its alpha is blurred and tinted, and the layer is placed in device pixels.
 */
#include "engine/drawing/vector/VectorDrawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <vector>

namespace {

QPen strokePen(const QColor &color, float lineWidth)
{
    // A negative width is ignored by the bitmap context, which then keeps its default of 1.
    QPen pen(color, lineWidth < 0 ? 1.0 : double(lineWidth));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(5); // the context's miter limit of 10, counted from the join point
    return pen;
}

// Blurs the alpha of a premultiplied image with a separable Gaussian.
void blurAlpha(QImage &image, double sigma)
{
    // A sigma of zero would divide by zero in the kernel; an unblurred shadow keeps its sharp
    // coverage instead.
    if (sigma <= 0 || image.isNull())
        return;
    // Three sigmas hold nearly all of the Gaussian's weight. A blur of 3 gives sigma 1.5, radius 5
    // and a kernel of 11 entries.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[size_t(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
        sum += kernel[size_t(i + radius)];
    }
    // Scaled to a sum of 1, so an area of full coverage wider than the kernel stays at 255.
    for (double &k : kernel)
        k /= sum;

    const int w = image.width();
    const int h = image.height();
    std::vector<double> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = qAlpha(line[x]);
    }
    // The horizontal result stays in doubles, so rounding happens once, after the vertical pass.
    std::vector<double> pass(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int xx = x + k;
                // Samples outside the image count as transparent; the weights are not rescaled at
                // the edges.
                if (xx >= 0 && xx < w)
                    v += kernel[size_t(k + radius)] * alpha[size_t(y) * size_t(w) + size_t(xx)];
            }
            pass[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int yy = y + k;
                if (yy >= 0 && yy < h)
                    v += kernel[size_t(k + radius)] * pass[size_t(yy) * size_t(w) + size_t(x)];
            }
            const int a = qBound(0, int(std::lround(v)), 255);
            // Black is valid premultiplied data at any alpha, and the caller puts the real colour
            // in afterwards.
            line[x] = qRgba(0, 0, 0, a);
        }
    }
}

// Draws the shadow of one drawing call: the shape's coverage, blurred, in the shadow colour,
// moved by the device-space offset.
void paintShadow(QPainter &painter, const QPainterPath &outline, const std::optional<QPen> &pen,
                 const VectorShadow &shadow)
{
    if (!shadow.color.isValid() || shadow.color.alpha() == 0)
        return;
    const QTransform device = painter.deviceTransform();
    // A stroke is turned into a fillable outline in user space, so the device transform scales its
    // width along with its shape.
    const QPainterPath shape = pen ? QPainterPathStroker(*pen).createStroke(outline) : outline;
    const double sigma = shadow.blur / 2;
    // Room for the blur to spread, plus two pixels of slack: blur 3 gives ceil(4.5) + 2 = 7.
    const int margin = int(std::ceil(3 * sigma)) + 2;
    QRect bounds = device.map(shape).boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (QPaintDevice *target = painter.device()) {
        const QRect area(-margin, -margin, target->width() + 2 * margin, target->height() + 2 * margin);
        // Only what lands on the target after the offset needs rendering, so the target area is
        // moved back by the shift. With an x offset of 10, layer column -10 lands on column 0. The
        // y offset changes sign because it points up while device rows run down.
        const QPoint shift(int(std::lround(shadow.offset.x())), int(std::lround(-shadow.offset.y())));
        bounds = bounds.intersected(area.translated(-shift));
    }
    if (bounds.isEmpty())
        return;

    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Maps user space to device pixels, then moves the corner of the bounds to the layer's
        // origin.
        layerPainter.setTransform(device * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        layerPainter.fillPath(shape, Qt::black);
    }
    blurAlpha(layer, sigma);
    {
        QPainter tint(&layer);
        // SourceIn keeps the blurred alpha as a mask and multiplies it by the shadow colour's own
        // alpha.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(layer.rect(), shadow.color);
    }
    painter.save();
    // The layer is already in device pixels; the painter's transform would apply a second time.
    painter.resetTransform();
    painter.drawImage(QPointF(bounds.x() + shadow.offset.x(), bounds.y() - shadow.offset.y()), layer);
    painter.restore();
}

} // namespace

void paintVectorDrawing(QPainter &painter, const VectorDrawing &drawing)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const VectorDrawStep &step : drawing.steps) {
        if (step.outline.isEmpty() || (!step.fill && !step.stroke))
            continue;
        QPainterPath outline = step.outline;
        // QPainterPath defaults to the odd-even rule, which would cut holes where sub-paths of the
        // same direction overlap.
        outline.setFillRule(Qt::WindingFill);
        if (step.fill) {
            if (drawing.shadow)
                paintShadow(painter, outline, std::nullopt, *drawing.shadow);
            painter.fillPath(outline, *step.fill);
        }
        if (step.stroke) {
            const QPen pen = strokePen(*step.stroke, step.lineWidth);
            if (drawing.shadow)
                paintShadow(painter, outline, pen, *drawing.shadow);
            painter.strokePath(outline, pen);
        }
    }
    painter.restore();
}
