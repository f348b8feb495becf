#include "platform/core/SecretRedaction.h"

#include "platform/core/SecretRedaction_p.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringView>
#include <QUrl>

#include <functional>

namespace qz {

namespace {

// The key in lower case without separators: "X-Api-Key" and "api_key" are both "apikey".
QString squeezed(const QString &key)
{
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

// The parts of a key between its separators and at its capitals: "X-Auth" is "x", "auth";
// "userSid" is "user", "sid".
QStringList keyParts(const QString &key)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        const bool boundary = !c.isLetterOrNumber() || (c.isUpper() && i > 0 && key.at(i - 1).isLower());
        if (boundary && !part.isEmpty()) {
            parts << part.toLower();
            part.clear();
        }
        if (c.isLetterOrNumber())
            part += c;
    }
    if (!part.isEmpty())
        parts << part.toLower();
    return parts;
}

// Words that name a secret wherever they stand in a key ("access_token", "X-Api-Key").
constexpr const char *kSecretWords[] = {"token",     "secret",     "password",   "passwd",        "passphrase",
                                        "newpass",   "code",       "verifier",   "authorization", "cookie",
                                        "apikey",    "sessionid",  "sessid",     "credential",    "privatekey",
                                        "jwt",       "signature"};
// Short words that name one only as a whole part of a key: "sid" but not "side", "auth" but not
// "author", "pin" but not "spinner".
constexpr const char *kSecretParts[] = {"pwd", "sid", "auth", "pass", "pin"};

} // namespace

bool isSecretKey(const QString &key)
{
    const QString plain = squeezed(key);
    for (const char *word : kSecretWords) {
        if (plain.contains(QLatin1String(word)))
            return true;
    }
    const QStringList keyWords = keyParts(key);
    for (const char *part : kSecretParts) {
        if (keyWords.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

namespace {

const QString kBlank = QStringLiteral("***");

// The text with the value group of every match replaced by the blank the function gives for the
// match (a null text for a value that stays).
QString blankMatches(const QString &text, const QRegularExpression &pattern, int valueGroup,
                     const std::function<QString(const QRegularExpressionMatch &)> &blankFor)
{
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(valueGroup) < last)
            continue;
        const QString blank = blankFor(m);
        if (blank.isNull())
            continue;
        out += QStringView(text).mid(last, m.capturedStart(valueGroup) - last);
        out += blank;
        last = m.capturedEnd(valueGroup);
    }
    out += QStringView(text).mid(last);
    return out;
}

QString blankWhenSecret(const QString &key, const QString &value)
{
    return isSecretKey(key) && !value.isEmpty() ? kBlank : QString();
}

// <password>...</password>, <ns:token attr="x">...</ns:token>.
QString redactXmlElements(const QString &text)
{
    static const QRegularExpression element(
        QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?([A-Za-z_][\\w.-]*))(?:\\s[^<>]*)?>([^<]*)</\\1\\s*>"));
    return blankMatches(text, element, 3, [](const QRegularExpressionMatch &m) {
        return blankWhenSecret(m.captured(2), m.captured(3).trimmed());
    });
}

// Property-list pairs: <key>token</key> followed by its value element.
QString redactPlistPairs(const QString &text)
{
    static const QRegularExpression pair(
        QStringLiteral("<key>\\s*([^<]*?)\\s*</key>\\s*<(string|data|integer|real)>([^<]*)</\\2>"));
    return blankMatches(text, pair, 3, [](const QRegularExpressionMatch &m) {
        return blankWhenSecret(m.captured(1), m.captured(3).trimmed());
    });
}

// "Name: value" lines: indented ones (headers logged one a line) with any secret name; lines at
// the margin only with a header's name, since a log line such as "getToken: ..." is no header.
QString redactHeaderLines(const QString &text)
{
    static const QRegularExpression line(
        QStringLiteral("(^|\\n)([ \\t]*)([A-Za-z0-9_-]+)([ \\t]*:[ \\t]*)([^\\n]*)"));
    static const QRegularExpression headerName(
        QStringLiteral("^(?:(?:proxy-)?authorization|(?:set-)?cookie|x-[a-z0-9-]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return blankMatches(text, line, 5, [](const QRegularExpressionMatch &m) {
        const QString name = m.captured(3);
        if (m.captured(2).isEmpty() && !headerName.match(name).hasMatch())
            return QString();
        return blankWhenSecret(name, m.captured(5).trimmed());
    });
}

// An Authorization value wherever it stands ("Authorization = \"OAuth ...\";", "{Authorization:
// Bearer ...}"), to the end of its quotes or of its line; and a bearer or basic credential.
QString redactAuthorization(const QString &text)
{
    static const QRegularExpression authorization(
        QStringLiteral("\\b(?:proxy-)?authorization[\"']?\\s*[:=]\\s*(\"(?:[^\"\\\\\\n]|\\\\.)*\"|'[^'\\n]*'|[^\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression credential(QStringLiteral("\\b(?:Bearer|Basic)\\s+([A-Za-z0-9._~+/=-]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString once = blankMatches(text, authorization, 1, [](const QRegularExpressionMatch &m) {
        const QString value = m.captured(1);
        if (value.trimmed().isEmpty() || value == kBlank)
            return QString();
        return value.startsWith(u'"') ? QStringLiteral("\"***\"") : kBlank;
    });
    return blankMatches(once, credential, 1, [](const QRegularExpressionMatch &m) {
        return m.captured(1) == kBlank ? QString() : kBlank;
    });
}

// The password of a URL's user information: "https://ann:pw@host", "ann:pw@host".
QString redactUserInfo(const QString &text)
{
    static const QRegularExpression userInfo(
        QStringLiteral("(?:^|(?<=[\\s(<\"'=,;]|//))[^\\s:/@\"'<>()]+:([^\\s/@\"'<>]+)@(?=[A-Za-z0-9\\[])"));
    return blankMatches(text, userInfo, 1, [](const QRegularExpressionMatch &) { return kBlank; });
}

// key=value pairs of queries, form bodies and parameter dumps; a key is judged percent-decoded.
QString redactPairs(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("([^\\s=&?#;,{}\"']+)=([^&\\s#;,}\"']*)"));
    return blankMatches(text, pair, 2, [](const QRegularExpressionMatch &m) {
        return blankWhenSecret(QUrl::fromPercentEncoding(m.captured(1).toUtf8()), m.captured(2));
    });
}

// key="value" and key='value' pairs, as OAuth parameters and attributes print them
// ("oauth_token=\"abc\", oauth_nonce=\"x\""). Only "key=" is consumed, the value looked at ahead of
// it, so a value that names no secret is still looked through ("href=\"?token=abc\"").
QString redactQuotedPairs(const QString &text)
{
    static const QRegularExpression pair(
        QStringLiteral("([^\\s=&?#;,{}\"']+)=(?=(\"(?:[^\"\\\\\\n]|\\\\.)*\"|'[^'\\n]*'))"));
    return blankMatches(text, pair, 2, [](const QRegularExpressionMatch &m) {
        const QString value = m.captured(2);
        if (value.size() <= 2 || !isSecretKey(QUrl::fromPercentEncoding(m.captured(1).toUtf8())))
            return QString();
        return value.startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : QStringLiteral("'***'");
    });
}

// "key": value members of JSON that does not read as a whole (a body cut short, a broken reply).
QString redactJsonMembers(const QString &text)
{
    static const QRegularExpression member(
        QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"(\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    return blankMatches(text, member, 3, [](const QRegularExpressionMatch &m) {
        if (!isSecretKey(m.captured(1)))
            return QString();
        return m.captured(3).startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : kBlank;
    });
}

// 'key': value members of single-quoted dictionaries (Python's and JavaScript's prints, Perl's and
// PHP's "=>").
QString redactSingleQuotedMembers(const QString &text)
{
    static const QRegularExpression member(
        QStringLiteral("'((?:[^'\\\\\\n]|\\\\.)*)'([ \\t]*(?::|=>?)[ \\t]*)('(?:[^'\\\\\\n]|\\\\.)*'|[^,}\\]\\s]+)"));
    return blankMatches(text, member, 3, [](const QRegularExpressionMatch &m) {
        if (!isSecretKey(m.captured(1)))
            return QString();
        return m.captured(3).startsWith(QLatin1Char('\'')) ? QStringLiteral("'***'") : kBlank;
    });
}

// "key = value;" statements of dictionary and property-list prints: "token = abc;",
// "\"oauth_token\" = abc;", "secret = \"two words\";".
QString redactStatements(const QString &text)
{
    static const QRegularExpression statement(QStringLiteral(
        "(?:^|(?<=[\\s{;(,]))(\"?)([A-Za-z_][\\w.-]*)\\1[ \\t]*=[ \\t]*(\"(?:[^\"\\\\\\n]|\\\\.)*\"|[^;\"\\n]*?)[ \\t]*;"));
    return blankMatches(text, statement, 3, [](const QRegularExpressionMatch &m) {
        const QString value = m.captured(3);
        if (value.isEmpty() || !isSecretKey(m.captured(2)))
            return QString();
        return value.startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : kBlank;
    });
}

// "key = value" with blanks about the "=" and the value bare to the next blank, as configuration
// dumps and prose print it ("access_token = abc expires_in = 3600"); a quoted value goes whole.
QString redactSpacedAssignments(const QString &text)
{
    static const QRegularExpression assignment(QStringLiteral(
        "(?:^|(?<=[\\s{;(,]))([A-Za-z_][\\w.-]*)(?:[ \\t]+=[ \\t]*|[ \\t]*=[ \\t]+)"
        "(\"(?:[^\"\\\\\\n]|\\\\.)*\"|'[^'\\n]*'|[^\\s;,&=\"'}]+)"));
    return blankMatches(text, assignment, 2, [](const QRegularExpressionMatch &m) {
        const QString value = m.captured(2);
        if (!isSecretKey(m.captured(1)) || value == kBlank || value == QLatin1String("\"***\"")
            || value == QLatin1String("'***'"))
            return QString();
        if (value.startsWith(QLatin1Char('"')))
            return QStringLiteral("\"***\"");
        return value.startsWith(QLatin1Char('\'')) ? QStringLiteral("'***'") : kBlank;
    });
}

// Percent-encoded text inside a value ("redirect=https%3A%2F%2Fhost%2Fcb%3Fcode%3D..."): each run
// of it is read decoded, and where that holds a secret the run is written again from the blanked
// text, encoded as before.
QString redactEncodedRuns(const QString &text)
{
    // Whole runs only, each looked through once: a long text without escapes costs no more.
    static const QRegularExpression run(QStringLiteral(
        "(?<![^\\s\"'<>=&;,()\\[\\]{}])(?=[^\\s\"'<>=&;,()\\[\\]{}]*?%[0-9A-Fa-f]{2})[^\\s\"'<>=&;,()\\[\\]{}]++"));
    return blankMatches(text, run, 0, [](const QRegularExpressionMatch &m) {
        const QString encoded = m.captured(0);
        const QString decoded = QUrl::fromPercentEncoding(encoded.toUtf8());
        // Decoding makes the text shorter each time, so a run encoded twice is read twice at most.
        if (decoded == encoded)
            return QString();
        const QString blanked = redactSecrets(decoded);
        if (blanked == decoded)
            return QString();
        return QString::fromLatin1(QUrl::toPercentEncoding(blanked, QByteArrayLiteral("*")));
    });
}

// A JSON Web Token wherever it stands, whatever names it: three or five dotted parts in base64url,
// the first a JSON header with an "alg".
QString redactJsonWebTokens(const QString &text)
{
    static const QRegularExpression token(QStringLiteral(
        "(?<![A-Za-z0-9_-])(eyJ[A-Za-z0-9_-]+)\\.[A-Za-z0-9_-]*\\.[A-Za-z0-9_-]*(?:\\.[A-Za-z0-9_-]*\\.[A-Za-z0-9_-]*)?"
        "(?![A-Za-z0-9_-])"));
    return blankMatches(text, token, 0, [](const QRegularExpressionMatch &m) {
        QByteArray part = m.captured(1).toLatin1();
        while (part.size() % 4 != 0)
            part.append('=');   // a token leaves its padding out
        const QByteArray::FromBase64Result header = QByteArray::fromBase64Encoding(
            part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!header)
            return QString();
        const QJsonDocument json = QJsonDocument::fromJson(*header);
        return json.isObject() && json.object().contains(QLatin1String("alg")) ? kBlank : QString();
    });
}

// Qt's debug print of a map or hash: ("key", value) pairs, the value bare ("abc", 3) or in its
// QVariant ("QVariant(QString, \"abc\")"); a nested map or list under a secret key goes whole.
QString redactQtDebugPairs(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral(
        "\\(\"((?:[^\"\\\\]|\\\\.)*)\",\\s*(?:QVariant\\(\\s*[\\w:<>]+\\s*,\\s*)?"
        "(\"(?:[^\"\\\\]|\\\\.)*\"|[A-Za-z_]\\w*(?<args>\\((?:[^()\"]++|\"(?:[^\"\\\\]|\\\\.)*+\"|(?&args))*+\\))"
        "|[^()\\s,\"]++(?!\\())"));
    return blankMatches(text, pair, 2, [](const QRegularExpressionMatch &m) {
        if (!isSecretKey(m.captured(1)))
            return QString();
        return m.captured(2).startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : kBlank;
    });
}

// True when one of the name's parts ("access_token" is "access", "token") or the whole of it
// ("apikey") is a secret's word. Stricter than isSecretKey: a "barcode" is not a code.
bool partNamesASecret(const QString &name)
{
    const QStringList parts = keyParts(name);
    const QString whole = squeezed(name);
    for (const char *word : kSecretWords) {
        if (parts.contains(QLatin1String(word)) || whole == QLatin1String(word))
            return true;
    }
    for (const char *part : kSecretParts) {
        if (parts.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

// True when a segment of a URL's path names a secret, read percent-decoded: a path's "barcode" is
// a folder, not a code.
bool segmentNamesASecret(const QString &segment)
{
    return partNamesASecret(QUrl::fromPercentEncoding(segment.toUtf8()));
}

// "key: value" as configuration files and prose print it ("client_secret: abc retries: 2"), the
// value bare to the next blank or quoted. The key is written in lower case, its words joined by
// "_", "-" or ".", and one of its words names a secret: "getToken: ..." is a log line's route and
// "barcode: ..." no code. Only "key:" is consumed, so a value that is itself a key is looked at
// ("config: client_secret: abc").
QString redactColonPairs(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral(
        "(?:^|(?<=[\\s{(\\[,;]))([a-z][a-z0-9]*(?:[_.-][a-z0-9]+)*):[ \\t]*"
        "(?=(\"(?:[^\"\\\\\\n]|\\\\.)*\"|'[^'\\n]*'|[^\\s,;}\\]\"']+))"));
    return blankMatches(text, pair, 2, [](const QRegularExpressionMatch &m) {
        const QString value = m.captured(2);
        if (!partNamesASecret(m.captured(1)) || value == kBlank || value == QLatin1String("\"***\"")
            || value == QLatin1String("'***'"))
            return QString();
        if (value.startsWith(QLatin1Char('"')))
            return QStringLiteral("\"***\"");
        return value.startsWith(QLatin1Char('\'')) ? QStringLiteral("'***'") : kBlank;
    });
}

// A secret in the path of a URL: the segment after one that names it
// ("https://host/oauth/token/<value>/refresh").
QString redactUrlPaths(const QString &text)
{
    static const QRegularExpression url(
        QStringLiteral("\\b[A-Za-z][A-Za-z0-9+.-]*://[^/\\s\"'<>]*(/[^\\s\"'<>?#]*)"));
    static const QRegularExpression segment(QStringLiteral("/([^/;]+)(?=/([^/;]+))"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = url.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString path = blankMatches(m.captured(1), segment, 2, [](const QRegularExpressionMatch &s) {
            return segmentNamesASecret(s.captured(1)) && s.captured(2) != kBlank ? kBlank : QString();
        });
        out += QStringView(text).mid(last, m.capturedStart(1) - last);
        out += path;
        last = m.capturedEnd(1);
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

QString redactSecrets(const QString &text)
{
    QString out = redaction::blankJsonSecrets(text);
    out = redactXmlElements(out);
    out = redactPlistPairs(out);
    out = redactHeaderLines(out);
    out = redactAuthorization(out);
    out = redactUserInfo(out);
    out = redactUrlPaths(out);
    out = redactQuotedPairs(out);
    out = redactPairs(out);
    out = redactStatements(out);
    out = redactSpacedAssignments(out);
    out = redactColonPairs(out);
    out = redactSingleQuotedMembers(out);
    out = redactQtDebugPairs(out);
    out = redactJsonMembers(out);
    out = redactEncodedRuns(out);
    return redactJsonWebTokens(out);
}

} // namespace qz
