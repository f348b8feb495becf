// Passwords in a running secret service (an unlocked GNOME Keyring on the case's own session bus)
// and in our private file where no secret service runs.

#include "platform/keychain/Keychain.h"
#include "platform/keychain/KeychainQueue.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qz {
namespace {

const QString kService = QStringLiteral("Quazel Test Upload");
const QString kAccount = QStringLiteral("alice@example.org");

QString uniqueSecret()
{
    return QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {},
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

ProgramRun probe(const QStringList &arguments, const QByteArray &input = {},
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return runProgram(QStringLiteral(QZ_KEYCHAIN_PROBE), arguments, input, environment);
}

QString tool(const QString &name, const char *package)
{
    const QString path = QStandardPaths::findExecutable(name);
    EXPECT_FALSE(path.isEmpty()) << name.toStdString() << " is missing: install the Debian package " << package;
    return path;
}

// The files under HOME that hold the text (grep -r -l -F).
std::string filesHolding(const QString &text)
{
    const QString grep = tool(QStringLiteral("grep"), "grep");
    const ProgramRun run = runProgram(grep, {QStringLiteral("-r"), QStringLiteral("-l"), QStringLiteral("-F"), text, QDir::homePath()});
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err.toStdString();
    return run.out.toStdString();
}

std::string modeOf(const QString &path)
{
    const ProgramRun run = runProgram(tool(QStringLiteral("stat"), "coreutils"), {QStringLiteral("-c"), QStringLiteral("%a"), path});
    return run.out.trimmed().toStdString();
}

// Ends a keyring daemon a suite started, killing it when it does not end in time.
void stopDaemon(std::unique_ptr<QProcess> &daemon)
{
    daemon->terminate();
    if (!daemon->waitForFinished(5000))
        daemon->kill();
    daemon->waitForFinished(5000);
    daemon.reset();
}

// Every case starts without our private password file and removes the one it made: a case that
// finds another case's file (a damaged one among them) would test that file.
class WithoutPrivateFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(removePrivateFile()); }
    void TearDown() override { EXPECT_TRUE(removePrivateFile()); }

    static bool removePrivateFile() { return !QFileInfo::exists(secretFilePath()) || QFile::remove(secretFilePath()); }
};

// An unlocked GNOME Keyring serving the secret service on the session bus, started once for the
// cases: the secret service's client library keeps its session with the daemon it first met.
class UnlockedKeyring : public WithoutPrivateFile
{
protected:
    static void SetUpTestSuite()
    {
        m_daemon = std::make_unique<QProcess>();
        m_ready = startDaemon();
    }
    static void TearDownTestSuite() { stopDaemon(m_daemon); }
    void SetUp() override
    {
        WithoutPrivateFile::SetUp();
        ASSERT_TRUE(m_ready) << "the keyring daemon did not serve an unlocked default collection";
        ASSERT_TRUE(secretServiceAvailable());
    }

    static bool startDaemon()
    {
        const QString daemon = tool(QStringLiteral("gnome-keyring-daemon"), "gnome-keyring");
        if (daemon.isEmpty())
            return false;
        QDBusConnection bus = QDBusConnection::sessionBus();
        EXPECT_TRUE(bus.isConnected()) << "no session bus: the cases run under dbus-run-session (Debian package dbus-daemon)";
        m_daemon->start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_daemon->waitForStarted(10000)) {
            ADD_FAILURE() << m_daemon->errorString().toStdString();
            return false;
        }
        // The unlock password goes to its standard input, ended by closing it.
        m_daemon->write("keyring-unlock-words");
        m_daemon->waitForBytesWritten(5000);
        m_daemon->closeWriteChannel();

        // Ready once the default collection (the unlocked login keyring) answers.
        const QDeadlineTimer deadline(20000);
        bool ready = false;
        while (!ready && !deadline.hasExpired()) {
            if (bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value()) {
                QDBusInterface service(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                                       QStringLiteral("org.freedesktop.Secret.Service"), bus);
                const QDBusReply<QDBusObjectPath> alias = service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
                ready = alias.isValid() && alias.value().path() != QLatin1String("/");
            }
            if (!ready && m_daemon->waitForFinished(50))
                break;   // the daemon gave up
        }
        if (!ready)
            ADD_FAILURE() << "the keyring daemon did not serve an unlocked default collection: "
                          << m_daemon->readAllStandardError().toStdString();
        return ready;
    }

    static inline std::unique_ptr<QProcess> m_daemon;
    static inline bool m_ready = false;
};

TEST_F(UnlockedKeyring, AGenericPasswordSetByOneProcessIsReadByAnotherAndIsInNoFileUnderHome)
{
    const QString secret = uniqueSecret();
    const ProgramRun set = probe({QStringLiteral("set"), kService, kAccount}, secret.toUtf8());
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const ProgramRun get = probe({QStringLiteral("get"), kService, kAccount});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(get.out), secret);

    EXPECT_EQ(filesHolding(secret), "");
    EXPECT_FALSE(QFileInfo::exists(secretFilePath()));
    EXPECT_FALSE(set.err.contains(secret.toUtf8()));
    EXPECT_FALSE(get.err.contains(secret.toUtf8()));

    // A second set changes the stored password.
    const QString changed = uniqueSecret();
    ASSERT_EQ(probe({QStringLiteral("set"), kService, kAccount}, changed.toUtf8()).exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(probe({QStringLiteral("get"), kService, kAccount}).out), changed);

    // Deleting removes it; deleting what is not there answers yes.
    EXPECT_EQ(probe({QStringLiteral("delete"), kService, kAccount}).exitCode, 0);
    EXPECT_EQ(probe({QStringLiteral("get"), kService, kAccount}).exitCode, 1);
    EXPECT_EQ(probe({QStringLiteral("delete"), kService, kAccount}).exitCode, 0);
}

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

TEST_F(UnlockedKeyring, LaterCallsAnswerFromTheEventLoopInTheOrderAsked)
{
    const QString secret = uniqueSecret();
    QObject context;
    QStringList events;
    setPasswordForServiceAccountLater(kService, kAccount, secret, &context,
                                      [&](bool stored) { events << QStringLiteral("stored %1").arg(stored); });
    readPasswordForServiceAccountLater(kService, kAccount, &context, [&](bool ok, const std::optional<QString> &found) {
        events << QStringLiteral("read %1 %2").arg(ok).arg(found == secret ? QStringLiteral("same") : QStringLiteral("other"));
    });
    deletePasswordForServiceAccountLater(kService, kAccount, &context,
                                         [&](bool deleted) { events << QStringLiteral("deleted %1").arg(deleted); });
    readPasswordForServiceAccountLater(kService, kAccount, &context, [&](bool ok, const std::optional<QString> &found) {
        events << QStringLiteral("read %1 %2").arg(ok).arg(found ? QStringLiteral("something") : QStringLiteral("none"));
    });
    // Deleting what is not there answers yes.
    deletePasswordForServiceAccountLater(kService, kAccount, &context,
                                         [&](bool deleted) { events << QStringLiteral("deleted %1").arg(deleted); });
    EXPECT_TRUE(events.isEmpty()) << "no answer comes inside the call";
    ASSERT_TRUE(waitFor([&] { return events.size() == 5; })) << events.join(u'|').toStdString();
    EXPECT_EQ(events, (QStringList{QStringLiteral("stored 1"), QStringLiteral("read 1 same"), QStringLiteral("deleted 1"),
                                   QStringLiteral("read 1 none"), QStringLiteral("deleted 1")}));

    // A context gone before its answer hears nothing, and the store still happens.
    bool heard = false;
    auto gone = std::make_unique<QObject>();
    setPasswordForServiceAccountLater(kService, kAccount, secret, gone.get(), [&](bool) { heard = true; });
    gone.reset();
    std::optional<QString> found;
    bool answered = false;
    readPasswordForServiceAccountLater(kService, kAccount, &context, [&](bool, const std::optional<QString> &password) {
        found = password;
        answered = true;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_FALSE(heard);
    EXPECT_EQ(found, secret);
    EXPECT_EQ(filesHolding(secret), "");
    EXPECT_TRUE(deletePasswordForServiceAccount(kService, kAccount));
}

TEST_F(UnlockedKeyring, InternetPasswordsAreKeptByProtocolHostPathAndUserName)
{
    const QUrl url(QStringLiteral("https://photos.example.org/shared/album"));
    const QString secret = uniqueSecret();
    ASSERT_TRUE(setPassword(url, secret, QStringLiteral("bob")));

    // The scheme is compared without regard to case; the item tells where the password is.
    std::optional<KeychainItem> item;
    EXPECT_EQ(passwordForUsername(QUrl(QStringLiteral("HTTPS://photos.example.org/shared/album")), QStringLiteral("bob"), &item),
              secret);
    EXPECT_EQ(item, (KeychainItem{QStringLiteral("https://photos.example.org/shared/album"), QStringLiteral("bob")}));
    EXPECT_EQ(passwordForServiceAccount(QStringLiteral("https://photos.example.org/shared/album"), QStringLiteral("bob")), secret);

    // Another user, protocol, host or path finds nothing, and clears the item.
    const struct {
        const char *url;
        const char *user;
    } misses[] = {
        {"https://photos.example.org/shared/album", "carol"},
        {"http://photos.example.org/shared/album", "bob"},
        {"https://example.org/shared/album", "bob"},
        {"https://photos.example.org/shared", "bob"},
    };
    for (const auto &miss : misses) {
        SCOPED_TRACE(std::string(miss.url) + " " + miss.user);
        item = KeychainItem{QStringLiteral("stale"), QStringLiteral("stale")};
        EXPECT_EQ(passwordForUsername(QUrl(QString::fromLatin1(miss.url)), QString::fromLatin1(miss.user), &item), std::nullopt);
        EXPECT_EQ(item, std::nullopt);
    }

    // Schemes without a protocol code share the "any" protocol.
    ASSERT_TRUE(setPassword(QUrl(QStringLiteral("ftp://files.example.org/in")), secret, QStringLiteral("bob")));
    EXPECT_EQ(passwordForUsername(QUrl(QStringLiteral("sftp://files.example.org/in")), QStringLiteral("bob")), secret);
    EXPECT_EQ(passwordForServiceAccount(QStringLiteral("any://files.example.org/in"), QStringLiteral("bob")), secret);

    // A null user name deletes nothing and answers yes.
    EXPECT_TRUE(deletePasswordForUsername(url, QString()));
    EXPECT_EQ(passwordForUsername(url, QStringLiteral("bob")), secret);
    EXPECT_TRUE(deletePasswordForUsername(url, QStringLiteral("bob")));
    EXPECT_EQ(passwordForUsername(url, QStringLiteral("bob")), std::nullopt);
    EXPECT_TRUE(deletePasswordForUsername(url, QStringLiteral("bob")));
}

// A secret service that runs but cannot store: GNOME Keyring without a login keyring, as in a
// fresh session, with no one to answer its prompt for making one.
class KeyringWithoutCollection : public WithoutPrivateFile
{
protected:
    static void SetUpTestSuite()
    {
        m_daemon = std::make_unique<QProcess>();
        const QString daemon = tool(QStringLiteral("gnome-keyring-daemon"), "gnome-keyring");
        if (daemon.isEmpty())
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        m_daemon->setProcessEnvironment(environment);
        m_daemon->start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
        const QDeadlineTimer deadline(20000);
        QDBusConnection bus = QDBusConnection::sessionBus();
        while (bus.isConnected() && !deadline.hasExpired()
               && !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value())
            m_daemon->waitForFinished(50);
        m_ready = bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
    }
    static void TearDownTestSuite() { stopDaemon(m_daemon); }
    void SetUp() override
    {
        WithoutPrivateFile::SetUp();
        ASSERT_TRUE(m_ready) << "the keyring daemon did not start: " << m_daemon->readAllStandardError().toStdString();
        ASSERT_TRUE(secretServiceAvailable());
    }

    static inline std::unique_ptr<QProcess> m_daemon;
    static inline bool m_ready = false;
};

TEST_F(KeyringWithoutCollection, PasswordsItCannotStoreGoToThePrivateFileAndTheLogSaysSoOnce)
{
    const QString secret = uniqueSecret();
    const ProgramRun stored = probe({QStringLiteral("set"), kService, kAccount, QStringLiteral("second")}, secret.toUtf8());
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.err.count("cannot store passwords"), 1) << stored.err.toStdString();
    EXPECT_TRUE(stored.err.contains(secretFilePath().toUtf8())) << stored.err.toStdString();
    EXPECT_FALSE(stored.err.contains(secret.toUtf8()));
    ASSERT_TRUE(QFileInfo::exists(secretFilePath()));
    EXPECT_EQ(modeOf(secretFilePath()), "600");

    // Another process finds it, beside the secret service, and can delete it.
    const ProgramRun found = probe({QStringLiteral("get"), kService, kAccount});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(found.out), secret);
    EXPECT_EQ(probe({QStringLiteral("delete"), kService, kAccount}).exitCode, 0);
    EXPECT_EQ(probe({QStringLiteral("get"), kService, kAccount}).exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(probe({QStringLiteral("get"), kService, QStringLiteral("second")}).out), secret);
}

// In a process of its own, as every case of this daemon: the client library of this process keeps
// its session with the daemon it met first, the unlocked keyring's when that suite ran earlier.
TEST_F(KeyringWithoutCollection, LaterCallsFallBackTheSameWay)
{
    const QString secret = uniqueSecret();
    const ProgramRun later = probe({QStringLiteral("later"), kService, QStringLiteral("later")}, secret.toUtf8());
    ASSERT_EQ(later.exitCode, 0) << later.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(later.out), QStringLiteral("stored 1\n") + secret);
    EXPECT_TRUE(later.err.contains("cannot store passwords")) << later.err.toStdString();
    EXPECT_EQ(probe({QStringLiteral("delete"), kService, QStringLiteral("later")}).exitCode, 0);
    EXPECT_EQ(probe({QStringLiteral("get"), kService, QStringLiteral("later")}).exitCode, 1);
}

// No session bus at all: no secret service can run, so the private file takes the passwords.
class NoSecretService : public WithoutPrivateFile
{
protected:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + QDir::homePath() + QStringLiteral("/no-bus"));
        return env;
    }
    ProgramRun set(const QString &account, const QString &secret) const
    {
        return probe({QStringLiteral("set"), kService, account}, secret.toUtf8(), environment());
    }
    ProgramRun get(const QString &account) const { return probe({QStringLiteral("get"), kService, account}, {}, environment()); }
    ProgramRun removeItem(const QString &account) const
    {
        return probe({QStringLiteral("delete"), kService, account}, {}, environment());
    }
};

TEST_F(NoSecretService, PasswordsGoToAFileOnlyTheUserCanRead)
{
    const QString file = secretFilePath();
    const QString secret = uniqueSecret();
    const ProgramRun stored = set(kAccount, secret);
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(modeOf(file), "600");
    EXPECT_EQ(modeOf(QFileInfo(file).absolutePath()), "700");
    EXPECT_EQ(QString::fromUtf8(get(kAccount).out), secret);
    EXPECT_FALSE(stored.err.contains(secret.toUtf8()));

    // A file someone opened up is made private again by the next change.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(set(QStringLiteral("second"), uniqueSecret()).exitCode, 0);
    EXPECT_EQ(modeOf(file), "600");
    EXPECT_EQ(QString::fromUtf8(get(kAccount).out), secret);

    // Deleting a missing item answers yes; deleting a stored one removes only it.
    EXPECT_EQ(removeItem(QStringLiteral("nobody")).exitCode, 0);
    EXPECT_EQ(removeItem(kAccount).exitCode, 0);
    EXPECT_EQ(get(kAccount).exitCode, 1);
    EXPECT_EQ(get(QStringLiteral("second")).exitCode, 0);
    EXPECT_EQ(filesHolding(secret), "");
}

TEST_F(NoSecretService, ADamagedFileIsNeitherReadNorOverwritten)
{
    const QString file = secretFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"Quazel Test Upload\": {\"alice");
    damaged.close();

    const ProgramRun stored = set(kAccount, uniqueSecret());
    EXPECT_EQ(stored.exitCode, 2);
    EXPECT_TRUE(stored.err.contains("damaged")) << stored.err.toStdString();
    EXPECT_EQ(get(kAccount).exitCode, 1);
    EXPECT_EQ(removeItem(kAccount).exitCode, 2);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("{\"Quazel Test Upload\": {\"alice"));
}

} // namespace
} // namespace qz
