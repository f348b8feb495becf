// Text drawing of CgContext: text matrix, text position, text drawing modes and glyphs.

#include "platform/graphics/CgContext.h"

#include <QPainter>
#include <QRawFont>

namespace qz {

namespace {

// Fonts whose glyphs are colour bitmaps (emoji). They have no outlines, and asking QRawFont for one
// spoils Qt's cache of the glyph's colour image for the rest of the process: such glyphs are
// drawn from the run alone.
bool hasColourBitmapGlyphs(const QRawFont &font)
{
    return !font.fontTable("CBLC").isEmpty() || !font.fontTable("sbix").isEmpty();
}

} // namespace

void CgContext::setTextMatrix(const QTransform &matrix)
{
    m_textMatrix = matrix;
}

void CgContext::setTextPosition(double x, double y)
{
    const QTransform &t = m_textMatrix;
    m_textMatrix = QTransform(t.m11(), t.m12(), t.m21(), t.m22(), x, y);
}

QPointF CgContext::getTextPosition() const
{
    return QPointF(m_textMatrix.dx(), m_textMatrix.dy());
}

void CgContext::setTextDrawingMode(CgTextDrawingMode mode)
{
    m_state.textDrawingMode = mode;
}

void CgContext::showGlyphRun(const QGlyphRun &run)
{
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath outlines;
    if (font.isValid() && !hasColourBitmapGlyphs(font)) {
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QPainterPath glyph = font.pathForGlyph(glyphs.at(i));
            glyph.translate(positions.at(i));
            outlines.addPath(glyph);
        }
    }
    drawGlyphs(outlines, &run);
}

void CgContext::showGlyphOutlines(const QPainterPath &outlines)
{
    drawGlyphs(outlines, nullptr);
}

void CgContext::drawGlyphs(const QPainterPath &outlines, const QGlyphRun *run)
{
    const CgTextDrawingMode mode = m_state.textDrawingMode;
    const bool fill = mode == CgTextDrawingMode::Fill || mode == CgTextDrawingMode::FillStroke
                      || mode == CgTextDrawingMode::FillClip || mode == CgTextDrawingMode::FillStrokeClip;
    const bool stroke = mode == CgTextDrawingMode::Stroke || mode == CgTextDrawingMode::FillStroke
                        || mode == CgTextDrawingMode::StrokeClip || mode == CgTextDrawingMode::FillStrokeClip;
    const bool clipAfter = int(mode) >= int(CgTextDrawingMode::FillClip);

    // Glyph space is y-down with the baseline origin at (0, 0); text space is y-up.
    const QTransform glyphToUser = QTransform(1, 0, 0, -1, 0, 0) * m_textMatrix;
    const QTransform glyphToPixel = glyphToUser * userToPixel();

    if (fill && m_state.fillColor.isValid()) {
        QRectF glyphBounds = outlines.controlPointRect();
        if (run)
            glyphBounds |= run->boundingRect();
        const QRectF bounds = glyphToPixel.mapRect(glyphBounds).adjusted(-2, -2, 2, 2);
        const QColor color = m_state.fillColor;
        if (run) {
            const QGlyphRun glyphs = *run;
            paintSource(bounds, [glyphs, color, glyphToPixel](QPainter &p, const QTransform &pixelToTarget) {
                p.setTransform(glyphToPixel * pixelToTarget);
                p.setPen(color);
                p.drawGlyphRun(QPointF(0, 0), glyphs);
            });
        } else if (!outlines.isEmpty()) {
            paintSource(bounds, [outlines, color, glyphToPixel](QPainter &p, const QTransform &pixelToTarget) {
                p.setTransform(glyphToPixel * pixelToTarget);
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawPath(outlines);
            });
        }
    }
    if (stroke && !outlines.isEmpty())
        strokeDevicePath((glyphToUser * m_state.ctm).map(outlines));
    if (clipAfter)
        clipDevicePath((glyphToUser * m_state.ctm).map(outlines), Qt::WindingFill);
}

} // namespace qz
