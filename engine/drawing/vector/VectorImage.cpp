/*
 * Loads a vector picture, fits it into a rectangle and draws it. Load() picks the binary or the
 * text reader, and both fill the same list of paths and view rectangle. prepareDrawing() turns
 * these into fitted steps with resolved colours, which Draw() replays on a context and inkBounds()
 * measures. The fill and stroke colours are running state that preparing a drawing moves on, so
 * one drawing can affect the next.
 */
#include "engine/drawing/vector/VectorImage.h"

#include "engine/drawing/vector/BsvgReader.h"
#include "engine/drawing/vector/DaText.h"
#include "engine/drawing/vector/OVKUnZip.h"
#include "engine/drawing/vector/VectorArtLog.h"
#include "engine/drawing/vector/VectorParseError.h"
#include "platform/core/BoundedFile.h"

#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"
#include "platform/graphics/CgPath.h"

#include <QFile>
#include <QFileInfo>
#include <QPainterPathStroker>

namespace qz {

bool VectorImage::Load(const QString &path, const QString &cachePath)
{
    Q_UNUSED(cachePath)
    m_fileName = QFileInfo(path).fileName();
    // Reset before reading: after a failed read the empty view rectangle makes IsValid() refuse
    // the picture.
    m_viewRect = QRectF();
    m_strokeWidth = 0.5f;
    m_strokeColor = QColor(Qt::black);
    m_fillColor = QColor(Qt::white);

    // The path comes from a document: only a regular file of bounded size is read.
    QString error;
    const std::optional<QByteArray> read = qz::files::readBoundedFile(path, qz::files::kGraphicCap, &error);
    if (!read) {
        QZ_LOG(lcVectorArt) << QStringLiteral("error loading file, %1").arg(error);
        return false;
    }
    const QByteArray &bytes = *read;

    // The suffix test is case-sensitive; any other ending goes to the SVG text reader.
    if (path.endsWith(QLatin1String(".bsvg"))) {
        const int result = parseBSVGData(bytes);
        if (result != 0) {
            QZ_LOG(lcVectorArt) << QStringLiteral("loading binary SVG: %1, ReadFromBuffer %2").arg(m_fileName).arg(result);
            return false;
        }
        // A container is accepted whatever the stream inside it gave; a picture that did not
        // come through whole is no success.
        if (!IsValid()) {
            QZ_LOG(lcVectorArt) << QStringLiteral("loading binary SVG: %1, no valid picture inside").arg(m_fileName);
            return false;
        }
    } else {
        if (!isUtf8Text(bytes)) {
            QZ_LOG(lcVectorArt) << QStringLiteral("error loading file, %1").arg(QStringLiteral("not UTF-8 text"));
            return false;
        }
        try {
            Parse(bytes);
        } catch (const VectorParseError &) {
            // Parse has logged the reason; what was read so far stays in the picture.
            return false;
        }
    }

    // After a successful load both colours are set, so prepareDrawing() has a colour to start from
    // even when the first path has none of its own.
    if (!m_fillColor)
        m_fillColor = QColor(Qt::white);
    if (!m_strokeColor)
        m_strokeColor = QColor(Qt::black);
    return true;
}

int VectorImage::parseBSVGData(const QByteArray &data)
{
    if (data.isEmpty())
        return -1;
    // The dpiz magic is tested first, then the container, and a plain stream is what remains.
    // Inflated bytes go straight to the stream reader and are not tried as a container.
    if (OVKIsZipBuffer(data)) {
        QByteArray inflated;
        if (OVKUnZip(data, inflated, kVectorArtMaxSize) < 0)
            return -1;
        return ReadFromBuffer(inflated);
    }
    // Zero says only that the container's own fields passed, which is why Load() checks IsValid()
    // as well.
    if (extractFromBuffertClipar(data) == 0)
        return 0;
    // Not a container: a plain stream.
    return ReadFromBuffer(data);
}

int VectorImage::extractFromBuffertClipar(const QByteArray &bytes)
{
    BsvgReader reader(bytes);
    return reader.extractFromBuffertClipar(*this);
}

int VectorImage::ReadFromBuffer(const QByteArray &bytes)
{
    BsvgReader reader(bytes);
    return reader.ReadFromBuffer(*this);
}

bool VectorImage::IsValid() const
{
    // The non-zero width and height also keep fitTransform() from dividing by zero.
    return !m_svgPaths.isEmpty() && m_viewRect.width() != 0 && m_viewRect.height() != 0;
}

QSizeF VectorImage::GetSize() const
{
    return m_viewRect.size();
}

QTransform VectorImage::fitTransform(double x, double y, double width, double height) const
{
    const double viewWidth = m_viewRect.width();
    const double viewHeight = m_viewRect.height();
    // The aspect ratio is kept, so one side of the rectangle sets the scale. A 100 x 200 view at
    // the origin, fitted into (10, 20, 50, 100), gets 50 / 100 = 0.5. Unflipped, y 0 maps to 20
    // and y 200 to 120; flipped, y 0 maps to 120 and y 200 to 20.
    const double scale = viewHeight > viewWidth ? width / viewWidth : height / viewHeight;
    const double minX = m_viewRect.x();
    const double minY = m_viewRect.y();
    if (m_flip)
        return QTransform(scale, 0, 0, -scale, x - scale * minX, y + height + scale * minY);
    return QTransform(scale, 0, 0, scale, x - scale * minX, y - scale * minY);
}

QPainterPath VectorImage::copyFitCGPath(const QPainterPath &path, double x, double y, double width, double height) const
{
    return fitTransform(x, y, width, height).map(path);
}

VectorDrawing VectorImage::prepareDrawing(double x, double y, float width, float height)
{
    VectorDrawing drawing;
    if (!IsValid())
        return drawing;
    double w = width;
    double h = height;
    if (width == 0 && height == 0) {
        w = GetSize().width();
        h = GetSize().height();
    }
    // The flag is left set, so later drawings get the shadow too. A missing colour becomes black
    // at 85% opacity and is stored in the picture.
    if (m_drawShadowOnce) {
        if (!m_dropshadowColor)
            m_dropshadowColor = QColor::fromRgbF(0, 0, 0, 0.85f);
        drawing.shadow = VectorShadow{*m_dropshadowColor, QPointF(0, 0), 3};
    }

    const QTransform fit = fitTransform(x, y, w, h);
    // Each step gets the running colours as they stand at its path. In a picture that is not
    // monochrome, fills of red, none and blue give steps of red, red and blue.
    for (const svgPath &path : std::as_const(m_svgPaths)) {
        // The picture's colours are running colours: a path without its own takes the last
        // ones used, and a monochrome picture keeps the caller's.
        if (!m_isMonochrome && path.fillColor())
            m_fillColor = path.fillColor();
        if (!m_isMonochrome && path.strokeColor())
            m_strokeColor = path.strokeColor();
        QPainterPath fitted = fit.map(path.cgPath());
        // Tested after the colours are taken, so a path with an empty outline still passes its
        // colours on to the next ones.
        if (fitted.isEmpty())
            continue;
        // Closes the last sub-path, so that a stroke also runs from its end back to its start.
        fitted.closeSubpath();
        drawing.steps.append(VectorDrawStep{fitted, m_fillColor, m_strokeColor, m_strokeWidth});
    }
    return drawing;
}

QRectF VectorImage::inkBounds(double x, double y, float width, float height) const
{
    // Drawn on a copy: drawing moves the running colours on.
    VectorImage probe(*this);
    const VectorDrawing drawing = probe.prepareDrawing(x, y, width, height);
    // Uniting with a null rectangle gives the other one, so the origin is not drawn into the
    // result.
    QRectF ink;
    for (const VectorDrawStep &step : drawing.steps) {
        // A stroke without a positive width has no outline to measure, so the path's own bounds
        // stand for it.
        if (step.fill || (step.stroke && !(step.lineWidth > 0)))
            ink |= step.outline.boundingRect();
        if (step.stroke && step.lineWidth > 0) {
            QPainterPathStroker stroker;
            stroker.setWidth(step.lineWidth);
            stroker.setJoinStyle(Qt::SvgMiterJoin);
            // Measured from the join point: half the context's default limit of 10.
            stroker.setMiterLimit(5);
            stroker.setCapStyle(Qt::FlatCap);
            // The stroke's outline reaches half the line width beyond the path, and further at
            // miter tips.
            ink |= stroker.createStroke(step.outline).boundingRect();
        }
    }
    return ink;
}

void VectorImage::Draw(qz::CgContext *context, double x, double y, float width, float height)
{
    if (!IsValid())
        return;
    // Comes after the validity test, so an invalid picture returns silently even without a
    // context.
    if (!context) {
        QZ_LOG(lcVectorArt) << QStringLiteral("VectorImage: no context to draw %1 into").arg(m_fileName);
        return;
    }
    const VectorDrawing drawing = prepareDrawing(x, y, width, height);
    if (drawing.shadow)
        context->setShadowWithColor(QSizeF(drawing.shadow->offset.x(), drawing.shadow->offset.y()),
                                    drawing.shadow->blur, drawing.shadow->color);

    // Fully transparent: it replaces the colour a step does not use, so none from an earlier step
    // lingers on the context.
    const QColor clearGrey = qz::CgColor::gray(0, 0);
    for (const VectorDrawStep &step : drawing.steps) {
        // Skipped before the outline is added, so that no undrawn path is left on the context to
        // join the next step's.
        if (!step.fill && !step.stroke)
            continue; // no colour at all: nothing to paint it with
        const QPointF current = step.outline.currentPosition();
        context->moveToPoint(current.x(), current.y());
        context->addPath(qz::CgPath(step.outline));
        context->closePath();
        if (step.fill && step.stroke) {
            context->setFillColor(*step.fill);
            context->setStrokeColor(*step.stroke);
            context->setLineWidth(step.lineWidth);
            context->drawPath(qz::CgPathDrawingMode::FillStroke);
        } else if (step.fill) {
            context->setFillColor(*step.fill);
            context->setStrokeColor(clearGrey);
            context->drawPath(qz::CgPathDrawingMode::Fill);
        } else {
            context->setStrokeColor(*step.stroke);
            context->setFillColor(clearGrey);
            context->setLineWidth(step.lineWidth);
            context->drawPath(qz::CgPathDrawingMode::Stroke);
        }
    }
}

void VectorImage::Draw(qz::CgContext *context, double x, double y, double scale)
{
    if (!IsValid())
        return;
    // Both sides carry the same factor, so fitTransform() arrives at this scale again: a 100 x 50
    // view at scale 2 gives 200 x 100, and 100 / 50 = 2.
    Draw(context, x, y, float(scale * m_viewRect.width()), float(scale * m_viewRect.height()));
}

void VectorImage::Draw(qz::CgContext *context, const QRectF &rect)
{
    Draw(context, rect.x(), rect.y(), float(rect.width()), float(rect.height()));
}

QString VectorImage::description() const
{
    // The two-argument form of arg() replaces both places in one pass, so a "%2" inside the file
    // name is not taken for a placeholder. The width is padded to two characters and has no
    // decimals: 1 prints as " 1".
    return QStringLiteral("VectorImage: %1, rect %2 - strokeWidth: ").arg(m_fileName, vectorRectText(m_viewRect))
        + QString::asprintf("%2.0f", double(m_strokeWidth)) + QStringLiteral(", paths %1").arg(m_svgPaths.size());
}

} // namespace qz
