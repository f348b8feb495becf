// The "quazel:" URL handler: a table of redirects, good and hostile, through processURL, with the
// notifications they post and the log lines they write.

#include "app/desktop/URLHandlerCommand.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "platform/plist/PropertyList.h"
#include "platform/notify/NotificationCenter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace qz;

using namespace qz::test;
using qz::shell::URLHandlerCommand;

namespace {

// An empty list still leaves the key in the map, so bundleWith({}) is a bundle whose type list is
// empty, not one without CFBundleURLTypes.
QVariantMap bundleWith(const QVariantList &types)
{
    return QVariantMap{{QStringLiteral("CFBundleURLTypes"), types}};
}

// The scheme is declared with a capital Q while table rows write quazel, QUAZEL and qUaZeL, so
// those rows pass only if the handler compares schemes without regard to case.
QVariantMap quazelBundle()
{
    return bundleWith({QVariantMap{{QStringLiteral("CFBundleURLName"), QStringLiteral("com.corvanta.quazelpro")},
                                   {QStringLiteral("CFBundleURLSchemes"), QStringList{QStringLiteral("Quazel")}}}});
}

// Every notification the handler posts while it lives.
class PostedNotifications
{
public:
    // Just these two names are observed. A notification under another name would not reach
    // received, so it has to be added here before the tests can see it or prove its absence.
    PostedNotifications()
    {
        // The callback appends through the captured this, so the collector has to stay where it
        // was built; its QObject member already rules out copying.
        for (const QString &name : {qz::shell::kBoxNotification, qz::shell::kOauthTokenNotification})
            qz::NotificationCenter::defaultCenter().addObserver(
                name, &m_context, [this](const qz::Notification &n) { received.append(n); });
    }
    QList<qz::Notification> received;

private:
    // Declared after received and so destroyed before it: the context of the callbacks goes first,
    // then the list they append to.
    QObject m_context;
};

// An empty posted means that neither notification may arrive, and object and userInfo are then not
// looked at. An empty logged drops the log check; it does not demand a silent log.
struct UrlCase : NamedCase {
    const char *url;
    const char *posted;          // notification name, "" for none
    const char *object;          // its object
    // Compared as a whole map. The token rows leave it empty, so a value such as uid=42 in the
    // address must not turn up here.
    QVariantMap userInfo;
    const char *logged;          // a log line that must be written ("" for none)
};

// Takes state before code, the reverse of the first row's address: code=C0de&state=St8 is matched
// by boxInfo("St8", "C0de").
QVariantMap boxInfo(const char *state, const char *code)
{
    return {{QStringLiteral("state"), QString::fromUtf8(state)}, {QStringLiteral("code"), QString::fromUtf8(code)}};
}

class URLHandlerCases : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(URLHandlerCases, PostsAtMostOneNotification)
{
    const UrlCase &c = GetParam();
    // The collector and the log capture both start before the call. The checks follow with no
    // event loop in between, so they also require that posting happens inside processURL.
    PostedNotifications posted;
    LogCapture log;
    URLHandlerCommand::processURL(QString::fromUtf8(c.url), quazelBundle());

    if (*c.posted == '\0') {
        // The message is evaluated only when the check fails, so first() is not called on an empty
        // list.
        EXPECT_TRUE(posted.received.isEmpty()) << posted.received.first().name.toStdString();
    } else {
        // Fatal because the next lines read first(), which needs an element. A redirect that posts
        // twice fails here too.
        ASSERT_EQ(posted.received.size(), 1);
        EXPECT_EQ(posted.received.first().name, QString::fromUtf8(c.posted));
        EXPECT_EQ(posted.received.first().object, QVariant(QString::fromUtf8(c.object)));
        EXPECT_EQ(posted.received.first().userInfo, c.userInfo);
    }
    if (*c.logged != '\0') {
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines().join(u'\n').toStdString();
    }
}

// The rows fix the order of splitting and decoding. Text is cut at & and = while still encoded, so
// code=ab%26cd gives ab&cd, whereas the raw code=ab=cd stops at its second equals sign and gives
// ab. In box%3Fcode=c&state=s the encoded question mark is no separator, so no code is found and
// the login error is logged. The length in the row without a colon counts the whole text:
// quazel//box?code=c&state=s has 26 characters.
const UrlCase kUrlCases[] = {
    {{"box redirect"}, "quazel://box?code=C0de&state=St8", "boxNotification", "C0de", boxInfo("St8", "C0de"), ""},
    {{"scheme in capitals"}, "QUAZEL://box?state=s&code=c", "boxNotification", "c", boxInfo("s", "c"), ""},
    {{"scheme in mixed case"}, "qUaZeL://box?state=s&code=c", "boxNotification", "c", boxInfo("s", "c"), ""},
    {{"box without state"}, "quazel://box?code=c", "", "", {}, "box login error"},
    {{"box with an empty state"}, "quazel://box?code=c&state=", "", "", {}, "box login error"},
    {{"box without code"}, "quazel://box?state=s", "", "", {}, "box login error"},
    {{"token on any command"}, "quazel://anything?oauth_token=Tok&uid=42", "oauthTokenNotification", "Tok", {}, ""},
    {{"token key in capitals keeps the value's case"}, "quazel://x?OAUTH_TOKEN=MiXeD&UID=1", "oauthTokenNotification",
     "MiXeD", {}, ""},
    {{"token without user id"}, "quazel://x?oauth_token=Tok", "", "", {}, ""},
    {{"rest without question mark is command and query"}, "quazel:oauth_token=Tok&uid=7", "oauthTokenNotification",
     "Tok", {}, ""},
    {{"encoded ampersand stays in the code"}, "quazel://box?state=s&code=ab%26cd", "boxNotification", "ab&cd",
     boxInfo("s", "ab&cd"), ""},
    {{"encoded equals sign stays in the code"}, "quazel://box?state=s&code=ab%3Dcd", "boxNotification", "ab=cd",
     boxInfo("s", "ab=cd"), ""},
    {{"encoded question mark does not separate"}, "quazel://box%3Fcode=c&state=s", "", "", {}, "box login error"},
    {{"further equals sign cuts the value"}, "quazel://box?state=s&code=ab=cd", "boxNotification", "ab", boxInfo("s", "ab"), ""},
    {{"later code wins"}, "quazel://box?code=first&state=s&code=second", "boxNotification", "second",
     boxInfo("s", "second"), ""},
    {{"leading question mark of a later query part"}, "quazel://box??code=c&state=s", "boxNotification", "c",
     boxInfo("s", "c"), ""},
    {{"shared only logs"}, "quazel://shared?file=a", "", "", {}, "//shared not support anymore"},
    {{"shared logs its unknown parameter by its key"}, "quazel://shared?file=a", "", "", {}, "//shared : var unkown: file"},
    {{"shared with token still only logs"}, "quazel://shared?oauth_token=T&uid=1", "", "", {}, "//shared not support anymore"},
    {{"command is case-sensitive"}, "quazel://BOX?code=c&state=s", "", "", {}, ""},
    {{"undeclared scheme"}, "dropbox://box?code=c&state=s", "", "", {}, ""},
    {{"no colon, logged by its length"}, "quazel//box?code=c&state=s", "", "", {}, "bad url: (26 characters)"},
    {{"empty text"}, "", "", "", {}, "bad url: "},
    {{"bad escape empties the rest"}, "quazel://box?code=c&state=s%zz", "", "", {}, ""},
    {{"escape cut short"}, "quazel://box?code=c&state=s%4", "", "", {}, ""},
    {{"invalid UTF-8 empties the rest"}, "quazel://box?code=c%C3%28&state=s", "", "", {}, ""},
    {{"overlong encoding of a slash"}, "quazel:%C0%AF%C0%AFbox?code=c&state=s", "", "", {}, ""},
    {{"encoded non-ASCII code"}, "quazel://box?state=s&code=%C3%A9t%C3%A9", "boxNotification", "\xC3\xA9t\xC3\xA9",
     boxInfo("s", "\xC3\xA9t\xC3\xA9"), ""},
    {{"plus stays a plus"}, "quazel://box?state=s&code=a+b", "boxNotification", "a+b", boxInfo("s", "a+b"), ""},
    {{"further colons stay in the rest"}, "quazel://box?state=s:1&code=c:2", "boxNotification", "c:2", boxInfo("s:1", "c:2"), ""},
    {{"encoded newline stays in the value"}, "quazel://box?state=s&code=a%0Ab", "boxNotification", "a\nb",
     boxInfo("s", "a\nb"), ""},
};

// Each row becomes a test of its own, so a failing redirect does not keep the later rows from
// running.
INSTANTIATE_TEST_SUITE_P(Redirects, URLHandlerCases, ::testing::ValuesIn(kUrlCases));

} // namespace

TEST(URLHandler, DeclaredSchemesAreFlattenedInOrder)
{
    // Only strings inside a scheme list count: the entry without schemes, the bare string and the
    // number 5 are passed over, which leaves a, b, c. The first list is a QStringList and the last
    // a QVariantList, and both forms have to be read.
    const QVariantMap info = bundleWith(
        {QVariantMap{{QStringLiteral("CFBundleURLSchemes"), QStringList{QStringLiteral("a"), QStringLiteral("b")}}},
         QVariantMap{{QStringLiteral("CFBundleURLName"), QStringLiteral("no schemes")}},
         QStringLiteral("not a dictionary"),
         QVariantMap{{QStringLiteral("CFBundleURLSchemes"), QVariantList{QStringLiteral("c"), 5}}}});
    EXPECT_EQ(URLHandlerCommand::getInfoSchemas(info), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(URLHandlerCommand::getInfoSchemas(QVariantMap()).isEmpty());
}

TEST(URLHandler, ShippedBundleInformationDeclaresTheScheme)
{
    // Ties the hand-made bundle of the table to the real one: if the shipped Info.plist declared
    // another scheme, the table would still pass and this test would fail.
    const std::optional<QVariant> info = qz::plist::readFile(qz::paths::resourcesDir() + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(URLHandlerCommand::getInfoSchemas(info->toMap()), QStringList{QStringLiteral("Quazel")});
    PostedNotifications posted;
    // A lower-case address against the shipped declaration, so that the match regardless of case
    // also holds for the real file.
    URLHandlerCommand::processURL(QStringLiteral("quazel://box?code=c&state=s"), info->toMap());
    ASSERT_EQ(posted.received.size(), 1);
    EXPECT_EQ(posted.received.first().name, qz::shell::kBoxNotification);
}

TEST(URLHandler, BundleWithoutSchemesBeepsAndPostsNothing)
{
    ScriptedInteraction user;
    PostedNotifications posted;
    LogCapture log;
    // The address is a complete box login that quazelBundle() would let through, so the missing
    // notification, the beep and the log line are due to the bundle alone.
    URLHandlerCommand::processURL(QStringLiteral("quazel://box?code=c&state=s"), bundleWith({}));
    EXPECT_TRUE(posted.received.isEmpty());
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Error - plist no setup correctly for schema--  add CFBundleURLTypes / CFBundleURLSchemes keys")));
}

TEST(URLHandler, TraceLinesGiveLengthsNotSecrets)
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const qint32 level = settings->debugLevel();
    // Adds one bit and keeps the others, so that the trace lines are written. The settings object
    // is shared with other tests, so the saved level goes back right after the calls.
    settings->setDebugLevel(level | qz::DebugGeneral);
    LogCapture log;
    for (const char *url : {"quazel://box?code=SECRET1&state=STATE22", "quazel://dbx?oauth_token=TOKEN333&uid=UID4444",
                            "quazel:oauth_token=TOKEN333&uid=UID4444&x=1", "quazel://box&code=SECRET1&state=STATE22",
                            // A value holding an encoded "&NAME=": no part of it is a parameter of its own.
                            "quazel://box?state=s&code=ab%26LEAKNAME%3DLEAKVALUE",
                            // A path in place of a command.
                            "quazel:/home/ann/PRIVATEPATH/plan.qzk4?oauth_token=TOKEN333&uid=UID4444"})
        URLHandlerCommand::processURL(QString::fromUtf8(url), quazelBundle());
    settings->setDebugLevel(level);

    const QString all = log.lines().join(u'\n');
    for (const char *secret : {"SECRET1", "STATE22", "TOKEN333", "UID4444", "LEAKNAME", "LEAKVALUE", "PRIVATEPATH"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(secret))) << secret << " in: " << all.toStdString();
    // Shows that tracing really ran: with an empty log the absence checks above would pass for
    // nothing. SECRET1 and STATE22 have 7 characters each, TOKEN333 has 8.
    EXPECT_TRUE(all.contains(QStringLiteral("box state = (7 characters)\ncode = (7 characters)"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("oauthToken = (8 characters)"))) << all.toStdString();
}

TEST(URLHandler, TheLoggedCommandNamesOnlyARoad)
{
    // The rest is what follows the scheme's colon. The count covers the text before the question
    // mark, or all of it when there is none: /home/ann/Private/plan.qzk4 has 27 characters,
    // //dropbox has 9 and oauth_token=T&uid=1 has 19. For //box%3Fcode=c the road alone is given,
    // without the text stuck to it.
    const struct {
        const char *rest;
        const char *logged;
    } cases[] = {
        {"//box?code=c&state=s", "//box"},
        {"//shared?file=a", "//shared"},
        {"//box%3Fcode=c", "//box"},
        {"/home/ann/Private/plan.qzk4?x=1", "(27 characters)"},
        {"//dropbox?oauth_token=T", "(9 characters)"},
        {"oauth_token=T&uid=1", "(19 characters)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(URLHandlerCommand::loggableCommand(QString::fromUtf8(c.rest)), QString::fromUtf8(c.logged)) << c.rest;
}
