// The update check against feeds and release-notes pages served by Python's web server on the
// loopback interface, and the version comparison it rests on.

#include "app/desktop/WidgetAlertPresenter.h"
#include "app/update/VZVersionCheckObject.h"
#include "app/update/VersionComparison.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

using namespace qz;

using namespace qz::test;
using qz::shell::VZVersionCheckObject;

// The rows fix the rank of what follows a common part: letters are older than nothing, nothing is
// older than a separator or digits. So 2.1b1 comes before 2.1, and 2.1 before 2.1.1. The row
// ending in 23 nines holds a number too large for 64 bits, so a comparison that converts runs of
// digits to a built-in integer would fail it.
TEST(VersionComparison, RunsOfDigitsLettersAndSeparatorsInTurn)
{
    // Each row as "a order b": -1 older, 0 the same, 1 newer; every row is also checked turned round.
    struct Case {
        const char *a;
        // The result has to be exactly -1, 0 or 1, since it is compared for equality and not just
        // by its sign.
        int order;
        const char *b;
    } const cases[] = {
        {"2.1", 0, "2.1"},
        {"1.0", 0, "1.00"},         // digits compare as numbers
        {"2.1", -1, "2.1.1"},
        {"2.1b1", -1, "2.1"},       // letters after the common part: a pre-release
        {"2.1b1", -1, "2.1b2"},
        {"2.1a", -1, "2.1b"},
        {"2.9", -1, "2.10"},
        {"1.0a", -1, "1.0.1"},      // letters are older than a separator
        {"1.", -1, "1.1"},          // a separator is older than digits
        {"2.1", -1, "2.1-1"},
        {"1.2", -1, "1.99999999999999999999999"},
        {"", -1, "0"},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(qz::shell::compareVersions(a, b), c.order) << c.a << " vs " << c.b;
        // Swapping the sides must negate the order: 2.9 against 2.10 gives -1, so 2.10 against 2.9
        // has to give 1. A row with 0 has to give 0 both ways.
        EXPECT_EQ(qz::shell::compareVersions(b, a), -c.order) << c.b << " vs " << c.a;
    }
}

namespace {

// A fake xdg-open first on PATH that records the address it is given.
class RecordingOpener
{
public:
    // The old PATH is copied in the initialiser list, before the body changes the variable, so
    // that the destructor can put back exactly what was there.
    RecordingOpener()
        : m_folder(homePath() + QStringLiteral("/opener"))
        , m_oldPath(qgetenv("PATH"))
    {
        QDir().mkpath(m_folder);
        const QString script = m_folder + QStringLiteral("/xdg-open");
        // Each call appends its first argument as one line, so the file keeps the addresses in the
        // order they were opened, repeats included. The folder's path stands between single quotes
        // in the script and so must not contain one itself.
        writeFile(script, QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n").arg(m_folder).toUtf8());
        // The search along PATH takes only files that may be executed, so without the owner's
        // execute bit the script would be passed over.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The environment is inherited by child processes, and the first match on PATH wins. The
        // old folders stay behind the new one, so that other tools, python3 among them, are still
        // found.
        qputenv("PATH", m_folder.toUtf8() + ':' + m_oldPath);
    }
    ~RecordingOpener() { qputenv("PATH", m_oldPath); }

    QStringList opened() const
    {
        // The last line ends in a newline too, which would leave an empty string at the end of the
        // list; skipping empty parts keeps one entry for each address.
        return QString::fromUtf8(readFile(m_folder + QStringLiteral("/opened"))).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString m_folder;
    QByteArray m_oldPath;
};

// The defaults describe a complete release 2.2, and a test changes only the field it is about.
// Null and empty differ here: a null string leaves its element or attribute out, while an empty
// one is still written, without content.
struct FeedItem {
    QString version = QStringLiteral("2.2");                // the short version string; null: none
    QString download = QStringLiteral("https://www.corvanta.com/quazelpro/QuazelPro-2.2.tar.gz");   // null: no url
    QString date = QStringLiteral("Mon, 07 Dec 2026 10:00:00 +0000");                               // null: no pubDate
    QString notesLink;                                       // null: none
    QString cdata = QStringLiteral("Faster exports.");       // null: none
};

// Values go in as they are, without XML escaping, so whatever a test puts in a field must leave
// the feed well-formed.
QString feedText(const QList<FeedItem> &items)
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
        "  <channel>\n    <title>Quazel Pro</title>\n");
    for (const FeedItem &item : items) {
        text += QStringLiteral("    <item>\n      <title>Version %1</title>\n").arg(item.version);
        if (!item.date.isNull())
            text += QStringLiteral("      <pubDate>%1</pubDate>\n").arg(item.date);
        if (!item.notesLink.isNull())
            text += QStringLiteral("      <sparkle:releaseNotesLink>%1</sparkle:releaseNotesLink>\n").arg(item.notesLink);
        if (!item.cdata.isNull())
            text += QStringLiteral("      <description><![CDATA[%1]]></description>\n").arg(item.cdata);
        // The enclosure element is written for every item, even without an address, so a missing
        // download shows up as a missing url attribute and not as a missing element.
        text += QStringLiteral("      <enclosure");
        if (!item.download.isNull())
            text += QStringLiteral(" url=\"%1\"").arg(item.download);
        if (!item.version.isNull())
            text += QStringLiteral(" sparkle:shortVersionString=\"%1\"").arg(item.version);
        // The sparkle:version of 999 is the same in every feed. The alerts are expected to name
        // 2.2, so a check that took this number for the release's version would fail the tests.
        text += QStringLiteral(" sparkle:version=\"999\" length=\"10\" type=\"application/octet-stream\"/>\n    </item>\n");
    }
    return text + QStringLiteral("  </channel>\n</rss>\n");
}

// Python's web server over a folder of the test's home, on a port of its own.
class UpdateCheckTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
        site = homePath() + QStringLiteral("/site");
        QDir().mkpath(site);
        QTcpServer probe;
        // Port 0 lets the system choose a free port. Its number is copied before the probe is
        // closed, and the probe has to be closed before Python can listen on that port.
        probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
        port = probe.serverPort();
        probe.close();
        // Python reports its errors on standard error; merging the channels lets the readAll below
        // put them into the failure message.
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                                 QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("--directory"), site});
        ASSERT_TRUE(server.waitForStarted());
        // A started process does not yet listen, and a feed requested too early would fail the
        // check. So a new socket tries to connect, for up to 200 ms a try, until one gets through
        // or a minute has passed.
        ASSERT_TRUE(waitUntil([&] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            return socket.waitForConnected(200);
        }, 60000)) << "the web server did not start: " << server.readAll().constData();
        // The version is set by hand so that the result does not depend on the build: the feed's
        // default 2.2 is then always the newer one.
        checker.setCurrentVersion(QStringLiteral("2.1"));
        checker.setAppCastURL(address(QStringLiteral("appcast.xml")));
    }
    void TearDown() override
    {
        // The server is ended and waited for before the base fixture is torn down, because it
        // serves a folder inside the test's home.
        server.kill();
        server.waitForFinished();
        ShellFixture::TearDown();
    }

    QString address(const QString &file) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(file); }
    // The assertion returns from this helper only: a failed write is recorded as a fatal failure,
    // but the calling test runs on.
    void serve(const QString &file, const QByteArray &content) { ASSERT_TRUE(writeFile(site + u'/' + file, content)); }
    void serveFeed(const QList<FeedItem> &items) { serve(QStringLiteral("appcast.xml"), feedText(items).toUtf8()); }

    // Runs a check as the menu command does and answers the alert that follows.
    const qz::ui::AlertRequest *check(int answer = 0)
    {
        // Alerts pile up over a whole test, so a new one is recognised by the count going up. The
        // answer is queued before the check starts, so that it is ready whenever the alert comes.
        const qsizetype before = user.alerts().size();
        user.queueAnswers({answer});
        checker.checkforUpdates(&checker);
        // No alert within a minute gives null, so callers assert the pointer before they read
        // through it.
        if (!waitUntil([&] { return user.alerts().size() > before; }, 60000))
            return nullptr;
        // This points at the record in the user's own list, so it should be read before another
        // check adds to that list.
        return &user.alerts().last();
    }

    QString site;
    quint16 port = 0;
    QProcess server;
    ScriptedInteraction user;
    // As a member it changes PATH when the fixture is constructed, before SetUp starts Python, and
    // puts it back when the fixture is destroyed, after TearDown.
    RecordingOpener opener;
    VZVersionCheckObject checker;
};

} // namespace

TEST_F(UpdateCheckTest, TheResultAlertFollowsTheVersionsAndTheEnclosure)
{
    struct Case {
        const char *name;
        const char *running;
        FeedItem item;
        // The answer is an index into the buttons as shown, so its meaning depends on their order:
        // 1 presses Download in the up-to-date alert, where Cancel comes first, but Cancel in the
        // alert for a newer release.
        int answer;
        QString message;
        QStringList buttons;
        QStringList opened;
    };
    const QString download = FeedItem().download;
    FeedItem sameVersion;
    // The V and the space must not count in the comparison: this has to be the same as the running
    // 2.1.
    sameVersion.version = QStringLiteral("V 2.1");
    FeedItem noEnclosureAddress;
    noEnclosureAddress.download = QString();
    FeedItem fileEnclosure;
    // An address that is not to be opened is treated like a missing one: the first button reads
    // Done, and pressing it opens nothing.
    fileEnclosure.download = QStringLiteral("file:///etc/passwd");
    const Case cases[] = {
        {"the same version, written with V and a space", "2.1", sameVersion, 1, QStringLiteral("You're up to date!"),
         {QStringLiteral("Cancel"), QStringLiteral("Download")}, {download}},
        {"a newer release, Download pressed", "2.1", FeedItem(), 0, QStringLiteral("New version 2.2 availble."),
         {QStringLiteral("Download"), QStringLiteral("Cancel")}, {download}},
        {"a newer release, Cancel pressed", "2.1", FeedItem(), 1, QStringLiteral("New version 2.2 availble."),
         {QStringLiteral("Download"), QStringLiteral("Cancel")}, {}},
        {"no download address", "2.1", noEnclosureAddress, 0, QStringLiteral("New version 2.2 availble."),
         {QStringLiteral("Done"), QStringLiteral("Cancel")}, {}},
        {"a file address is never opened", "2.1", fileEnclosure, 0, QStringLiteral("New version 2.2 availble."),
         {QStringLiteral("Done"), QStringLiteral("Cancel")}, {}},
        {"a pre-release is running", "2.3", FeedItem(), 0,
         QStringLiteral("You have pre-release version 2.3,\nRelease version 2.2 availble."),
         {QStringLiteral("Download"), QStringLiteral("Cancel")}, {download}},
    };
    for (const Case &c : cases) {
        // A new object for each row, so that nothing kept from an earlier feed, such as its
        // release date, reaches the next alert.
        VZVersionCheckObject fresh;
        fresh.setAppCastURL(checker.appCastURL());
        fresh.setCurrentVersion(QString::fromUtf8(c.running));
        serveFeed({c.item});
        // The record of opened addresses grows over all rows, so its length is noted here and only
        // what comes after it is compared below.
        const QStringList openedBefore = opener.opened();
        const qsizetype alertsBefore = user.alerts().size();
        user.queueAnswers({c.answer});
        fresh.checkforUpdates(&fresh);
        ASSERT_TRUE(waitUntil([&] { return user.alerts().size() > alertsBefore; }, 60000)) << c.name;
        const qz::ui::AlertRequest &alert = user.alerts().last();
        EXPECT_EQ(alert.message, c.message) << c.name;
        EXPECT_EQ(alert.buttons, c.buttons) << c.name;
        EXPECT_EQ(alert.defaultButton, 0) << c.name;
        // The opener runs as a process of its own, so its record may come some time after the
        // alert. When an address is expected, the test waits for it; when none is, it lets a full
        // 300 ms pass, so that an unwanted opening has time to be recorded.
        if (!c.opened.isEmpty())
            EXPECT_TRUE(waitUntil([&] { return opener.opened().size() > openedBefore.size(); }, 60000)) << c.name;
        else
            waitUntil([] { return false; }, 300);
        EXPECT_EQ(opener.opened().mid(openedBefore.size()), c.opened) << c.name;
    }
}

// The two messages differ in where Cancel stands, first or last, so the test shows that dismissal
// follows the button's role and not its position.
TEST_F(UpdateCheckTest, EscapeOrClosingTheResultAlertDownloadsNothing)
{
    struct Case : NamedCase {
        FeedItem item;
        QString message;
    };
    FeedItem sameVersion;
    sameVersion.version = QStringLiteral("2.1");
    const Case cases[] = {
        {{"up to date, Cancel first"}, sameVersion, QStringLiteral("You're up to date!")},
        {{"a newer release, Cancel last"}, FeedItem(), QStringLiteral("New version 2.2 availble.")},
    };
    // Real message boxes are needed here, since a scripted answer has no Escape key or close
    // button. The presenter that was in place is kept and put back at the end.
    auto scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    for (const Case &c : cases) {
        for (const Dismissal &how : kDismissals) {
            SCOPED_TRACE(std::string(c.name) + ", " + how.name);
            serveFeed({c.item});
            VZVersionCheckObject fresh;
            fresh.setAppCastURL(checker.appCastURL());
            fresh.setCurrentVersion(QStringLiteral("2.1"));
            LogCapture log;
            // The watch is set up before the check, because the box runs its own event loop and
            // has to be dismissed from within it.
            AlertBoxWatch watch(c.message, how.action());
            fresh.checkforUpdates(&fresh);
            // The answer is acted on before the box's loop hands back.
            ASSERT_TRUE(waitUntil([&] { return watch.seen() && !QApplication::activeModalWidget(); }, 60000));
            EXPECT_EQ(watch.shown().escapeTitle, QStringLiteral("Cancel"));
            EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Cancel")), QMessageBox::RejectRole);
            EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Download")), QMessageBox::AcceptRole);
            // The log is captured anew for each pass, so a line about a download can only come
            // from this box.
            EXPECT_FALSE(log.contains(QStringLiteral("Download from:"))) << "the download was opened";
        }
    }
    ui::setAlerts(std::move(scripted));
}

TEST_F(UpdateCheckTest, DatesNotesAndFillInValues)
{
    // A newer release with its notes in CDATA.
    serveFeed({FeedItem()});
    // Answer 1 is Cancel here, so the text can be examined without opening the download.
    const qz::ui::AlertRequest *alert = check(1);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText,
              QStringLiteral("\nDate released: Mon, 07 Dec 2026 10:00:00 +0000\n\nInstruction:\n1. Download the latest version.\n"
                             "2. Move the old version in the application folder to the trash.\n3. Then move the new application "
                             "from the Download folder to the Application folder.\n\nRelease notes:\nFaster exports.\n\n"));
    // A check that got its feed also stores the time of the update check in the preferences; only
    // its being a valid date is tested, as the value changes with each run.
    EXPECT_TRUE(qz::PreferenceStore::application().value(QStringLiteral("LastUpdate")).toDateTime().isValid());

    // No date, a date too short to be one, no notes: the fill-in texts.
    struct Case {
        const char *name;
        FeedItem item;
        QString text;
    };
    FeedItem noDate;
    // A null date leaves pubDate out of the feed altogether, whereas the next item has the element
    // with only three characters in it.
    noDate.date = QString();
    FeedItem shortDate;
    shortDate.date = QStringLiteral("Dec");
    FeedItem noNotes;
    noNotes.cdata = QString();
    const Case cases[] = {
        {"no date", noDate, QStringLiteral("Date released: not available - check online\n")},
        {"a date of fewer than 5 characters", shortDate, QStringLiteral("Date released: not available - check online\n")},
        {"no notes", noNotes, QStringLiteral("Release notes:\n*** Release Notes:\n\n\tNot available currently\n\n")},
    };
    for (const Case &c : cases) {
        // The checker used above already holds a date, which it would keep, so the fill-in text
        // for a missing one can only be seen on a new object.
        VZVersionCheckObject fresh;
        fresh.setAppCastURL(checker.appCastURL());
        fresh.setCurrentVersion(QStringLiteral("2.1"));
        serveFeed({c.item});
        LogCapture log;
        const qsizetype before = user.alerts().size();
        user.queueAnswers({1});
        fresh.checkforUpdates(&fresh);
        ASSERT_TRUE(waitUntil([&] { return user.alerts().size() > before; }, 60000)) << c.name;
        EXPECT_TRUE(user.alerts().last().informativeText.contains(c.text)) << c.name << ": " << user.alerts().last().informativeText.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("failed to get information"))) << c.name;
    }

    // A second check in the same run keeps the first date.
    FeedItem laterDate;
    // One day after the date that the first check of this test left in the checker; the alert must
    // still show the 7th.
    laterDate.date = QStringLiteral("Tue, 08 Dec 2026 10:00:00 +0000");
    serveFeed({laterDate});
    alert = check(1);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->informativeText.startsWith(QStringLiteral("\nDate released: Mon, 07 Dec 2026")));
}

TEST_F(UpdateCheckTest, ReleaseNotesPageIsCutConvertedAndShortened)
{
    // The page's second container on, without the footer, as text with the list marks replaced.
    serve(QStringLiteral("notes.html"),
          "<html><head><title>Notes</title></head><body>"
          "<div class=\"container\"><p>Navigation</p></div>"
          "<div class=\"container\"><h2>Version 2.2</h2><p>Released&nbsp;in 2017</p>"
          "<ul><li>- Faster exports</li><li>Sharper text</li></ul>"
          "<footer><p>Copyright corner</p></footer><p>Thanks</p></div></body></html>");
    // Without CDATA the linked page is the only source of notes, so whatever the change log holds
    // must have come from there.
    FeedItem linked;
    linked.cdata = QString();
    linked.notesLink = address(QStringLiteral("notes.html"));
    serveFeed({linked});
    ASSERT_TRUE(check(1));
    const QString notes = checker.updateChangeLog();
    EXPECT_FALSE(notes.contains(QStringLiteral("Navigation"))) << notes.toStdString();
    EXPECT_FALSE(notes.contains(QStringLiteral("Copyright"))) << notes.toStdString();
    EXPECT_FALSE(notes.contains(u'<')) << notes.toStdString();
    // The expected text also pins the spacing. The item that brings its own dash gets a bullet
    // without tabs, the plain item keeps the tabs of the converted list, and the paragraph after
    // the footer is still there, so only the footer itself is removed.
    EXPECT_TRUE(notes.contains(QStringLiteral("Version 2.2\nReleased in  2017\n• Faster exports\n\t•\tSharper text\nThanks")))
        << notes.toStdString();

    // 1500 characters of notes: the first 1000, then "...\n".
    const QString long1500 = QString(1500, u'x');
    serve(QStringLiteral("long.html"), QStringLiteral("<html><body><p>%1</p></body></html>").arg(long1500).toUtf8());
    linked.notesLink = address(QStringLiteral("long.html"));
    serveFeed({linked});
    ASSERT_TRUE(check(1));
    // The cut comes before the ending is added, so the result is 1004 characters long: 1000 of the
    // notes and the four of the ending.
    EXPECT_EQ(checker.updateChangeLog(), QString(1000, u'x') + QStringLiteral("...\n"));

    // A notes page that is not there clears the notes; a file address is not read at all.
    const QString secret = homePath() + QStringLiteral("/secret.html");
    ASSERT_TRUE(writeFile(secret, "<p>private words</p>"));
    struct Case {
        const char *name;
        QString link;
    } const cases[] = {
        {"a page that is not there", address(QStringLiteral("missing.html"))},
        {"a file address", QUrl::fromLocalFile(secret).toString()},
        {"a data address", QStringLiteral("data:text/html,<p>private words</p>")},
    };
    for (const Case &c : cases) {
        // The same checker goes on from the long page, so notes left over from it would take the
        // place of the fill-in text expected below.
        linked.notesLink = c.link;
        serveFeed({linked});
        const qz::ui::AlertRequest *alert = check(1);
        ASSERT_TRUE(alert) << c.name;
        // The words stand only in the file and in the data address, so finding them in the alert
        // would mean that one of the two had been read as a page.
        EXPECT_FALSE(alert->informativeText.contains(QStringLiteral("private words"))) << c.name;
        EXPECT_TRUE(alert->informativeText.contains(QStringLiteral("Not available currently"))) << c.name;
    }
}

TEST_F(UpdateCheckTest, FailuresOfTheFetchAndOfTheFeed)
{
    // Nothing listens: the failure alert, a beep, and the next check runs.
    QTcpServer probe;
    // The port is taken and given up again, which leaves a number where a connection is refused.
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 closed = probe.serverPort();
    probe.close();
    struct Case {
        const char *name;
        QString feed;
    } const cases[] = {
        {"a closed port", QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(closed)},
        {"a missing feed", address(QStringLiteral("nothing.xml"))},
        {"no address", QString()},
    };
    for (const Case &c : cases) {
        checker.setAppCastURL(c.feed);
        // Beeps are counted over the whole test, so each failure is measured against the count
        // just before it and must add exactly one.
        const int beeps = user.beeps();
        const qz::ui::AlertRequest *alert = check();
        ASSERT_TRUE(alert) << c.name;
        EXPECT_EQ(alert->message, QStringLiteral("Checking for Update Failed")) << c.name;
        EXPECT_EQ(alert->buttons, QStringList{QStringLiteral("Done")}) << c.name;
        EXPECT_FALSE(alert->informativeText.isEmpty()) << c.name;
        EXPECT_EQ(user.beeps(), beeps + 1) << c.name;
        // The rows share one checker, so the next row would not get its alert if a failed check
        // left the object busy.
        EXPECT_EQ(checker.autoCheck(), 0) << c.name;
    }

    // A feed larger than 1 MiB is not read.
    serve(QStringLiteral("huge.xml"), QByteArray(1024 * 1024 + 10, ' '));
    // The page is 1,048,586 spaces, ten bytes past the limit. A feed that is read but not
    // well-formed brings no alert, so the failure alert shows that this one was turned down for
    // its size and not by the parser.
    checker.setAppCastURL(address(QStringLiteral("huge.xml")));
    const qz::ui::AlertRequest *alert = check();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, QStringLiteral("Checking for Update Failed"));

    // A feed that is not well-formed ends the check without an alert, also one started without a
    // sender, after which the user's own check still runs.
    serve(QStringLiteral("appcast.xml"), "<rss><channel><item><title>2.2</item></rss>");
    checker.setAppCastURL(address(QStringLiteral("appcast.xml")));
    LogCapture log;
    const qsizetype before = user.alerts().size();
    checker.checkforUpdates(nullptr);
    // With no alert to wait for, a fixed 300 ms gives the check time to finish, and gives an
    // unwanted alert time to appear.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(user.alerts().size(), before);
    EXPECT_TRUE(log.contains(QStringLiteral("not well-formed")));
    serveFeed({FeedItem()});
    // The pointer is null if no alert came, so this holds only when the silent failure has left
    // the checker ready for another check.
    EXPECT_TRUE(check(1));
}
