// The blanking of secrets in texts bound for a log: every form a secret can take in a log line, and
// texts that only look like one.

#include "platform/core/SecretRedaction.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SecretSamples.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

class SecretRedaction : public ::testing::TestWithParam<SecretSample>
{
};

} // namespace

TEST_P(SecretRedaction, EverySecretValueIsBlanked)
{
    const SecretSample &c = GetParam();
    const QString redacted = redactSecrets(QString::fromUtf8(c.text));
    EXPECT_EQ(redacted, QString::fromUtf8(c.redacted)) << redacted.toStdString();
    if (*c.secret != '\0') {
        EXPECT_FALSE(redacted.contains(QString::fromUtf8(c.secret))) << redacted.toStdString();
    }
    // Blanking twice changes nothing more.
    EXPECT_EQ(redactSecrets(redacted), redacted);
}

INSTANTIATE_TEST_SUITE_P(Forms, SecretRedaction, ::testing::ValuesIn(kSecretSamples),
                         [](const auto &info) { return std::string(info.param.name); });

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
                      KeyCase{{"PassCount"}, "passCount", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SecretRedactionDepth, JsonTooDeepToReadIsStillBlanked)
{
    const QString deep = QString(400, u'[') + QStringLiteral("{\"token\":\"DEEP-SECRET\"}") + QString(400, u']');
    const QString redacted = redactSecrets(deep);
    EXPECT_FALSE(redacted.contains(QStringLiteral("DEEP-SECRET")));
    EXPECT_TRUE(redacted.contains(QStringLiteral("{\"token\":\"***\"}")));
}
