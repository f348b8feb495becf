// The JSON pass of the redaction: a scanner that reads JSON by its grammar wherever an object or an
// array begins in a text, notes the span of every value whose member key names a secret, and
// replaces those spans, so that the text keeps its own layout and key order.

#include "platform/core/SecretRedaction.h"
#include "platform/core/SecretRedaction_p.h"

#include <QList>

namespace qz::redaction {

namespace {

struct Blank
{
    qsizetype begin = 0;
    qsizetype end = 0;
    bool quoted = false;
};

class JsonScanner
{
public:
    JsonScanner(const QString &text, qsizetype at, QList<Blank> &blanks)
        : m_text(text)
        , m_at(at)
        , m_blanks(blanks)
    {
    }

    // Reads one value, under a member's key of the verdict given; false where the text stops being
    // JSON (blanks of members read whole by then stay noted).
    bool value(Verdict verdict, int depth = 0)
    {
        skipSpace();
        if (m_at >= m_text.size() || depth > kDeepest)
            return false;
        const qsizetype begin = m_at;
        const qsizetype noted = m_blanks.size();
        const QChar c = m_text.at(m_at);
        bool read = false;
        bool quoted = false;
        QString text;   // a string's or a scalar's text, judged with the key
        if (c == u'{') {
            read = object(depth);
        } else if (c == u'[') {
            read = array(depth);
        } else if (c == u'"') {
            read = quoted = string(verdict == Verdict::Plain ? nullptr : &text);
        } else {
            read = scalar();
            text = m_text.mid(begin, m_at - begin);
        }
        const bool whole = c == u'{' || c == u'[';
        if (read && verdict != Verdict::Plain && (whole || hides(verdict, text))) {
            // The whole value goes, whatever secrets inside it were noted.
            m_blanks.resize(noted);
            m_blanks.append(Blank{begin, m_at, quoted});
        }
        return read;
    }

    qsizetype position() const { return m_at; }

private:
    static constexpr int kDeepest = 256;

    void skipSpace()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    bool take(char16_t c)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool object(int depth)
    {
        ++m_at;
        if (take(u'}'))
            return true;
        for (;;) {
            skipSpace();
            QString key;
            if (m_at >= m_text.size() || m_text.at(m_at) != u'"' || !string(&key) || !take(u':'))
                return false;
            if (!value(judgeKey({}, keyWords(key)), depth + 1))
                return false;
            if (take(u'}'))
                return true;
            if (!take(u','))
                return false;
        }
    }

    bool array(int depth)
    {
        ++m_at;
        if (take(u']'))
            return true;
        for (;;) {
            if (!value(Verdict::Plain, depth + 1))
                return false;
            if (take(u']'))
                return true;
            if (!take(u','))
                return false;
        }
    }

    // A string at the opening quote; its text (escapes read) into `decoded` when given.
    bool string(QString *decoded)
    {
        ++m_at;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at++);
            if (c == u'"')
                return true;
            if (c == u'\n')
                return false;
            if (c != u'\\') {
                if (decoded)
                    decoded->append(c);
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const QChar escaped = m_text.at(m_at++);
            if (escaped == u'u') {
                bool ok = false;
                const uint code = QStringView(m_text).mid(m_at, 4).toUInt(&ok, 16);
                if (!ok || m_at + 4 > m_text.size())
                    return false;
                m_at += 4;
                if (decoded)
                    decoded->append(QChar(char16_t(code)));
            } else if (decoded) {
                decoded->append(escaped);
            }
        }
        return false;
    }

    // A number or a literal: a run of the characters they are made of.
    bool scalar()
    {
        const qsizetype begin = m_at;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at);
            if (!(c.isLetterOrNumber() || c == u'-' || c == u'+' || c == u'.'))
                break;
            ++m_at;
        }
        const QStringView run = QStringView(m_text).mid(begin, m_at - begin);
        if (run == u"true" || run == u"false" || run == u"null")
            return true;
        bool number = false;
        static_cast<void>(run.toDouble(&number));   // only whether it reads as a number
        return number;
    }

    const QString &m_text;
    qsizetype m_at;
    QList<Blank> &m_blanks;
};

} // namespace

QString blankJsonSecrets(const QString &text)
{
    QList<Blank> blanks;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = [&] {
            for (qsizetype i = at; i < text.size(); ++i) {
                if (text.at(i) == u'{' || text.at(i) == u'[')
                    return i;
            }
            return text.size();
        }();
        if (open >= text.size())
            break;
        JsonScanner scanner(text, open, blanks);
        static_cast<void>(scanner.value(Verdict::Plain));   // what was read whole is noted either way
        // Go on after what was read, JSON or not: an unclosed bracket is not read twice.
        at = std::max(open + 1, scanner.position());
    }
    if (blanks.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (const Blank &blank : blanks) {
        out += QStringView(text).mid(last, blank.begin - last);
        out += blank.quoted ? QStringLiteral("\"***\"") : QStringLiteral("***");
        last = blank.end;
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace qz::redaction
