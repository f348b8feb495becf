// How the redaction judges a key or header name: by its own words, whatever its case and spelling.

#include "platform/core/SecretRedaction.h"
#include "platform/core/SecretRedaction_p.h"

#include <QList>
#include <QRegularExpression>

namespace qz {

namespace {

enum RowFlag : unsigned {
    // A secret: without it, a key that names something else ("error code", "token type").
    Secret = 0x1,
    // An everyday word that names a secret only as the whole of a key ("code", "pass"), not as the
    // last word of a longer one ("item_code", "bypass").
    Alone = 0x2,
    // Its value stays where it reads as a count, a status or an error's path ("pass: 2 of 3",
    // "auth: ok", "code: path/not_found", "tokens: 3").
    StatusStays = 0x4,
    // May end a word of a key written as one ("oldtoken", "myapikey"); a short or everyday word may
    // not ("spin", "bypass").
    EndsAWord = 0x8,
};

struct KeyRow
{
    const char *words;   // lower case, a blank between words
    unsigned flags;
};

// The keys by their words. The last key found in a key's words decides what it names: its value is
// a secret when that key is one ("access_token", "client secret key", "password_hash"), and not
// when it names something else ("tokens_used", "error code", "token_type", "public key" holds
// none). A key of more words goes before a shorter one ending alike ("status code" before "code").
constexpr KeyRow kKeyRows[] = {
    {"token", Secret | EndsAWord},
    {"tokens", Secret | StatusStays},
    {"secret", Secret | EndsAWord},
    {"secrets", Secret | StatusStays},
    {"password", Secret | EndsAWord},
    {"passwords", Secret | StatusStays},
    {"passwd", Secret | EndsAWord},
    {"pwd", Secret},
    {"passphrase", Secret | EndsAWord},
    {"passcode", Secret | EndsAWord},
    {"newpass", Secret},
    {"verifier", Secret | EndsAWord},
    {"cookie", Secret | EndsAWord},
    {"cookies", Secret | StatusStays},
    {"credential", Secret | EndsAWord},
    {"credentials", Secret | EndsAWord | StatusStays},
    {"jwt", Secret},
    {"authorization", Secret},
    {"pin", Secret},
    {"sid", Secret},
    {"sessid", Secret},
    {"session id", Secret | EndsAWord},
    {"api key", Secret | EndsAWord},
    {"auth key", Secret | EndsAWord},
    {"private key", Secret | EndsAWord},
    {"secret key", Secret | EndsAWord},
    {"signing key", Secret | EndsAWord},
    {"encryption key", Secret | EndsAWord},
    {"session key", Secret | EndsAWord},
    {"master key", Secret | EndsAWord},
    {"access key", Secret | EndsAWord},
    {"code", Secret | Alone | StatusStays},
    {"pass", Secret | Alone | StatusStays},
    {"auth", Secret | Alone | StatusStays},
    {"signature", Secret | Alone | StatusStays},
    {"x auth", Secret | StatusStays},
    {"oauth signature", Secret | StatusStays},
    {"auth code", Secret},
    {"authorization code", Secret},
    {"device code", Secret},
    {"verification code", Secret},
    {"security code", Secret},
    {"access code", Secret},
    // Codes that are no secret.
    {"error code", 0},
    {"status code", 0},
    {"exit code", 0},
    {"response code", 0},
    {"return code", 0},
    {"result code", 0},
    {"reason code", 0},
    {"http code", 0},
    {"country code", 0},
    {"language code", 0},
    {"zip code", 0},
    {"postal code", 0},
    {"qr code", 0},
    {"bar code", 0},
    {"source code", 0},
    // Words after a secret's that make the key name something about it, not it.
    {"type", 0},
    {"kind", 0},
    {"used", 0},
    {"count", 0},
    {"length", 0},
    {"size", 0},
    {"limit", 0},
    {"method", 0},
    {"url", 0},
    {"uri", 0},
    {"endpoint", 0},
    {"expiry", 0},
    {"expires", 0},
    {"expiration", 0},
    {"ttl", 0},
    {"hint", 0},
    {"policy", 0},
    {"name", 0},
    {"status", 0},
    {"error", 0},
    {"format", 0},
    {"version", 0},
};

// A table key written as one word ("apikey"), with its flags.
struct Row
{
    QString joined;
    unsigned flags;
};

const QList<Row> &rows()
{
    static const QList<Row> table = [] {
        QList<Row> made;
        for (const KeyRow &row : kKeyRows) {
            const QString words = QString::fromLatin1(row.words);
            made.append(Row{QString(words).remove(u' '), row.flags});
        }
        return made;
    }();
    return table;
}

struct Found
{
    const Row *row = nullptr;
    qsizetype first = 0;   // the first of the key's words it spans
};

// The table key that the words ending at `last` spell, the longest; written in its words
// ("api", "key"), together ("apikey") or, where the row allows, ending a longer word ("myapikey").
Found keyEndingAt(const QStringList &words, qsizetype last)
{
    Found best;
    qsizetype bestSpan = 0;
    for (const Row &row : rows()) {
        QString spelt;
        for (qsizetype first = last; first >= 0; --first) {
            const qsizetype before = spelt.size();
            spelt.prepend(words.at(first));
            const bool found = spelt == row.joined
                || ((row.flags & EndsAWord) && before < row.joined.size() && spelt.endsWith(row.joined));
            if (found) {
                const qsizetype span = last - first + 1;
                if (span > bestSpan || (span == bestSpan && row.joined.size() > best.row->joined.size())) {
                    best = Found{&row, first};
                    bestSpan = span;
                }
                break;
            }
            if (spelt.size() >= row.joined.size())
                break;
        }
    }
    return best;
}

bool readsAsStatus(QStringView value)
{
    // A count or a code of up to three digits ("2", "404", "2 of 3"), a status's word, or the path
    // of an error in a reply ("path/not_found", "path_lookup/not_found/...").
    static const QRegularExpression status(QStringLiteral(
        "^(?:-?\\d{1,3}(?: of \\d+)?|(?i:ok|okay|valid|invalid|none|null|nil|true|false|yes|no|on|off|missing|required"
        "|expired|failed|success|succeeded|denied|granted|pending|unknown|n/a)"
        "|[a-z]+(?:_[a-z]+)*(?:/[a-z]+(?:_[a-z]+)*)+/?(?:\\.\\.\\.?)?)$"));
    QStringView text = value.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return status.match(text).hasMatch();
}

} // namespace

namespace redaction {

QStringList keyWords(QStringView key)
{
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        const QChar before = i > 0 ? key.at(i - 1) : QChar();
        const QChar after = i + 1 < key.size() ? key.at(i + 1) : QChar();
        // "clientSecret", "oauth2Token"; and the last capital of a run that begins a word: "HTTPStatus".
        const bool capitalBegins = c.isUpper()
            && (before.isLower() || before.isDigit() || (before.isUpper() && after.isLower()));
        if ((!c.isLetterOrNumber() || capitalBegins) && !word.isEmpty()) {
            words << word;
            word.clear();
        }
        if (c.isLetterOrNumber())
            word += c.toLower();
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

Verdict judgeKey(const QStringList &lead, const QStringList &key)
{
    const QStringList words = lead + key;
    const qsizetype keyBegins = lead.size();
    // The last table key that ends in the key's own words decides; one that ends before them is
    // the prose's ("password reset: sent").
    for (qsizetype last = words.size() - 1; last >= keyBegins; --last) {
        const Found found = keyEndingAt(words, last);
        if (!found.row)
            continue;
        const unsigned flags = found.row->flags;
        if (!(flags & Secret))
            return Verdict::Plain;
        if ((flags & Alone) && (found.first != keyBegins || last != words.size() - 1))
            return Verdict::Plain;
        return (flags & StatusStays) ? Verdict::SecretUnlessStatus : Verdict::Secret;
    }
    return Verdict::Plain;
}

bool hides(Verdict verdict, QStringView value)
{
    switch (verdict) {
    case Verdict::Plain:
        return false;
    case Verdict::Secret:
        return true;
    case Verdict::SecretUnlessStatus:
        return !readsAsStatus(value);
    }
    return true;
}

bool hidesValue(QStringView key, QStringView value)
{
    return hides(judgeKey({}, keyWords(key)), value);
}

} // namespace redaction

bool isSecretKey(const QString &key)
{
    return redaction::judgeKey({}, redaction::keyWords(key)) != redaction::Verdict::Plain;
}

} // namespace qz
