// The blanking of secrets in texts bound for a log: every form a secret can take in a log line, and
// texts that only look like one.

#include "platform/core/SecretRedaction.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SecretSamples.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <QUrl>

#include <utility>

using namespace qz;
using namespace qz::test;

namespace {

// Each parameter gives a log text, the exact text expected after blanking, and the secret that
// must no longer appear in it.
class SecretRedaction : public ::testing::TestWithParam<SecretSample>
{
};

} // namespace

TEST_P(SecretRedaction, EverySecretValueIsBlanked)
{
    const SecretSample &c = GetParam();
    const QString redacted = redactSecrets(QString::fromUtf8(c.text));
    EXPECT_EQ(redacted, QString::fromUtf8(c.redacted)) << redacted.toStdString();
    // A sample with an empty secret skips this check, because every string contains the empty
    // string and the expectation would fail.
    if (*c.secret != '\0') {
        EXPECT_FALSE(redacted.contains(QString::fromUtf8(c.secret))) << redacted.toStdString();
    }
    // Blanking twice changes nothing more.
    EXPECT_EQ(redactSecrets(redacted), redacted);
}

// Each sample's own name becomes the test name, so a failure points to its entry in the table.
INSTANTIATE_TEST_SUITE_P(Forms, SecretRedaction, ::testing::ValuesIn(kSecretSamples),
                         [](const auto &info) { return std::string(info.param.name); });

// The name shown for the test comes from the base, which is why each entry below starts with a
// nested brace.
struct KeyCase : NamedCase
{
    const char *key;
    bool secret;
};

class SecretKeys : public ::testing::TestWithParam<KeyCase>
{
};

// A key is judged whole, in any case and spacing; everyday words name a secret only as a key of
// their own.
TEST_P(SecretKeys, AreJudgedAsWholeKeys)
{
    EXPECT_EQ(isSecretKey(QString::fromUtf8(GetParam().key)), GetParam().secret) << GetParam().key;
}

// Near neighbours mark the limits: "authCode" names a secret and "error_code" does not,
// "oauth_signature" does and "oauth_signature_method" does not. A secret word may end a longer
// run, as in "oldtoken", but "tokenizer", "Secretary" and "bypass" must not match merely because
// they contain one.
INSTANTIATE_TEST_SUITE_P(
    Keys, SecretKeys,
    ::testing::Values(KeyCase{{"SnakeCase"}, "client_secret", true}, KeyCase{{"MixedCase"}, "Client_Secret", true},
                      KeyCase{{"CamelCase"}, "clientSecret", true}, KeyCase{{"Capitals"}, "CLIENT_SECRET", true},
                      KeyCase{{"WordsWithBlanks"}, "client secret", true}, KeyCase{{"WordInsideAWord"}, "oldtoken", true},
                      KeyCase{{"HeaderName"}, "X-Api-Key", true}, KeyCase{{"CodeAlone"}, "code", true},
                      KeyCase{{"PassAlone"}, "Pass", true}, KeyCase{{"AuthHeader"}, "X-Auth", true},
                      KeyCase{{"OAuthSignature"}, "oauth_signature", true}, KeyCase{{"AuthCode"}, "authCode", true},
                      KeyCase{{"Passcode"}, "passcode", true}, KeyCase{{"ErrorCode"}, "error_code", false},
                      KeyCase{{"StatusCodeWithBlanks"}, "HTTP status code", false},
                      KeyCase{{"StatusCodeCamelCase"}, "HTTPStatusCode", false}, KeyCase{{"Barcode"}, "barcode", false},
                      KeyCase{{"AuthType"}, "auth_type", false}, KeyCase{{"Author"}, "author", false},
                      KeyCase{{"SignatureMethod"}, "oauth_signature_method", false},
                      KeyCase{{"PassCount"}, "passCount", false}, KeyCase{{"RefreshToken"}, "refreshToken", true},
                      KeyCase{{"SigningKey"}, "SIGNING-KEY", true}, KeyCase{{"DeviceCode"}, "device.code", true},
                      KeyCase{{"TokensUsed"}, "tokens_used", false}, KeyCase{{"Tokenizer"}, "tokenizer", false},
                      KeyCase{{"Secretary"}, "Secretary", false}, KeyCase{{"Bypass"}, "bypass", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SecretRedactionDepth, JsonTooDeepToReadIsStillBlanked)
{
    // The brackets balance, so the text is well formed and only its 400 levels of arrays around
    // the object make it hard to parse.
    const QString deep = QString(400, u'[') + QStringLiteral("{\"token\":\"DEEP-SECRET\"}") + QString(400, u']');
    const QString redacted = redactSecrets(deep);
    EXPECT_FALSE(redacted.contains(QStringLiteral("DEEP-SECRET")));
    // The key, quotes and braces must survive, so dropping the whole text would not pass.
    EXPECT_TRUE(redacted.contains(QStringLiteral("{\"token\":\"***\"}")));
}

// The redaction measured by a table: every key in every spelling in every container a log line
// can carry it in. A secret's value is blanked and nothing else changes; a key that names no
// secret keeps its value whatever it is written in.

namespace {

// One row of the table, from which all spellings of the key are derived.
struct TableKey
{
    const char *words;   // lower case, one blank between words
    bool secret;
};

// The verdict must hold in every spelling, including the run-together ones where word boundaries
// are lost: "devicecode" is still a secret and "statuscode" is still none. A new entry has to keep
// to lower case and single blanks, because spellings() splits at each blank and adds the capitals
// itself.
const TableKey kTableKeys[] = {
    {"access token", true}, {"refresh token", true}, {"auth token", true}, {"id token", true},
    {"bearer token", true}, {"client secret", true}, {"secret", true}, {"password", true},
    {"passwd", true}, {"pwd", true}, {"passphrase", true}, {"passcode", true},
    {"api key", true}, {"auth key", true}, {"private key", true}, {"secret key", true},
    {"client secret key", true}, {"signing key", true}, {"encryption key", true}, {"session key", true},
    {"session id", true}, {"sid", true}, {"cookie", true}, {"jwt", true},
    {"pin", true}, {"credentials", true}, {"oauth verifier", true}, {"code", true},
    {"pass", true}, {"auth", true}, {"signature", true}, {"oauth signature", true},
    {"auth code", true}, {"authorization code", true}, {"device code", true}, {"verification code", true},
    {"error code", false}, {"status code", false}, {"http status code", false}, {"exit code", false},
    {"token type", false}, {"tokens used", false}, {"token count", false}, {"auth type", false},
    {"signature method", false}, {"password length", false}, {"public key", false}, {"consumer key", false},
    {"key", false}, {"client id", false}, {"expires in", false}, {"tokenizer", false},
    {"secretary", false}, {"passport", false}, {"bypass", false}, {"author", false},
    {"barcode", false}, {"spinner", false}, {"inside", false},
};

// Only the first letter changes, so "token" gives "Token"; an empty word stays empty.
QString capitalised(const QString &word)
{
    return word.left(1).toUpper() + word.mid(1);
}

// The key in every spelling: snake, screaming snake, camel, Pascal, spaced, title, hyphenated,
// train, dotted, and run together in either case. A spelling that reads as another is left out.
QList<std::pair<QString, QString>> spellings(const QString &spaced)
{
    const QStringList words = spaced.split(u' ');
    QStringList capitals;
    for (const QString &word : words)
        capitals << capitalised(word);
    // The first word keeps its lower case and the others are capitalised: "client secret key"
    // gives "clientSecretKey". For a single word the rest of the list is empty and the result is
    // the word itself.
    const QString camel = words.first() + QStringList(capitals.mid(1)).join(QString());
    const QList<std::pair<QString, QString>> all{
        {QStringLiteral("snake"), words.join(u'_')},
        {QStringLiteral("screaming"), words.join(u'_').toUpper()},
        {QStringLiteral("camel"), camel},
        {QStringLiteral("pascal"), capitals.join(QString())},
        {QStringLiteral("spaced"), words.join(u' ')},
        {QStringLiteral("title"), capitals.join(u' ')},
        {QStringLiteral("hyphenated"), words.join(u'-')},
        {QStringLiteral("train"), capitals.join(u'-')},
        {QStringLiteral("dotted"), words.join(u'.')},
        {QStringLiteral("joined"), words.join(QString())},
        {QStringLiteral("joinedCapitals"), words.join(QString()).toUpper()},
    };
    // Duplicates are found by exact text, case included, and the first name is kept. "api key"
    // yields all eleven spellings, while "pin" yields only "pin", "PIN" and "Pin", listed as
    // snake, screaming and pascal. Without this, single-word keys would be tested and counted
    // several times over.
    QList<std::pair<QString, QString>> distinct;
    QStringList seen;
    for (const auto &spelling : all) {
        if (seen.contains(spelling.second))
            continue;
        seen << spelling.second;
        distinct << spelling;
    }
    return distinct;
}

// A container of a key and its value: the text with the value, and the text as it reads blanked.
struct Container
{
    const char *name;
    bool namesMayHoldBlanks;   // false where a key with a blank cannot be written (an XML element)
    // Called with the real value to build the input and with the blank to build the expected
    // output, so both differ in nothing but the value. Being a plain function pointer, it takes
    // only lambdas without captures.
    QString (*text)(const QString &key, const QString &value);
};

QString percentEncoded(const QString &key)
{
    // A blank becomes "%20", as in "access%20token". The encoded text is pure ASCII, so reading it
    // as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

// Many of the texts carry a harmless neighbour such as "n" or "retries", which shows when blanking
// runs past the value. Key and value go through one arg() call, which fills both places in a
// single pass; with chained calls the "%20" of an encoded key could be taken for a place marker.
const Container kContainers[] = {
    {"prose", true, [](const QString &k, const QString &v) { return QStringLiteral("the reply said %1: %2, retrying").arg(k, v); }},
    {"lineOfItsOwn", true, [](const QString &k, const QString &v) { return QStringLiteral("%1: %2\nretries: 2").arg(k, v); }},
    {"json", true, [](const QString &k, const QString &v) { return QStringLiteral("{\"%1\": \"%2\", \"n\": 1}").arg(k, v); }},
    {"jsonCutShort", true, [](const QString &k, const QString &v) { return QStringLiteral("{\"%1\": \"%2\", \"n\": [1,").arg(k, v); }},
    {"query", true,
     [](const QString &k, const QString &v) { return QStringLiteral("GET /cb?%1=%2&n=1 HTTP/1.1").arg(percentEncoded(k), v); }},
    {"form", true,
     [](const QString &k, const QString &v) {
         // Form encoding writes a blank as a plus sign. The key is copied first because replace()
         // changes the string it is called on.
         return QStringLiteral("body: %1=%2&grant_type=x").arg(QString(k).replace(u' ', u'+'), v);
     }},
    {"header", true, [](const QString &k, const QString &v) { return QStringLiteral("headers:\n    %1: %2\n    Accept: */*").arg(k, v); }},
    {"xmlElement", false, [](const QString &k, const QString &v) { return QStringLiteral("<r><%1>%2</%1><n>1</n></r>").arg(k, v); }},
    {"plist", true,
     [](const QString &k, const QString &v) { return QStringLiteral("<dict><key>%1</key><string>%2</string></dict>").arg(k, v); }},
    {"statement", true, [](const QString &k, const QString &v) { return QStringLiteral("{\n    %1 = %2;\n    n = 1;\n}").arg(k, v); }},
    {"quotedStatement", true, [](const QString &k, const QString &v) { return QStringLiteral("{ \"%1\" = %2; n = 1; }").arg(k, v); }},
    {"assignment", true, [](const QString &k, const QString &v) { return QStringLiteral("config %1 = %2 retries = 2").arg(k, v); }},
    {"singleQuoted", true, [](const QString &k, const QString &v) { return QStringLiteral("{'%1': '%2', 'n': 1}").arg(k, v); }},
    {"qtDebug", true,
     [](const QString &k, const QString &v) { return QStringLiteral("QMap((\"%1\", QVariant(QString, \"%2\")))").arg(k, v); }},
};

} // namespace

// Both directions at once: each secret's value is blanked, and only it; each other key's value is
// kept. The failures are counted and the first of each kind shown.
TEST(SecretRedactionTable, EveryKeyInEverySpellingAndContainer)
{
    // The value occurs in no key and no container text, so finding it after redaction always means
    // a leak. It holds no blank, quote or separator that could end it early.
    const QString value = QStringLiteral("q7Vx-K3m9");
    const QString blank = QStringLiteral("***");
    int secrets = 0;
    int plains = 0;
    QStringList leaked;
    QStringList misshapen;
    QStringList overBlanked;
    for (const TableKey &key : kTableKeys) {
        for (const auto &[spellingName, spelling] : spellings(QString::fromLatin1(key.words))) {
            for (const Container &container : kContainers) {
                // Only the spaced and title spellings of keys with several words are skipped here;
                // "api key" still goes into the XML element in its nine other spellings.
                if (!container.namesMayHoldBlanks && spelling.contains(u' '))
                    continue;
                const QString text = container.text(spelling, value);
                const QString redacted = redactSecrets(text);
                // This too is a single arg() call, since the text placed in the report may itself
                // hold "%20".
                const QString where = QStringLiteral("%1 / %2 / %3:\n    %4\n -> %5")
                                          .arg(QString::fromLatin1(key.words), spellingName,
                                               QString::fromLatin1(container.name), text, redacted);
                if (key.secret) {
                    ++secrets;
                    // A leak is tested first, so each failing case lands in one list only. A case
                    // counts as misshapen when the value is gone but the text differs from the
                    // container built with the blank, for example because a quote or the
                    // neighbouring entry was swallowed.
                    if (redacted.contains(value))
                        leaked << where;
                    else if (redacted != container.text(spelling, blank))
                        misshapen << where;
                } else {
                    ++plains;
                    // For a key that names no secret, any change at all is a failure, not only a
                    // blanked value.
                    if (redacted != text)
                        overBlanked << where;
                }
            }
        }
    }
    // At most 40 cases of a list are printed, to keep the report readable; the counts in the
    // messages still cover the whole list.
    const auto shown = [](const QStringList &cases) { return QStringList(cases.mid(0, 40)).join(u'\n').toStdString(); };
    // The three lists are checked only after the loops, so one run reports every kind of failure
    // together with the number of cases tried.
    EXPECT_TRUE(leaked.isEmpty()) << leaked.size() << " of " << secrets << " secrets leaked:\n" << shown(leaked);
    EXPECT_TRUE(misshapen.isEmpty()) << misshapen.size() << " of " << secrets
                                     << " secrets blanked with more or less than their value:\n" << shown(misshapen);
    EXPECT_TRUE(overBlanked.isEmpty()) << overBlanked.size() << " of " << plains
                                       << " values of keys that name no secret blanked:\n" << shown(overBlanked);
}
