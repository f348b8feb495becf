#include "platform/core/SecretRedaction.h"

#include <QRegularExpression>
#include <QStringView>
#include <QUrl>

#include <functional>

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

// The text with the value group of every match whose key is a secret replaced by the blank the
// function gives for the value (nothing for a value that stays).
QString blankValues(const QString &text, const QRegularExpression &pattern, int keyGroup, int valueGroup,
                    const std::function<QString(const QString &key, const QString &value)> &blankFor)
{
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString blank = blankFor(m.captured(keyGroup), m.captured(valueGroup));
        if (blank.isNull())
            continue;
        out += QStringView(text).mid(last, m.capturedStart(valueGroup) - last);
        out += blank;
        last = m.capturedEnd(valueGroup);
    }
    out += QStringView(text).mid(last);
    return out;
}

// Indented "Name: value" lines, as headers are logged one a line.
QString redactHeaderLines(const QString &text)
{
    static const QRegularExpression line(QStringLiteral("(^|\\n)([ \\t]+)([A-Za-z0-9_-]+)([ \\t]*:[ \\t]*)([^\\n]*)"));
    return blankValues(text, line, 3, 5, [](const QString &key, const QString &value) {
        return isSecretKey(key) && !value.isEmpty() ? kBlank : QString();
    });
}

// "key": value members of JSON text (strings, numbers, literals).
QString redactJsonMembers(const QString &text)
{
    static const QRegularExpression member(
        QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"(\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    return blankValues(text, member, 1, 3, [](const QString &key, const QString &value) {
        if (!isSecretKey(key))
            return QString();
        return value.startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : kBlank;
    });
}

// key=value pairs of queries, form bodies and parameter dumps.
QString redactPairs(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("([^\\s=&?#;,{}\"']+)=([^&\\s#;,}\"']*)"));
    return blankValues(text, pair, 1, 2, [](const QString &key, const QString &value) {
        return isSecretKey(QUrl::fromPercentEncoding(key.toUtf8())) && !value.isEmpty() ? kBlank : QString();
    });
}

} // namespace

QString redactSecrets(const QString &text)
{
    return redactPairs(redactJsonMembers(redactHeaderLines(text)));
}

} // namespace qz
