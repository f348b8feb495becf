/*
 * Splits a text into grapheme clusters and measures or typesets them one by one, keeping each
 * answer in a hash so that a repeated letter is measured once. A layout starts with reset(), and
 * the lookups then fill the caches under the attributes last set. Kerning is worked out from three
 * of those sizes.
 */
#include "engine/drawing/TextCharacterMeasure.h"

#include "platform/typesetter/Framesetter.h"

#include <QTextBoundaryFinder>

namespace qz {

QStringList TextCharacterMeasure::characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = text.size(); // no further boundary: the rest is one cluster
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

bool TextCharacterMeasure::isLineFeed(const QString &character)
{
    return character == u"\n" || character == u"\r\n";
}

void TextCharacterMeasure::reset(const qz::TextAttributes &attributes)
{
    setAttributes(attributes);
    m_kerning.clear();
}

void TextCharacterMeasure::setAttributes(const qz::TextAttributes &attributes)
{
    m_attributes = attributes;
    m_sizes.clear();
    m_lines.clear();
}

QSizeF TextCharacterMeasure::size(const QString &text)
{
    auto found = m_sizes.constFind(text);
    if (found != m_sizes.constEnd())
        return *found;
    const QSizeF measured = qz::measuredSize(text, m_attributes);
    m_sizes.insert(text, measured);
    return measured;
}

const qz::TextLine &TextCharacterMeasure::line(const QString &text)
{
    auto found = m_lines.find(text);
    if (found == m_lines.end())
        found = m_lines.insert(text, qz::TextLine::fromAttributedString(qz::AttributedString(text, m_attributes)));
    // The reference points into the hash, so use it before another call inserts a line and may
    // move the entries.
    return *found;
}

float TextCharacterMeasure::KerningForCharacter(const QString &character, const QString &previous)
{
    if (previous.isEmpty())
        return 0.0f;
    const QString key = previous + character;
    auto found = m_kerning.constFind(key);
    if (found != m_kerning.constEnd())
        return *found;
    // Widths of 10 and 8 with a pair 17 wide give 1. The pair's own size enters the size cache
    // too.
    const float kerning = float(size(character).width()) + float(size(previous).width()) - float(size(key).width());
    m_kerning.insert(key, kerning);
    return kerning;
}

} // namespace qz
