// How the redaction judges a key or header name: read as words, whatever its case and spacing.

#include "platform/core/SecretRedaction.h"
#include "platform/core/SecretRedaction_p.h"

#include <algorithm>
#include <iterator>

namespace qz {

namespace {

// Words that name a secret: anywhere inside a key loosely read ("oldtoken", "X-Api-Key"), as one of
// its words or a run of them ("access_token", "api key") strictly read.
constexpr const char *kSecretWords[] = {"token", "secret", "password", "passwd", "passphrase", "passcode",
                                        "newpass", "verifier", "cookie", "apikey", "authkey", "privatekey",
                                        "sessionid", "sessid", "credential", "jwt", "authorization"};
// Short words that name one only as a whole word of a key: "sid" but not "side", "pin" but not
// "spinner".
constexpr const char *kSecretParts[] = {"pwd", "sid", "pin"};
// Everyday words that name a secret only as a key of their own, or joined with each other and the
// prefixes below ("code", "pass", "oauth_signature", "authCode", "X-Auth"). A key with any other
// word names something else: "error_code", "status code", "auth_type", "signature_method".
constexpr const char *kSecretAlone[] = {"code", "pass", "auth", "signature"};
constexpr const char *kSecretAlonePrefixes[] = {"oauth", "x"};

template<std::size_t N>
bool isOneOf(QStringView word, const char *const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list), [&](const char *w) { return word == QLatin1String(w); });
}

bool madeOfShortSecretWords(const QStringList &words)
{
    bool named = false;
    for (const QString &word : words) {
        if (isOneOf(word, kSecretAlone))
            named = true;
        else if (!isOneOf(word, kSecretAlonePrefixes))
            return false;
    }
    return named;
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

bool wordsNameASecret(const QStringList &lead, const QStringList &key)
{
    const QStringList words = lead + key;
    const qsizetype keyBegins = lead.size();
    for (qsizetype last = keyBegins; last < words.size(); ++last) {
        if (isOneOf(words.at(last), kSecretParts))
            return true;
        // The runs of words that end in this one: "token", "accesstoken", ... and "api", "key" as "apikey".
        QString run;
        for (qsizetype first = last; first >= 0; --first) {
            run.prepend(words.at(first));
            if (isOneOf(run, kSecretWords))
                return true;
        }
    }
    return madeOfShortSecretWords(words);
}

} // namespace redaction

bool isSecretKey(const QString &key)
{
    const QStringList words = redaction::keyWords(key);
    const QString whole = words.join(QString());
    for (const char *word : kSecretWords) {
        if (whole.contains(QLatin1String(word)))
            return true;
    }
    return std::any_of(words.cbegin(), words.cend(), [](const QString &w) { return isOneOf(w, kSecretParts); })
        || madeOfShortSecretWords(words);
}

} // namespace qz
