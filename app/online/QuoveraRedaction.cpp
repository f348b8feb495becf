/*
 * Prepares text for the online log: long bodies are shortened, secrets blanked and control
 * characters made visible. logOnlineIf passes through logOnline, so both share the same redaction
 * and escaping.
 */
#include "app/online/QuoveraRedaction.h"

#include "app/online/OnlineLog.h"

namespace qz::online {

namespace {

QString escapeControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A carriage return, for example, is written as \x0d.
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c.unicode() == 0x7f)
            out += QStringLiteral("\\x7f");
        else
            out += c;
    }
    return out;
}

} // namespace

QString cutLongText(const QString &text)
{
    if (text.size() <= 1024)
        return text;
    // The result has 517 characters: 256, the five of the separator, and 256.
    return text.left(256) + QStringLiteral("\n...\n") + text.right(256);
}

QString bodyForLog(const QByteArray &body)
{
    // Blanked before it is cut: a cut can part a secret's name from its value.
    return cutLongText(redactSecrets(QString::fromUtf8(body)));
}

void logOnline(const QString &line)
{
    // Redaction comes first so that it sees the text before escapes are put into it.
    QZ_LOG(lcOnlineServices) << escapeControls(redactSecrets(line));
}

void logOnlineIf(bool on, const QString &line)
{
    if (on)
        logOnline(line);
}

} // namespace qz::online
