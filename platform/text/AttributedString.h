#pragma once

// Styled text: a string plus runs of attributes that cover it. Positions and lengths count UTF-16
// code units, as QString does.
//
// Invariants, kept by every operation: the runs cover the whole text in order without gaps, none is
// empty, and two neighbours never carry equal attributes. Empty text has no runs.
//
//   qz::AttributedString text(QStringLiteral("Hello"), attributes);
//   for (const qz::TextRun &run : text.runs())
//       draw(text.string().mid(run.start, run.length), run.attributes);

#include "platform/text/TextAttributes.h"

#include <QList>
#include <QString>

#include <functional>

namespace qz {

struct TextRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    TextAttributes attributes;

    qsizetype end() const { return start + length; }

    friend bool operator==(const TextRun &, const TextRun &) = default;
};

class AttributedString
{
public:
    AttributedString() = default;
    // Plain text with one set of attributes over all of it.
    explicit AttributedString(const QString &text, const TextAttributes &attributes = TextAttributes());

    const QString &string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    const QList<TextRun> &runs() const { return m_runs; }

    // The attributes at a position; empty attributes outside the text. The run that holds the
    // position is stored in *run when given.
    TextAttributes attributesAt(qsizetype index, TextRun *run = nullptr) const;

    void append(const QString &text, const TextAttributes &attributes = TextAttributes());
    void append(const AttributedString &other);

    // Replaces the attributes over a range (clipped to the text).
    void setAttributes(qsizetype start, qsizetype length, const TextAttributes &attributes);
    // Changes the attributes of every run piece inside a range (clipped to the text):
    //   text.modifyAttributes(0, text.length(), [](qz::TextAttributes &a) { a.underline = true; });
    void modifyAttributes(qsizetype start, qsizetype length, const std::function<void(TextAttributes &)> &change);

    // The part of the text in a range, with its attributes; length -1 means up to the end.
    AttributedString mid(qsizetype start, qsizetype length = -1) const;

    // "text" {attributes} per run; for log lines.
    QString description() const;

    friend bool operator==(const AttributedString &, const AttributedString &) = default;

private:
    qsizetype runIndexAt(qsizetype index) const;
    // Splits the run that holds the position so that a run starts there.
    void splitAt(qsizetype index);
    void normalize();

    QString m_text;
    QList<TextRun> m_runs;
};

} // namespace qz
