/*
 * Keeps a string and an ordered list of attribute runs in step: building and cutting text go
 * through append, while attribute changes go through modifyAttributes. Append grows the last run
 * or opens a new one, so joined text never gains a needless boundary. A range change first splits
 * the runs at both ends of the range, applies the change to the pieces inside, then merges
 * neighbours that became equal. Lookups depend on the runs being sorted and gapless, because they
 * search by start position alone.
 */
#include "platform/text/AttributedString.h"

#include <QStringList>

#include <algorithm>

namespace qz {

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
    : m_text(text)
{
    // Empty text gets no run, so the attributes passed with it are dropped.
    if (!m_text.isEmpty())
        m_runs.append(TextRun{0, m_text.size(), attributes});
}

qsizetype AttributedString::runIndexAt(qsizetype index) const
{
    if (index < 0 || index >= m_text.size())
        return -1;
    // upper_bound finds the first run that starts after the position; the run before it holds the
    // position. With runs starting at 0, 3 and 7, position 3 finds the run at 7 (index 2), so the
    // answer is 1.
    const auto it = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                                     [](qsizetype position, const TextRun &run) { return position < run.start; });
    return qsizetype(it - m_runs.cbegin()) - 1;
}

TextAttributes AttributedString::attributesAt(qsizetype index, TextRun *run) const
{
    const qsizetype found = runIndexAt(index);
    if (found < 0) {
        if (run)
            *run = TextRun();
        return TextAttributes();
    }
    if (run)
        *run = m_runs.at(found);
    return m_runs.at(found).attributes;
}

void AttributedString::append(const QString &text, const TextAttributes &attributes)
{
    if (text.isEmpty())
        return;
    // Growing the last run when the attributes match keeps equal neighbours from arising.
    if (!m_runs.isEmpty() && m_runs.last().attributes == attributes)
        m_runs.last().length += text.size();
    else
        m_runs.append(TextRun{m_text.size(), text.size(), attributes});
    // The text grows last because a new run starts at the old size.
    m_text += text;
}

void AttributedString::append(const AttributedString &other)
{
    // Appending to itself would add runs to the list that the loop below is walking, so a copy is
    // read instead.
    if (&other == this) {
        const AttributedString copy = other;
        append(copy);
        return;
    }
    for (const TextRun &run : other.m_runs)
        append(other.m_text.mid(run.start, run.length), run.attributes);
}

void AttributedString::splitAt(qsizetype index)
{
    const qsizetype found = runIndexAt(index);
    if (found < 0 || m_runs.at(found).start == index)
        return;
    TextRun &first = m_runs[found];
    // The tail is built before the head is shortened, since it needs the old end. Splitting a run
    // of 0..5 at 2 leaves 0..2 and inserts 2..5.
    TextRun second{index, first.end() - index, first.attributes};
    first.length = index - first.start;
    m_runs.insert(found + 1, second);
}

void AttributedString::setAttributes(qsizetype start, qsizetype length, const TextAttributes &attributes)
{
    modifyAttributes(start, length, [&attributes](TextAttributes &current) { current = attributes; });
}

void AttributedString::modifyAttributes(qsizetype start, qsizetype length,
                                        const std::function<void(TextAttributes &)> &change)
{
    const qsizetype from = std::clamp<qsizetype>(start, 0, m_text.size());
    // A negative length selects nothing here, unlike in mid, where it means up to the end.
    const qsizetype to = length < 0 ? from : std::clamp<qsizetype>(start + length, from, m_text.size());
    if (from >= to || !change)
        return;
    // After both splits no run straddles a border, so the test below can take or leave whole runs.
    // A border at the end of the text needs no split, and splitAt returns at once.
    splitAt(from);
    splitAt(to);
    for (TextRun &run : m_runs) {
        if (run.start >= from && run.end() <= to)
            change(run.attributes);
    }
    // The change may have made neighbours equal, inside the range or across its borders.
    normalize();
}

AttributedString AttributedString::mid(qsizetype start, qsizetype length) const
{
    const qsizetype from = std::clamp<qsizetype>(start, 0, m_text.size());
    const qsizetype to = length < 0 ? m_text.size() : std::clamp<qsizetype>(start + length, from, m_text.size());
    AttributedString part;
    for (const TextRun &run : m_runs) {
        const qsizetype pieceStart = std::max(run.start, from);
        const qsizetype pieceEnd = std::min(run.end(), to);
        // Runs outside the range give an empty or reversed overlap and are passed over.
        if (pieceStart < pieceEnd)
            part.append(m_text.mid(pieceStart, pieceEnd - pieceStart), run.attributes);
    }
    return part;
}

void AttributedString::normalize()
{
    QList<TextRun> merged;
    merged.reserve(m_runs.size());
    for (const TextRun &run : std::as_const(m_runs)) {
        if (run.length <= 0)
            continue;
        // The touching test keeps a merge from stretching a run over a gap.
        if (!merged.isEmpty() && merged.last().attributes == run.attributes && merged.last().end() == run.start)
            merged.last().length += run.length;
        else
            merged.append(run);
    }
    m_runs = merged;
}

QString AttributedString::description() const
{
    QStringList parts;
    for (const TextRun &run : m_runs)
        parts << QStringLiteral("\"%1\"{%2}").arg(m_text.mid(run.start, run.length), run.attributes.description());
    return parts.join(QLatin1Char(' '));
}

} // namespace qz
