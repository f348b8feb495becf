#pragma once

// One line of laid-out styled text, in the manner of the platform's text engine: its glyph runs
// with the attributes of their characters, its typographic bounds and the ink its glyphs cover.
//
// Coordinates are those of the line: the origin is the start of the pen on the baseline, x runs
// along the line, y is up (ascent above 0, descent below). A line spans x from 0 to its width;
// in a right-to-left line the trailing white space lies at the left end.
//
// Lines come from a frame (Framesetter), from a typesetter, or directly from styled text:
//
//   const qz::TextLine line = qz::TextLine::fromAttributedString(text);
//   const qz::TextLineBounds b = line.typographicBounds();   // ascent, descent, leading, width
//   context.setTextPosition(x, y);                            // baseline origin, user space
//   line.draw(context);
//
// Copies share their data; a line is immutable.

#include "platform/text/AttributedString.h"
#include "platform/text/TextAttributes.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QList>
#include <QRectF>

#include <memory>

namespace qz {

class CgContext;

namespace typesetting {
struct LineData;
class LineFactory;
} // namespace typesetting

// Glyphs of consecutive characters with the same attributes and font.
struct TextGlyphRun
{
    // Glyph positions relative to the line origin, y down (as QTextLayout and QRawFont give them);
    // the run's raw font is the face that shaped it (a fallback face where the run's font lacks the
    // script's glyphs).
    QGlyphRun glyphs;
    // The characters the run draws, as positions in the styled text the line was made from.
    qsizetype stringStart = 0;
    qsizetype stringLength = 0;
    TextAttributes attributes;
    // The size the run's font is drawn at (12 when the attributes name none).
    double pointSize = 12.0;
};

struct TextLineBounds
{
    double ascent = 0.0;
    double descent = 0.0;   // positive, below the baseline
    double leading = 0.0;
    double width = 0.0;     // typographic width, trailing white space included
};

// How lines and frames are drawn beyond what the text engine itself does.
struct TextDrawOptions
{
    // The platform's text engine leaves shadow attributes to the caller (the drawers set a context
    // shadow instead). On: each run with a shadow attribute casts it, as the platform's text views
    // draw it.
    bool shadowAttributes = false;
};

class TextLine
{
public:
    // An empty line: no glyphs, all bounds 0.
    TextLine();
    // The whole text on one line; line breaks in it take no room and break nothing.
    static TextLine fromAttributedString(const AttributedString &text);

    bool isEmpty() const;
    // The characters of the line in the text it was made from; a paragraph's last line includes
    // the paragraph's line break.
    qsizetype stringStart() const;
    qsizetype stringLength() const;
    int glyphCount() const;
    // Runs in the order of their characters; each piece of the text with other attributes or drawn
    // with another face is a run of its own.
    const QList<TextGlyphRun> &glyphRuns() const;

    TextLineBounds typographicBounds() const;
    double trailingWhitespaceWidth() const;
    // Ascent plus descent plus leading: the room the line takes in a frame.
    double height() const;
    // The rectangle the glyphs' outlines cover, in line coordinates (y up); empty for a line
    // without ink.
    QRectF imageBounds() const;
    // The outlines the line fills when drawn, in line coordinates (y up, the baseline origin at
    // (0, 0)): its glyphs and underlines. A glyph without an outline (a colour bitmap) counts with
    // its bounding box. Map it through a transform and take its bounds for the ink of the line
    // drawn turned or scaled.
    QPainterPath inkPath() const;
    // The x offset of the caret before the character at the position (primary edge); positions
    // outside the line are clamped to it.
    double offsetForStringIndex(qsizetype index) const;
    // The x offset of the line within a width that places it flush left (0), flush right (1) or
    // centred (0.5); trailing white space does not count.
    double penOffsetForFlush(double flushFactor, double flushWidth) const;
    bool isRightToLeft() const;

    // Draws the line with its baseline origin at the context's text position, through the text
    // matrix. Every run is filled with its drawing colour (black when it has none) and drawn in
    // the context's text drawing mode with the context's stroke colour and line width, except
    // that a run with a stroke width strokes itself: a positive width strokes only, a negative one
    // fills and strokes, |width| percent of the font size wide, in its stroke colour (its drawing
    // colour when it has none). Underlined runs get their font's underline. The context's fill and
    // stroke colours, line width, text drawing mode and shadow are as before afterwards; a clip
    // made by a clipping text mode stays.
    void draw(CgContext &context, const TextDrawOptions &options = {}) const;

private:
    friend class typesetting::LineFactory;
    explicit TextLine(std::shared_ptr<const typesetting::LineData> data);
    std::shared_ptr<const typesetting::LineData> d;
};

} // namespace qz
