#pragma once

// Collects the outlines of laid-out glyphs into a path instead of drawing them.

#include <QGlyphRun>
#include <QPainterPath>
#include <QPointF>

#include <optional>

namespace qz::editors {

class BezierNSLayoutManager
{
public:
    const std::optional<QPainterPath> &theBezierPath() const { return m_theBezierPath; }
    void setTheBezierPath(std::optional<QPainterPath> path) { m_theBezierPath = std::move(path); }

    // The glyph-drawing step: with a path, moves its current point to the run's drawing point and
    // appends the run's glyph outlines (placed at their positions from that point); draws nothing.
    void showPackedGlyphs(const QGlyphRun &glyphs, const QPointF &atPoint);

private:
    std::optional<QPainterPath> m_theBezierPath;
};

} // namespace qz::editors
