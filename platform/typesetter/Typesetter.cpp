/*
 * Finds where a line ends by laying out the rest of its paragraph at the given width, and builds
 * lines from character ranges. Each call makes its own layout and font resolver, so nothing but
 * the text is kept between calls.
 */
#include "platform/typesetter/Typesetter.h"

#include "platform/typesetter/ParagraphLayout_p.h"

#include <algorithm>

namespace qz {

Typesetter::Typesetter(AttributedString text)
    : m_text(std::move(text))
{
}

qsizetype Typesetter::suggestLineBreak(qsizetype start, double width) const
{
    const QString &s = m_text.string();
    if (start < 0 || start >= s.size())
        return 0;
    qsizetype breakAt = start;
    while (breakAt < s.size() && typesetting::paragraphBreakLength(s, breakAt) == 0)
        ++breakAt;
    const qsizetype breakLength = typesetting::paragraphBreakLength(s, breakAt);
    // An empty paragraph yields just its break.
    if (breakAt == start)
        return breakLength;

    typesetting::FontResolver fonts;
    typesetting::ParagraphLayout paragraph(m_text, start, breakAt - start, fonts);
    paragraph.breakLines(width, false);
    if (paragraph.layout().lineCount() == 0)
        return breakAt - start + breakLength;
    // At least one character, so a caller that advances by the count moves on even at a width too
    // narrow for a glyph.
    const qsizetype count = std::max(qsizetype(paragraph.layout().lineAt(0).textLength()), qsizetype(1));
    // For "abc", a line feed and "def", a first line holding all of "abc" returns 4, not 3.
    return count >= breakAt - start ? breakAt - start + breakLength : count;
}

TextLine Typesetter::createLine(qsizetype start, qsizetype length) const
{
    const qsizetype from = std::clamp(start, qsizetype(0), m_text.length());
    const qsizetype to = std::clamp(start + std::max(length, qsizetype(0)), from, m_text.length());
    if (from == to)
        return TextLine();
    typesetting::FontResolver fonts;
    auto paragraph = std::make_shared<typesetting::ParagraphLayout>(m_text, from, to - from, fonts,
                                                                    typesetting::ParagraphLayout::Mode::SingleLine);
    return typesetting::LineFactory::line(paragraph, 0);
}

} // namespace qz
