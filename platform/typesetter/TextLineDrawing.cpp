// Drawing lines of text into a drawing context, run by run, with the attributes the platform's
// text engine draws: fonts, drawing colours, strokes and underlines (and, when asked, shadows).

#include "platform/typesetter/TextLine.h"

#include "platform/graphics/CgContext.h"
#include "platform/typesetter/ParagraphLayout_p.h"

#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <limits>

namespace qz {

namespace {

// The context settings a run changes while it draws.
class RunStateGuard
{
public:
    // Reads the settings before drawRun changes them; the destructor puts them back when the run's
    // scope ends, so the colours, stroke or shadow of one run do not reach the next.
    explicit RunStateGuard(CgContext &context)
        : m_context(context)
        , m_fill(context.fillColor())
        , m_stroke(context.strokeColor())
        , m_lineWidth(context.lineWidth())
        , m_mode(context.textDrawingMode())
        , m_shadow(context.shadow())
    {
    }
    ~RunStateGuard()
    {
        m_context.setFillColor(m_fill);
        m_context.setStrokeColor(m_stroke);
        m_context.setLineWidth(m_lineWidth);
        m_context.setTextDrawingMode(m_mode);
        m_context.setShadowWithColor(m_shadow.offset(), m_shadow.blur(), m_shadow.color());
    }
    // A copy would write the saved settings back a second time, at the end of its own life.
    RunStateGuard(const RunStateGuard &) = delete;
    RunStateGuard &operator=(const RunStateGuard &) = delete;

private:
    CgContext &m_context;
    QColor m_fill;
    QColor m_stroke;
    double m_lineWidth;
    CgTextDrawingMode m_mode;
    CgShadow m_shadow;
};

// The font's underline below the run's glyphs, in glyph space (y down).
QPainterPath underlineOf(const QGlyphRun &run)
{
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    // The loop below indexes positions by glyph without a bounds check, so the two lists must be
    // equally long.
    if (!font.isValid() || glyphs.isEmpty() || positions.size() != glyphs.size())
        return QPainterPath();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    // Inverted extremes let the first glyph set both edges. Glyphs at x 0 and 10 with advances 10
    // and 6 give a line from 0 to 16, in whatever order they come.
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const double x = positions.at(i).x();
        const double advance = i < advances.size() ? advances.at(i).x() : 0.0;
        left = std::min(left, x);
        right = std::max(right, x + advance);
    }
    // The lower limit keeps a font that reports no thickness from giving a rectangle of no height.
    // The underline position is the middle of the stroke: position 2 and thickness 1 cover y 1.5
    // to 2.5.
    const double thickness = std::max(font.lineThickness(), 1.0 / 64.0);
    QPainterPath path;
    path.addRect(QRectF(left, font.underlinePosition() - thickness / 2.0, right - left, thickness));
    return path;
}

void drawRun(CgContext &context, const TextGlyphRun &run, const TextDrawOptions &options)
{
    const TextAttributes &a = run.attributes;
    RunStateGuard guard(context);
    const QColor fill = a.drawingColor ? a.drawingColor->toQColor() : QColor(Qt::black);
    context.setFillColor(fill);
    // With a width of zero, or one that is not finite, the run keeps the text mode, line width and
    // stroke colour the caller set on the context.
    if (a.strokeWidth != 0.0 && std::isfinite(a.strokeWidth)) {
        context.setTextDrawingMode(a.strokeWidth > 0.0 ? CgTextDrawingMode::Stroke : CgTextDrawingMode::FillStroke);
        context.setLineWidth(std::abs(a.strokeWidth) * run.pointSize / 100.0);
        context.setStrokeColor(a.strokeColor ? a.strokeColor->toQColor() : fill);
    }
    // Otherwise a shadow the caller set on the context stays in force for the run.
    if (options.shadowAttributes && a.shadow) {
        const RgbaColor color = a.shadow->color.value_or(TextShadow::defaultColor());
        context.setShadowWithColor(a.shadow->offset, a.shadow->blurRadius, color.toQColor());
    }
    context.showGlyphRun(run.glyphs);
    // Drawn while the guard is still alive, so the run's colours, mode and shadow are still set
    // for the underline.
    if (a.underline) {
        const QPainterPath underline = underlineOf(run.glyphs);
        if (!underline.isEmpty())
            context.showGlyphOutlines(underline);
    }
}

} // namespace

void TextLine::draw(CgContext &context, const TextDrawOptions &options) const
{
    for (const TextGlyphRun &run : glyphRuns())
        drawRun(context, run, options);
}

} // namespace qz
