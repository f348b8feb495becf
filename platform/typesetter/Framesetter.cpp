/*
 * Turns a range of styled text into stacked lines, then reports either their size or a frame with
 * their origins. The shared pass cuts the range at paragraph breaks, has each paragraph broken to
 * the width, and collects lines until the next one would exceed the height. Suggested sizes and
 * frames both come from that pass, so the same range and limits give the same line breaks.
 */
#include "platform/typesetter/Framesetter.h"

#include "platform/typesetter/ParagraphLayout_p.h"

#include <algorithm>

namespace qz {

namespace {

using typesetting::FontResolver;
using typesetting::LineFactory;
using typesetting::ParagraphLayout;

// Line heights are sums of QTextLayout's 1/64-pixel metrics; a frame exactly as high as its lines
// must hold them.
constexpr double kFitTolerance = 1e-3;

struct LaidOutLines
{
    QList<TextLine> lines;
    QList<double> xOrigins; // within the layout width
    double height = 0.0;
    qsizetype end = 0;      // the first character no line holds
};

// Pen x of a line within the width. A justified line keeps the offset QTextLayout gave it, since
// breakLines already had it placed there.
double alignedX(const TextLine &line, const std::optional<ParagraphStyle> &style, double width)
{
    if (!style)
        return line.penOffsetForFlush(line.isRightToLeft() ? 1.0 : 0.0, width);
    switch (style->alignment) {
    case TextAlignment::Left:
        return line.penOffsetForFlush(0.0, width);
    case TextAlignment::Center:
        return line.penOffsetForFlush(0.5, width);
    case TextAlignment::Right:
        return line.penOffsetForFlush(1.0, width);
    case TextAlignment::Justified:
        return LineFactory::data(line)->layoutAlignment;
    }
    return 0.0;
}

LaidOutLines layOut(const AttributedString &text, qsizetype start, qsizetype length, double width, double maxHeight)
{
    FontResolver fonts;
    const QString &s = text.string();
    start = std::clamp(start, qsizetype(0), text.length());
    const qsizetype end = length > 0 ? std::min(start + length, text.length()) : text.length();
    LaidOutLines result;
    result.end = start;
    qsizetype pos = start;
    while (pos < end) {
        qsizetype breakAt = pos;
        while (breakAt < end && typesetting::paragraphBreakLength(s, breakAt) == 0)
            ++breakAt;
        // A range ending inside "\r\n" takes only the "\r": the break length 2 is cut to the 1
        // character left.
        const qsizetype breakLength =
            breakAt < end ? std::min(typesetting::paragraphBreakLength(s, breakAt), end - breakAt) : 0;
        // For an empty paragraph this reads the style of its break character.
        const std::optional<ParagraphStyle> style = text.attributesAt(pos).paragraphStyle;
        const bool justified = style && style->alignment == TextAlignment::Justified;

        auto paragraph = std::make_shared<ParagraphLayout>(text, pos, breakAt - pos, fonts);
        paragraph->breakLines(width, justified);
        const int count = paragraph->layout().lineCount();
        for (int i = 0; i < count; ++i) {
            // Only the paragraph's last line counts the break: in "ab\r\ncd" the first line spans
            // 4 characters and the next paragraph starts at 4.
            const TextLine line = LineFactory::line(paragraph, i, i == count - 1 ? breakLength : 0);
            const TextLineBounds b = line.typographicBounds();
            // Leading is left out of the test, so a line fits even when only its leading would
            // overhang. The first line that doesn't fit ends the whole layout, with result.end
            // still just after the last accepted line.
            if (result.height + b.ascent + b.descent > maxHeight + kFitTolerance)
                return result;
            result.lines.append(line);
            result.xOrigins.append(alignedX(line, style, width));
            result.height += line.height();
            result.end = line.stringStart() + line.stringLength();
        }
        pos = breakAt + breakLength;
    }
    return result;
}

} // namespace

Framesetter::Framesetter(AttributedString text)
    : m_text(std::move(text))
{
}

QSizeF Framesetter::suggestFrameSize(const QSizeF &constraints, qsizetype start, qsizetype length,
                                     qsizetype *fitLength) const
{
    const LaidOutLines laidOut = layOut(m_text, start, length, constraints.width(), constraints.height());
    double width = 0.0;
    for (const TextLine &line : laidOut.lines)
        width = std::max(width, line.typographicBounds().width - line.trailingWhitespaceWidth());
    // Counted from the clamped start; paragraph breaks are included.
    if (fitLength)
        *fitLength = laidOut.end - std::clamp(start, qsizetype(0), m_text.length());
    return QSizeF(width, laidOut.height);
}

TextFrame Framesetter::createFrame(const QRectF &rect, qsizetype start, qsizetype length) const
{
    const LaidOutLines laidOut = layOut(m_text, start, length, rect.width(), rect.height());
    QList<QPointF> origins;
    double top = rect.height();
    for (qsizetype i = 0; i < laidOut.lines.size(); ++i) {
        const TextLine &line = laidOut.lines.at(i);
        // Here y grows upward: in a frame 100 high, a line with ascent 12 and height 16 has its
        // baseline at 88, and the next line's top is 84.
        origins.append(QPointF(laidOut.xOrigins.at(i), top - line.typographicBounds().ascent));
        top -= line.height();
    }
    const qsizetype visibleStart = std::clamp(start, qsizetype(0), m_text.length());
    return TextFrame(rect, laidOut.lines, origins, visibleStart, laidOut.end - visibleStart);
}

QSizeF measuredSize(const AttributedString &text)
{
    // Length 0 selects the whole text; the x origins go unused here.
    const LaidOutLines laidOut = layOut(text, 0, 0, Framesetter::kUnlimited, Framesetter::kUnlimited);
    double width = 0.0;
    for (const TextLine &line : laidOut.lines)
        width = std::max(width, line.typographicBounds().width);
    return QSizeF(width, laidOut.height);
}

QSizeF measuredSize(const QString &text, const TextAttributes &attributes)
{
    return measuredSize(AttributedString(text, attributes));
}

} // namespace qz
