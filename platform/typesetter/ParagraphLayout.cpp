#include "platform/typesetter/ParagraphLayout_p.h"

#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace qz::typesetting {

namespace {

// The platform's text engine puts tab stops every 28 points.
constexpr double kTabInterval = 28.0;

// Advances are sums of QTextLayout's 1/64-pixel units.
constexpr double kAdvanceTolerance = 1.0 / 64.0;

bool isWhitespace(QChar c)
{
    return c.isSpace() || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool isBreakForSingleLine(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\r' || c == u'\v' || c == u'\f';
}

QList<QTextLayout::FormatRange> fontRanges(const AttributedString &text, FontResolver &fonts)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const TextRun &run : text.runs()) {
        const QFont font = fonts.fontFor(run.attributes);
        if (!ranges.isEmpty() && ranges.last().format.font() == font) {
            ranges.last().length += int(run.length);
            continue;
        }
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        range.format.setFont(font, QTextCharFormat::FontPropertiesAll);
        ranges.append(range);
    }
    return ranges;
}

} // namespace

qsizetype paragraphBreakLength(const QString &text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return 0;
    const QChar c = text.at(index);
    if (c == u'\r')
        return index + 1 < text.size() && text.at(index + 1) == u'\n' ? 2 : 1;
    return c == u'\n' || c == QChar::ParagraphSeparator ? 1 : 0;
}

ParagraphLayout::ParagraphLayout(const AttributedString &text, qsizetype start, qsizetype length, FontResolver &fonts,
                                 Mode mode)
    : m_text(text.mid(start, length))
    , m_start(start)
    , m_length(m_text.length())
{
    QString layoutText = m_text.string();
    if (mode == Mode::SingleLine) {
        // QTextLayout breaks lines at these; on one line they are inert like a line feed.
        for (QChar &c : layoutText) {
            if (isBreakForSingleLine(c))
                c = u'\n';
        }
    }
    m_rightToLeft = layoutText.isRightToLeft();

    // The paragraph's own font sizes an empty paragraph: that of its break, if it has one.
    const TextAttributes first = m_text.isEmpty() ? text.attributesAt(start) : m_text.attributesAt(0);
    // Laid out against a 72-dpi device: one point is one pixel.
    m_layout = std::make_unique<QTextLayout>(layoutText, fonts.fontFor(first), layoutDevice());
    m_layout->setFormats(fontRanges(m_text, fonts));
    m_layout->setCacheEnabled(true);

    QTextOption option;
    option.setTextDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setTabStopDistance(kTabInterval);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    if (mode == Mode::SingleLine)
        breakLines(kUnlimitedWidth, false);
}

void ParagraphLayout::breakLines(double width, bool justified)
{
    const bool unlimited = !(width < kUnlimitedWidth);
    QTextOption option = m_layout->textOption();
    option.setAlignment(justified && !unlimited ? Qt::AlignJustify : Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(unlimited ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);

    const double lineWidth = unlimited ? kUnlimitedWidth : std::max(width, 0.0);
    // QTextLayout also wants the ink of a line's last glyph inside the width, where the platform's
    // engine breaks by advances alone; so a frame as wide as the widest line it measured (the
    // suggested width) would push that line's last word down. A line is first laid out with room
    // for a glyph's overhang (one em of the paragraph's largest font) and keeps that break when
    // its advance, trailing white space left out, fits the width. Justified lines are spread to
    // the width QTextLayout breaks them at, so they keep the plain width.
    double overhang = 0.0;
    for (const TextRun &run : m_text.runs())
        overhang = std::max(overhang, pointSizeOf(run.attributes));
    m_layout->beginLayout();
    double y = 0.0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        if (unlimited || justified) {
            line.setLineWidth(lineWidth);
        } else {
            line.setLineWidth(lineWidth + overhang);
            if (line.horizontalAdvance() > lineWidth + kAdvanceTolerance)
                line.setLineWidth(lineWidth);
        }
        line.setPosition(QPointF(0.0, y));
        y += line.ascent() + line.descent() + line.leading();
    }
    m_layout->endLayout();
}

double ParagraphLayout::pointSizeAt(qsizetype index) const
{
    return pointSizeOf(m_text.attributesAt(index));
}

TextLine LineFactory::line(const std::shared_ptr<const ParagraphLayout> &paragraph, int index, qsizetype extraLength)
{
    const QTextLayout &layout = paragraph->layout();
    if (index < 0 || index >= layout.lineCount())
        return TextLine();
    const QTextLine l = layout.lineAt(index);
    auto d = std::make_shared<LineData>();
    d->paragraph = paragraph;
    d->lineIndex = index;
    d->rightToLeft = paragraph->isRightToLeft();

    const qsizetype from = l.textStart();
    const qsizetype to = from + l.textLength();
    d->start = paragraph->start() + from;
    d->length = l.textLength() + extraLength;

    // The caret positions at the line's logical ends span all of it, trailing white space included
    // (QTextLine's own advance leaves that out of wrapped lines).
    const double startX = l.cursorToX(int(from));
    const double endX = l.cursorToX(int(to));
    const double width = std::max(l.horizontalAdvance(), std::abs(endX - startX));
    d->bounds = TextLineBounds{l.ascent(), l.descent(), l.leading(), width};

    const QString &s = paragraph->text().string();
    qsizetype contentEnd = to;
    while (contentEnd > from && isWhitespace(s.at(contentEnd - 1)))
        --contentEnd;
    if (contentEnd == from)
        d->trailingWhitespace = width;
    else if (contentEnd < to)
        d->trailingWhitespace = std::clamp(std::abs(endX - l.cursorToX(int(contentEnd))), 0.0, width);

    d->layoutAlignment = l.naturalTextRect().x() - l.x();
    d->layoutOrigin = QPointF(l.x() + d->layoutAlignment, l.y() + l.ascent());

    for (const TextRun &run : paragraph->text().runs()) {
        const qsizetype a = std::max(run.start, from);
        const qsizetype b = std::min(run.end(), to);
        if (a >= b)
            continue;
        for (QGlyphRun glyphs : layout.glyphRuns(int(a), int(b - a))) {
            if (glyphs.glyphIndexes().isEmpty())
                continue;
            QList<QPointF> positions = glyphs.positions();
            for (QPointF &p : positions)
                p -= d->layoutOrigin;
            const QRectF bounds = glyphs.boundingRect().translated(-d->layoutOrigin);
            glyphs.setPositions(positions);
            glyphs.setBoundingRect(bounds);
            d->runs.append(TextGlyphRun{glyphs, paragraph->start() + a, b - a, run.attributes, pointSizeOf(run.attributes)});
        }
    }
    return TextLine(std::move(d));
}

} // namespace qz::typesetting
