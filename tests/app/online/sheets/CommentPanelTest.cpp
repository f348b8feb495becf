// The comment panel alone: what it refuses without a session or a file, and the comment it posts.

#include "tests/app/online/OnlineTestSupport.h"

#include "app/online/OVKQuoveraComments.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QVCommentViewControl.h"
#include "tests/support/LogCapture.h"

#include <QLineEdit>
#include <QTest>

using namespace qz;

namespace qz::test {
namespace {

using online::OVKQuoveraComments;
using online::OVKUserSession;
using online::QVCommentViewControl;

// Checks a comment panel by itself, wired to a session and a comment service that live in the
// fixture. Calling addComment() without a session, or without a file id, must log the reason and
// send nothing. With both set, it must post the field's text and the file id in exactly one
// request.
class CommentPanelTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        session.setUserId(QStringLiteral("u42"));
        session.setAccess_token(QStringLiteral("tok-1"));
        panel.setQvComment(&comments);
        // The ampersand is deliberate: left unescaped in the form data, it would end the comment
        // parameter after "Nice light ".
        panel.fileComment()->setText(QStringLiteral("Nice light & colour"));
    }

    // The panel is given pointers to the two objects above it. Members are destroyed in reverse
    // order, so the panel goes first.
    OVKUserSession session;
    OVKQuoveraComments comments;
    QVCommentViewControl panel;
};

TEST_F(CommentPanelTest, RefusesWithoutSessionOrFile)
{
    struct Case
    {
        bool withSession;
        QString fileId;
        QString line;
    };
    // Each case lacks just one thing: the first has a file but no session, the second a session
    // but a null file id.
    for (const Case &c : {Case{false, QStringLiteral("f7"), QStringLiteral("user session not set")},
                          Case{true, QString(), QStringLiteral("file ID not set")}}) {
        SCOPED_TRACE(c.line.toStdString());
        panel.setUserSession(c.withSession ? &session : nullptr);
        panel.setFileID(c.fileId);
        // A new capture for each round, so a line from the first case cannot satisfy the second.
        LogCapture log;
        panel.addComment();
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_TRUE(nothingSent());
    }
}

TEST_F(CommentPanelTest, PostsTheFieldTextOnTheFile)
{
    panel.setUserSession(&session);
    panel.setFileID(QStringLiteral("f7"));
    panel.addComment();
    ASSERT_TRUE(waitForRequests(1));
    // Leaves time for a second, unwanted request to arrive before the count is checked.
    QTest::qWait(100);
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest &request = server->requests().at(0);
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_TRUE(request.path.endsWith("/createComments")) << request.path.toStdString();
    EXPECT_EQ(request.parameters().value(QStringLiteral("comment")), QStringLiteral("Nice light & colour"));
    EXPECT_EQ(request.parameters().value(QStringLiteral("fileid")), QStringLiteral("f7"));

    // A look at the panel as it is drawn.
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR"))
        panel.grab().save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/comment-panel.png"));
}

} // namespace
} // namespace qz::test
