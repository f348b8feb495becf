// The ink of laid-out text: the outlines its lines fill, for callers that must know where drawn
// text ends (turned, scaled) without drawing it.

#include "platform/typesetter/TextFrame.h"
#include "platform/typesetter/TextLine.h"

#include <QRawFont>

#include <cmath>

namespace qz {

namespace {

// Fonts whose glyphs are colour bitmaps (emoji) have no outlines; asking for one spoils Qt's cache
// of the glyph's colour image, so their glyphs count with their bounding boxes.
bool hasColourBitmapGlyphs(const QRawFont &font)
{
    return !font.fontTable("CBLC").isEmpty() || !font.fontTable("sbix").isEmpty();
}

// The font's underline below the run's glyphs, in glyph space (y down).
QRectF underlineRect(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions)
{
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    double left = 0.0;
    double right = 0.0;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const double x = positions.at(i).x();
        const double advance = i < advances.size() ? advances.at(i).x() : 0.0;
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x + advance : std::max(right, x + advance);
    }
    const double thickness = std::max(font.lineThickness(), 1.0 / 64.0);
    return QRectF(left, font.underlinePosition() - thickness / 2.0, right - left, thickness);
}

} // namespace

QPainterPath TextLine::inkPath() const
{
    QPainterPath glyphSpace;
    for (const TextGlyphRun &run : glyphRuns()) {
        const QRawFont font = run.glyphs.rawFont();
        if (!font.isValid())
            continue;
        const QList<quint32> glyphs = run.glyphs.glyphIndexes();
        const QList<QPointF> positions = run.glyphs.positions();
        const bool bitmaps = hasColourBitmapGlyphs(font);
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            if (bitmaps) {
                const QRectF box = font.boundingRect(glyphs.at(i));
                if (!box.isEmpty())
                    glyphSpace.addRect(box.translated(positions.at(i)));
                continue;
            }
            QPainterPath glyph = font.pathForGlyph(glyphs.at(i));
            glyph.translate(positions.at(i));
            glyphSpace.addPath(glyph);
        }
        if (run.attributes.underline && !glyphs.isEmpty())
            glyphSpace.addRect(underlineRect(font, glyphs, positions));
    }
    // Glyph space is y down; line coordinates are y up.
    return QTransform(1, 0, 0, -1, 0, 0).map(glyphSpace);
}

QPainterPath TextFrame::inkPath() const
{
    QPainterPath ink;
    for (qsizetype i = 0; i < m_lines.size() && i < m_origins.size(); ++i) {
        const QPointF origin = QPointF(m_rect.x(), m_rect.y()) + m_origins.at(i);
        ink.addPath(m_lines.at(i).inkPath().translated(origin));
    }
    return ink;
}

} // namespace qz
