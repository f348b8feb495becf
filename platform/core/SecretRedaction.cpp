#include "platform/core/SecretRedaction.h"

#include <QRegularExpression>
#include <QStringView>
#include <QUrl>

namespace qz {

bool isSecretKey(const QString &key)
{
    static const char *const words[] = {"token", "secret", "password", "newpass", "code",
                                        "verifier", "authorization", "cookie"};
    const QString lower = key.toLower();
    for (const char *word : words) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

namespace {

const QString kBlank = QStringLiteral("***");

// Indented "Name: value" lines, as headers are logged one a line.
QString redactHeaderLines(const QString &text)
{
    static const QRegularExpression line(QStringLiteral("(^|\\n)([ \\t]+)([A-Za-z0-9_-]+)([ \\t]*:[ \\t]*)([^\\n]*)"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = line.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecretKey(m.captured(3)) || m.captured(5).isEmpty())
            continue;
        out += QStringView(text).mid(last, m.capturedStart(5) - last);
        out += kBlank;
        last = m.capturedEnd(5);
    }
    out += QStringView(text).mid(last);
    return out;
}

// "key": value members of JSON text (strings, numbers, literals).
QString redactJsonMembers(const QString &text)
{
    static const QRegularExpression member(
        QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"(\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = member.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecretKey(m.captured(1)))
            continue;
        out += QStringView(text).mid(last, m.capturedStart(3) - last);
        out += m.captured(3).startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : kBlank;
        last = m.capturedEnd(3);
    }
    out += QStringView(text).mid(last);
    return out;
}

// key=value pairs of queries, form bodies and parameter dumps.
QString redactPairs(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("([^\\s=&?#;,{}\"']+)=([^&\\s#;,}\"']*)"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = pair.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString key = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
        if (!isSecretKey(key) || m.captured(2).isEmpty())
            continue;
        out += QStringView(text).mid(last, m.capturedStart(2) - last);
        out += kBlank;
        last = m.capturedEnd(2);
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

QString redactSecrets(const QString &text)
{
    return redactPairs(redactJsonMembers(redactHeaderLines(text)));
}

} // namespace qz
