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

TEST(SecretRedactionDepth, JsonTooDeepToReadIsStillBlanked)
{
    const QString deep = QString(400, u'[') + QStringLiteral("{\"token\":\"DEEP-SECRET\"}") + QString(400, u']');
    const QString redacted = redactSecrets(deep);
    EXPECT_FALSE(redacted.contains(QStringLiteral("DEEP-SECRET")));
    EXPECT_TRUE(redacted.contains(QStringLiteral("{\"token\":\"***\"}")));
}
