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

const QString kBlank = QStringLiteral("***");

using redaction::hidesValue;

// The pattern of up to three words of prose before a key, which judgeKey reads with it where they
// spell one of its keys ("api" of "api key: ..."); a group of its own, followed by the key's group.
QString leadWords()
{
    return QStringLiteral("((?:[A-Za-z]+[ \\t]+(?=[A-Za-z])){0,3}+)");
}

// The verdict of a key written in prose after its lead words.
redaction::Verdict judgeProse(const QString &lead, const QString &key)
{
    return redaction::judgeKey(redaction::keyWords(lead), redaction::keyWords(key));
}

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

// True when the text, which begins with a closing bracket, is closing brackets and marks
// (",;.:!?") up to a blank or its end: what closes around a value, as ")," in "(token: abc), ...".
bool closesAround(QStringView tail)
{
    static constexpr QStringView closers = u")]}>";
    static constexpr QStringView marks = u",;.:!?";
    qsizetype i = 0;
    while (i < tail.size() && closers.contains(tail.at(i)))
        ++i;
    while (i < tail.size() && marks.contains(tail.at(i)))
        ++i;
    return i == tail.size() || tail.at(i).isSpace();
}

// The length of a bare value without the brackets that close around it: "abc" of "abc)," in
// "(token: abc),". A closing bracket is the value's own when the value opened it ("f(x)") or when
// more of the value follows it ("a)b").
qsizetype bareLength(QStringView value)
{
    static constexpr QStringView openers = u"([{<";
    static constexpr QStringView closers = u")]}>";
    QString awaited;   // the closers of the brackets the value opened, innermost last
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (const qsizetype opener = openers.indexOf(c); opener >= 0) {
            awaited += closers.at(opener);
        } else if (closers.contains(c)) {
            if (!awaited.isEmpty() && awaited.back() == c)
                awaited.chop(1);
            else if (closesAround(value.mid(i)))
                return i;
        }
    }
    return value.size();
}

// The blank for a bare value, which keeps the brackets that close around it; a null text for an
// empty value or one blanked already.
QString blankBare(const QString &value)
{
    const qsizetype length = bareLength(value);
    const QStringView bare = QStringView(value).left(length).trimmed();
    if (bare.isEmpty() || bare == kBlank)
        return QString();
    return kBlank + QStringView(value).mid(length);
}

// The blank for a value bare or quoted: a quoted one keeps its quotes.
QString blankValue(const QString &value)
{
    for (const QLatin1Char quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
        if (!value.startsWith(quote))
            continue;
        const QString blank = quote + kBlank + quote;
        return value.size() <= 2 || value == blank ? QString() : blank;
    }
    return blankBare(value);
}

// The blank for the whole value of an element or a property-list pair, which its tags bound.
QString blankWhenSecret(const QString &key, const QString &value)
{
    return !value.isEmpty() && hidesValue(key, value) ? kBlank : QString();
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
        return hidesValue(name, m.captured(5)) ? blankBare(m.captured(5)) : QString();
    });
}

// An Authorization value wherever it stands ("Authorization = \"OAuth ...\";", "{Authorization:
// Bearer ...}"), to the end of its quotes or of its line; and a bearer or basic credential.
QString redactAuthorization(const QString &text)
{
    static const QRegularExpression authorization(
        QStringLiteral("\\b(?:proxy-)?authorization[\"']?\\s*[:=]\\s*(\"(?:[^\"\\\\\\n]|\\\\.)*\"|'[^'\\n]*'|[^\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression credential(QStringLiteral("\\b(?:Bearer|Basic)\\s+([A-Za-z0-9._~+/=-]++)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString once = blankMatches(text, authorization, 1,
                                      [](const QRegularExpressionMatch &m) { return blankValue(m.captured(1)); });
    // A word that names a secret is a key's, not a credential: "Bearer Token: ...", "Basic Auth".
    return blankMatches(once, credential, 1, [](const QRegularExpressionMatch &m) {
        return m.captured(1) == kBlank || isSecretKey(m.captured(1)) ? QString() : kBlank;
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
        return hidesValue(QUrl::fromPercentEncoding(m.captured(1).toUtf8()), m.captured(2)) ? blankBare(m.captured(2))
                                                                                             : QString();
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
        return hidesValue(QUrl::fromPercentEncoding(m.captured(1).toUtf8()), m.captured(2)) ? blankValue(m.captured(2))
                                                                                             : QString();
    });
}

// "key": value members of JSON that does not read as a whole (a body cut short, a broken reply).
QString redactJsonMembers(const QString &text)
{
    static const QRegularExpression member(
        QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"(\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    return blankMatches(text, member, 3, [](const QRegularExpressionMatch &m) {
        return hidesValue(m.captured(1), m.captured(3)) ? blankValue(m.captured(3)) : QString();
    });
}

// 'key': value members of single-quoted dictionaries (Python's and JavaScript's prints, Perl's and
// PHP's "=>").
QString redactSingleQuotedMembers(const QString &text)
{
    static const QRegularExpression member(
        QStringLiteral("'((?:[^'\\\\\\n]|\\\\.)*)'([ \\t]*(?::|=>?)[ \\t]*)('(?:[^'\\\\\\n]|\\\\.)*'|[^,}\\]\\s]+)"));
    return blankMatches(text, member, 3, [](const QRegularExpressionMatch &m) {
        return hidesValue(m.captured(1), m.captured(3)) ? blankValue(m.captured(3)) : QString();
    });
}

// "key = value;" statements of dictionary and property-list prints: "token = abc;",
// "\"oauth_token\" = abc;", "\"Client Secret\" = abc;", "secret = \"two words\";".
QString redactStatements(const QString &text)
{
    static const QRegularExpression statement(
        QStringLiteral("(?:^|(?<=[\\s{;(,]))(?:\"([^\"\\\\\\n]+)\"|") + leadWords()
        + QStringLiteral("([A-Za-z_][\\w.-]*))[ \\t]*=[ \\t]*(\"(?:[^\"\\\\\\n]|\\\\.)*\"|[^;\"\\n]*?)[ \\t]*;"));
    return blankMatches(text, statement, 4, [](const QRegularExpressionMatch &m) {
        const redaction::Verdict verdict = m.hasCaptured(1) ? judgeProse(QString(), m.captured(1))
                                                            : judgeProse(m.captured(2), m.captured(3));
        return redaction::hides(verdict, m.captured(4)) ? blankValue(m.captured(4)) : QString();
    });
}

// "key = value" with blanks about the "=" and the value bare to the next blank, as configuration
// dumps and prose print it ("access_token = abc expires_in = 3600"); a quoted value goes whole.
QString redactSpacedAssignments(const QString &text)
{
    static const QRegularExpression assignment(
        QStringLiteral("(?:^|(?<=[\\s{;(,]))") + leadWords()
        + QStringLiteral("([A-Za-z_][\\w.-]*)(?:[ \\t]+=[ \\t]*|[ \\t]*=[ \\t]+)"
                         "(\"(?:[^\"\\\\\\n]|\\\\.)*\"|'[^'\\n]*'|[^\\s;,&=\"'}]+)"));
    return blankMatches(text, assignment, 3, [](const QRegularExpressionMatch &m) {
        return redaction::hides(judgeProse(m.captured(1), m.captured(2)), m.captured(3)) ? blankValue(m.captured(3))
                                                                                        : QString();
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
        return hidesValue(m.captured(1), m.captured(2)) ? blankValue(m.captured(2)) : QString();
    });
}

// True when a segment of a URL's path names a secret, read percent-decoded and word by word: a
// path's "barcode" is a folder, not a code.
bool segmentNamesASecret(const QString &segment)
{
    return isSecretKey(QUrl::fromPercentEncoding(segment.toUtf8()));
}

// True when the key is the name of a call or a flag, a verb first ("getToken", "hasPassword"): a
// log line's route or a test, not the key of a value. "refresh" is no such verb: "refreshToken"
// is the refresh token.
bool namesACall(const QString &key)
{
    static const QRegularExpression call(QStringLiteral(
        "^(?:get|set|has|is|verify|update|check|fetch|revoke)[A-Z][A-Za-z0-9]*$"));
    return call.match(key).hasMatch();
}

// True when a bare value is itself a label ("exception:" of "refreshToken: exception: ..."): the
// key before it heads the line, it holds no value.
bool isALabel(const QString &value)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z][\\w-]*:$"));
    return label.match(value).hasMatch();
}

// "key: value" as configuration files and prose print it ("client_secret: abc retries: 2",
// "Client Secret : abc", "the reply said code: abc"), the value bare to the next blank or quoted.
// The key is read in any case with the words of prose before it, as judgeKey reads them. A call's
// name before a bare value is a log line's route ("getToken: the reply ..."). Only "key:" is
// consumed, so a value that is itself a key is looked at ("config: client_secret: abc").
QString redactColonPairs(const QString &text)
{
    static const QRegularExpression pair(
        QStringLiteral("(?:^|(?<=[\\s{(\\[,;]))") + leadWords()
        + QStringLiteral("([A-Za-z][A-Za-z0-9]*(?:[_.-][A-Za-z0-9]+)*)"
                         "[ \\t]*:[ \\t]*(?=(\"(?:[^\"\\\\\\n]|\\\\.)*\"|'[^'\\n]*'|[^\\s,;}\\]\"']+))"));
    return blankMatches(text, pair, 3, [](const QRegularExpressionMatch &m) {
        const QString key = m.captured(2);
        const QString value = m.captured(3);
        if (!redaction::hides(judgeProse(m.captured(1), key), value))
            return QString();
        const bool quoted = value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''));
        if (!quoted && (namesACall(key) || isALabel(value)))
            return QString();
        return blankValue(value);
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
