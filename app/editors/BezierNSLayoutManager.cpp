/*
 * Appends each glyph's outline from the run's raw font to a path the caller has set beforehand;
 * successive runs add to the same path.
 */
#include "app/editors/BezierNSLayoutManager.h"

#include <QRawFont>

namespace qz::editors {

void BezierNSLayoutManager::showPackedGlyphs(const QGlyphRun &glyphs, const QPointF &atPoint)
{
    if (!m_theBezierPath)
        return;
    m_theBezierPath->moveTo(atPoint);
    const QRawFont font = glyphs.rawFont();
    const QList<quint32> indexes = glyphs.glyphIndexes();
    const QList<QPointF> positions = glyphs.positions();
    // Index and position are paired by place, stopping at the shorter list.
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
        m_theBezierPath->addPath(font.pathForGlyph(indexes.at(i)).translated(atPoint + positions.at(i)));
}

} // namespace qz::editors
