/*
 * Builds a one-line layout from styled text and answers questions about a laid-out line. Bounds,
 * runs and direction are read from the line's data, caret offsets are asked of the paragraph's
 * layout, and the ink box is computed from the glyphs on each call. A line without data answers
 * with zeros and empty values.
 */
#include "platform/typesetter/TextLine.h"

#include "platform/typesetter/ParagraphLayout_p.h"

#include <QRawFont>

#include <algorithm>

namespace qz {

TextLine::TextLine() = default;

TextLine::TextLine(std::shared_ptr<const typesetting::LineData> data)
    : d(std::move(data))
{
}

TextLine TextLine::fromAttributedString(const AttributedString &text)
{
    if (text.isEmpty())
        return TextLine();
    typesetting::FontResolver fonts;
    // Shared ownership matters here: offsetForStringIndex still queries this paragraph's layout
    // through the line's data after the function has returned.
    auto paragraph = std::make_shared<typesetting::ParagraphLayout>(text, 0, text.length(), fonts,
                                                                    typesetting::ParagraphLayout::Mode::SingleLine);
    return typesetting::LineFactory::line(paragraph, 0);
}

bool TextLine::isEmpty() const
{
    return !d || d->length == 0;
}

qsizetype TextLine::stringStart() const
{
    return d ? d->start : 0;
}

qsizetype TextLine::stringLength() const
{
    return d ? d->length : 0;
}

int TextLine::glyphCount() const
{
    int count = 0;
    for (const TextGlyphRun &run : glyphRuns())
        count += int(run.glyphs.glyphIndexes().size());
    return count;
}

const QList<TextGlyphRun> &TextLine::glyphRuns() const
{
    // Returned by reference, so the empty list has to outlive the call.
    static const QList<TextGlyphRun> none;
    return d ? d->runs : none;
}

TextLineBounds TextLine::typographicBounds() const
{
    return d ? d->bounds : TextLineBounds();
}

double TextLine::trailingWhitespaceWidth() const
{
    return d ? d->trailingWhitespace : 0.0;
}

double TextLine::height() const
{
    const TextLineBounds b = typographicBounds();
    return b.ascent + b.descent + b.leading;
}

QRectF TextLine::imageBounds() const
{
    QRectF ink;
    for (const TextGlyphRun &run : glyphRuns()) {
        const QRawFont font = run.glyphs.rawFont();
        const QList<quint32> glyphs = run.glyphs.glyphIndexes();
        const QList<QPointF> positions = run.glyphs.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF box = font.boundingRect(glyphs.at(i)).translated(positions.at(i));
            // Glyphs without ink, such as spaces, must not stretch the rectangle.
            if (!box.isEmpty())
                ink |= box;
        }
    }
    if (ink.isNull())
        return QRectF();
    // Glyph space is y down; line coordinates are y up.
    return QRectF(ink.left(), -ink.bottom(), ink.width(), ink.height());
}

double TextLine::offsetForStringIndex(qsizetype index) const
{
    if (!d)
        return 0.0;
    const QTextLine l = d->paragraph->layout().lineAt(d->lineIndex);
    // The layout counts characters from the paragraph's start: index 45 in a paragraph starting at
    // 40 is its character 5.
    const qsizetype local = std::clamp(index - d->paragraph->start(), qsizetype(l.textStart()),
                                       qsizetype(l.textStart() + l.textLength()));
    return l.cursorToX(int(local)) - d->layoutOrigin.x();
}

double TextLine::penOffsetForFlush(double flushFactor, double flushWidth) const
{
    if (!d)
        return 0.0;
    const double flush = std::clamp(flushFactor, 0.0, 1.0);
    const double content = d->bounds.width - d->trailingWhitespace;
    // Content of 100 in a width of 200 is moved by 50 when centred and 100 when flush right;
    // content wider than the width gives a negative offset.
    double offset = flush * (flushWidth - content);
    // Right to left, the trailing white space lies before the content.
    if (d->rightToLeft)
        offset -= d->trailingWhitespace;
    return offset;
}

bool TextLine::isRightToLeft() const
{
    return d && d->rightToLeft;
}

} // namespace qz
