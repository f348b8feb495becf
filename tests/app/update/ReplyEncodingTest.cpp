// A bounded request names the encodings it takes, so that its body arrives as it travelled and is
// inflated and checked by the bounded reader; a request sent without them has its body inflated by
// Qt unchecked, and the reader refuses that body by name rather than hand on what may be a part.

#include "app/update/BoundedReply.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LoopbackHttpsServer.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

using namespace qz;
using namespace qz::test;

namespace {

class ReplyEncoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.setCaCertificates(QSslConfiguration::systemCaCertificates() << LoopbackHttpsServer::testAuthority());
        ScriptedReply zipped{200, QByteArray("{\"status\":200,\"listing\":\"") + QByteArray(5000, 'z') + "\"}"};
        zipped.gzip = true;
        server.script("GET", "/listing", zipped);
        request = QNetworkRequest(QUrl(QStringLiteral("https://%1/listing").arg(server.hostPort())));
        request.setSslConfiguration(trusting);
    }

    // The body the bounded reader answers, or its reason prefixed with "refused: ".
    QString fetch()
    {
        QNetworkReply *reply = manager.get(request);
        shell::boundReply(reply, shell::kCallLimits);
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 60000));
        QString error;
        const std::optional<QByteArray> body = shell::readBoundedReply(reply, &error);
        reply->deleteLater();
        return body ? QString::fromUtf8(*body) : QStringLiteral("refused: ") + error;
    }

    LoopbackHttpsServer server;
    QNetworkAccessManager manager;
    QNetworkRequest request;
};

} // namespace

TEST_F(ReplyEncoding, ACheckedRequestNamesItsEncodingsAndGetsTheWholeBodyInflated)
{
    shell::acceptCheckedEncodings(request);
    const QString body = fetch();
    EXPECT_TRUE(body.startsWith(QStringLiteral("{\"status\":200,\"listing\":\"zzz"))) << body.left(200).toStdString();
    EXPECT_EQ(body.size(), 5027);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(ReplyEncoding, ABodyQtInflatedItselfIsRefused)
{
    EXPECT_EQ(fetch(), QStringLiteral("refused: The reply from 127.0.0.1 was inflated without being checked."));
}
