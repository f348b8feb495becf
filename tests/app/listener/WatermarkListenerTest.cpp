// The local watermark listener against clients of ours on the loopback interface: the document a
// client reads, peers of another user, the share key of the sharing listener, a client that never
// reads, and a port that is already taken.

#include "app/desktop/DesktopNotifier.h"
#include "app/listener/LocalWatermarkListener.h"
#include "app/listener/TcpPeerOwner.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/NetworkSharingCommand.h"
#include "platform/core/DebugLog.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/library/WatermarkListTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDBusConnection>
#include <QMenu>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qz::test;
using qz::shell::ListenerConnection;
using qz::shell::LocalWatermarkListener;
using qz::shell::TcpEndpoint;

namespace {

// A port no one listens on at the moment.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

const QByteArray kNotConnected("<not connected>");

// A plain blocking socket connected to the loopback port, or -1. A small receive buffer makes a
// client whose unread bytes soon fill what the kernel holds between the two ends.
int connectLoopback(quint16 port, int receiveBuffer = 0)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(client);
        return -1;
    }
    return client;
}

// Connects, sends the bytes, then reads until the server closes; the event loop runs meanwhile, so
// the listener of this process serves the client.
QByteArray fetch(quint16 port, const QByteArray &send = QByteArray(), int timeoutMs = 15000)
{
    QTcpSocket socket;
    bool connected = false;
    QObject::connect(&socket, &QAbstractSocket::connected, [&] { connected = true; });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!waitUntil([&] { return connected || socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs) || !connected)
        return kNotConnected;
    if (!send.isEmpty())
        socket.write(send);
    // No pause between turns: a large document is read as fast as it comes.
    QByteArray received;
    QDeadlineTimer deadline(timeoutMs);
    while (socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        received += socket.readAll();
    }
    received += socket.readAll();
    return received;
}

// Runs an outside program while the event loop serves its connections.
ProcessResult runWhileServing(const QString &program, const QStringList &arguments, int timeoutMs = 15000)
{
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    ProcessResult result;
    result.started = process.waitForStarted();
    if (!result.started)
        return result;
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

class ListenerTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        settings()->setWatermarkTemplateList({libraryDocument(QStringLiteral("Studio Mark"), {1}),
                                              libraryDocument(QStringLiteral("Other"), {1})});
        list->setFilterPredicate(QString());
        list->selectIdentifiers({QStringLiteral("Studio Mark-ID")});
        settings()->setDebugLevel(qz::DebugGeneral);
        options.loopbackPort = freePort();
        options.limits.writeTimeoutMs = 1500;
        options.limits.keyTimeoutMs = 700;
    }

    std::unique_ptr<LocalWatermarkListener> makeListener()
    {
        return std::make_unique<LocalWatermarkListener>(options);
    }

    LocalWatermarkListener::Options options;
};

} // namespace

TEST(TcpPeerOwner, FindsTheEntryJoiningBothEnds)
{
    // Two connections between the same two programs' ports, a listening socket and a line cut
    // short; addresses as the kernel prints them on a little-endian machine.
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:E19D 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1\n"
        "   1: 0100007F:E19D 0100007F:A410 01 00000000:00000000 00:00000000 00000000     0        0 2 1\n"
        "   2: 0100007F:A410 0100007F:E19D 01 00000000:00000000 00:00000000 00000000  1000        0 3 1\n"
        "   3: 0100007F:A411 0100007F:E19D 01 00000000:00000000 00:00000000 00000000 65534        0 4 1\n"
        "   4: 0100007F:A412 0100007F:E19D 01\n";
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        GTEST_FAIL() << "the fixture table is written as a little-endian kernel prints it";
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    const TcpEndpoint server{loopback, 57757};
    struct Case {
        const char *name;
        TcpEndpoint peer;
        TcpEndpoint local;
        std::optional<uint> owner;
    } const cases[] = {
        {"peer of port 0xA410", {loopback, 0xA410}, server, 1000u},
        {"peer of port 0xA411", {loopback, 0xA411}, server, 65534u},
        {"a peer of another server port", {loopback, 0xA410}, {loopback, 57758}, std::nullopt},
        {"no entry for the port", {loopback, 0xA413}, server, std::nullopt},
        {"a line cut short is passed over", {loopback, 0xA412}, server, std::nullopt},
        {"another address", {QHostAddress(QStringLiteral("10.0.0.1")), 0xA410}, server, std::nullopt},
        {"IPv6 is not in this table", {QHostAddress(QStringLiteral("::1")), 0xA410}, server, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qz::shell::tcpPeerOwner(table, c.peer, c.local), c.owner) << c.name;
}

TEST_F(ListenerTest, LoopbackClientsReadTheSelectedWatermarkAsOnePropertyList)
{
    ASSERT_TRUE(requireTool(QStringLiteral("nc"), QStringLiteral("netcat-openbsd")));
    ASSERT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    auto listener = makeListener();
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isListeningLocal());
    EXPECT_EQ(listener->chosenLocalPort(), options.loopbackPort);
    EXPECT_EQ(listener->chosenPort(), options.loopbackPort);
    EXPECT_FALSE(listener->isSharing());

    // Two clients in a row, the second one sending a request first; both get the whole document.
    const QString port = QString::number(options.loopbackPort);
    const ProcessResult plain = runWhileServing(QStringLiteral("nc"), {QStringLiteral("127.0.0.1"), port});
    const ProcessResult talking = runWhileServing(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 'GET / HTTP/1.0\\r\\n\\r\\n' | nc 127.0.0.1 \"$0\""), port});
    for (const ProcessResult *got : {&plain, &talking}) {
        ASSERT_TRUE(got->started);
        EXPECT_EQ(got->exitCode, 0) << got->err.constData();
        const QString file = homePath() + QStringLiteral("/w.plist");
        ASSERT_TRUE(writeFile(file, got->out));
        const ProcessResult read = runPython(QStringLiteral("import plistlib, sys\n"
                                                            "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                                            "print(d['Name'], len(d['WatermarkItems']), sep='|')\n"),
                                             {file});
        EXPECT_EQ(read.exitCode, 0) << read.err.constData();
        EXPECT_EQ(read.out.trimmed(), QByteArray("Studio Mark|1"));
    }
    EXPECT_EQ(plain.out, talking.out);
    // The listener goes on accepting.
    EXPECT_EQ(fetch(options.loopbackPort), plain.out);
}

TEST_F(ListenerTest, APeerOfAnotherUserGetsNothingAndIsLogged)
{
    ASSERT_TRUE(requireTool(QStringLiteral("nc"), QStringLiteral("netcat-openbsd")));
    ASSERT_TRUE(requireTool(QStringLiteral("setpriv"), QStringLiteral("util-linux")));
    ASSERT_EQ(::geteuid(), 0u) << "changing the client's user with setpriv needs root (CI runs as root)";
    auto listener = makeListener();
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isListeningLocal());

    LogCapture log;
    const ProcessResult other = runWhileServing(
        QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                    QStringLiteral("nc"), QStringLiteral("127.0.0.1"), QString::number(options.loopbackPort)});
    ASSERT_TRUE(other.started);
    EXPECT_TRUE(other.out.isEmpty()) << other.out.size() << " bytes reached the other user";
    EXPECT_EQ(log.count(QStringLiteral("refused: user id 65534")), 1) << log.lines().join(u'\n').toStdString();
    // The listener still serves this user afterwards.
    EXPECT_FALSE(fetch(options.loopbackPort).isEmpty());
}

TEST_F(ListenerTest, APeerWhoseOwnerIsUnknownOrAnotherUserIsRefused)
{
    // The socket table is a file of ours: the client's port is fixed before it connects, so the
    // table can name any owner for it.
    const QString table = homePath() + QStringLiteral("/tcp");
    options.tcpTablePath = table;
    auto listener = makeListener();
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isListeningLocal());

    struct Case {
        const char *name;
        QString owner;      // empty: no entry for the client
        bool served;
    } const cases[] = {
        {"this user", QString::number(::getuid()), true},
        {"another user", QStringLiteral("4242"), false},
        {"no entry", QString(), false},
    };
    for (const Case &c : cases) {
        QTcpSocket client;
        ASSERT_TRUE(client.bind(QHostAddress(QHostAddress::LocalHost), 0));
        const quint16 clientPort = client.localPort();
        QByteArray text = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
        if (!c.owner.isEmpty()) {
            text += QStringLiteral("   0: 0100007F:%1 0100007F:%2 01 00000000:00000000 00:00000000 00000000 %3 0 7 1\n")
                        .arg(clientPort, 4, 16, QLatin1Char('0'))
                        .arg(options.loopbackPort, 4, 16, QLatin1Char('0'))
                        .arg(c.owner)
                        .toUpper()
                        .toLatin1();
        }
        ASSERT_TRUE(writeFile(table, text));
        LogCapture log;
        client.connectToHost(QHostAddress(QHostAddress::LocalHost), options.loopbackPort);
        QByteArray received;
        waitUntil([&] {
            received += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState;
        });
        received += client.readAll();
        EXPECT_EQ(!received.isEmpty(), c.served) << c.name;
        if (!c.served) {
            const QString expected = QStringLiteral("loopback connection from port %1 refused: user id %2")
                                         .arg(clientPort)
                                         .arg(c.owner.isEmpty() ? QStringLiteral("unknown") : c.owner);
            EXPECT_TRUE(log.contains(expected)) << c.name << ": " << log.lines().join(u'\n').toStdString();
        }
    }
}

TEST_F(ListenerTest, AClientThatNeverReadsHoldsNeitherTheMainThreadNorOtherClients)
{
    // A document larger than what the kernel buffers between the two ends: the sending side's
    // largest buffer and the silent client's small receiving one.
    const QByteArray big(12 * 1024 * 1024, 'w');
    options.limits.writeTimeoutMs = 4000;
    auto listener = makeListener();
    listener->setWatermarkSource([&] { return ListenerConnection::Watermark{big, QStringLiteral("Big")}; });
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isListeningLocal());

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    // The clock starts before the connection, so the drop cannot come before the limit has passed.
    QElapsedTimer clock;
    clock.start();
    // The silent client: a plain socket that is connected and never read.
    const int silent = connectLoopback(options.loopbackPort, 4096);
    ASSERT_GE(silent, 0);
    LogCapture log;
    ASSERT_TRUE(waitUntil([&] { return listener->openConnections() == 1; }));

    const QByteArray other = fetch(options.loopbackPort);
    EXPECT_EQ(other.size(), big.size()) << "another client is served while the silent one waits";
    const int ticksWhileServing = ticks;
    EXPECT_GT(ticksWhileServing, 0);

    ASSERT_TRUE(waitUntil([&] { return listener->openConnections() == 0; }, 60000));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), options.limits.writeTimeoutMs * 95 / 100);
    EXPECT_GT(ticks, ticksWhileServing) << "the main thread's timer kept firing";
    EXPECT_EQ(log.count(QStringLiteral("dropped: the watermark was not taken within")), 1);

    // The silent client gets what was in flight, then a reset: never the whole document.
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(silent, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        total += n;
    }
    ::close(silent);
    EXPECT_LT(total, big.size());
}

namespace {

// A client that sends its bytes, shuts its sending side and only then reads, as "nc -N" does;
// answers what it read up to the server's end of the stream.
QByteArray fetchAfterHalfClose(quint16 port, const QByteArray &send = QByteArray(), int timeoutMs = 15000)
{
    const int client = connectLoopback(port);
    if (client < 0)
        return kNotConnected;
    if (!send.isEmpty())
        ::send(client, send.constData(), size_t(send.size()), MSG_NOSIGNAL);
    ::shutdown(client, SHUT_WR);
    QByteArray received;
    char buffer[65536];
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            received.append(buffer, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ::close(client);
    return received;
}

} // namespace

TEST_F(ListenerTest, ClientsThatShutTheirSendingSideFirstGetTheWholeWatermark)
{
    ASSERT_TRUE(requireTool(QStringLiteral("nc"), QStringLiteral("netcat-openbsd")));
    auto listener = makeListener();
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isListeningLocal());
    const QByteArray document = fetch(options.loopbackPort);
    ASSERT_TRUE(document.startsWith("<?xml")) << document.left(200).constData();

    // "nc -N" with nothing to send: its end of input shuts its side at once.
    const QString port = QString::number(options.loopbackPort);
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const ProcessResult got = runWhileServing(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("nc -N 127.0.0.1 \"$0\" </dev/null"), port});
        EXPECT_EQ(got.out, document) << "attempt " << attempt << ": " << got.out.size() << " bytes";
    }
    // A document larger than the system's socket buffers, taken after the client's side is shut.
    const QByteArray big(12 * 1024 * 1024, 'w');
    listener->setWatermarkSource([&] { return ListenerConnection::Watermark{big, QStringLiteral("Big")}; });
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const QByteArray got = fetchAfterHalfClose(options.loopbackPort, "GET / HTTP/1.0\r\n\r\n");
        EXPECT_EQ(got.size(), big.size()) << "attempt " << attempt;
    }
    EXPECT_TRUE(waitUntil([&] { return listener->openConnections() == 0; }, 60000));

    // The sharing listener: the key line, then the client's side shut.
    ScriptedInteraction user;
    settings()->setSharingOn(1);
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isSharing());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const QByteArray got = fetchAfterHalfClose(listener->chosenPort(), listener->shareKey().toLatin1() + '\n');
        EXPECT_EQ(got.size(), big.size()) << "attempt " << attempt;
    }
    // Shut before the key arrived: refused, nothing sent, and no wait for the key's time limit.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(fetchAfterHalfClose(listener->chosenPort()).isEmpty());
    EXPECT_LT(clock.elapsed(), options.limits.keyTimeoutMs);
}

TEST_F(ListenerTest, TheWatermarkIsMadeOffTheMainThread)
{
    // The export reads every graphic the document names: it must not hold the main thread.
    std::atomic<bool> madeOnMainThread{true};
    auto listener = makeListener();
    listener->setWatermarkSource([&] {
        madeOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        QThread::msleep(600);
        return ListenerConnection::Watermark{QByteArray("<plist/>"), QStringLiteral("Slow")};
    });
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isListeningLocal());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    EXPECT_EQ(fetch(options.loopbackPort), QByteArray("<plist/>"));
    EXPECT_FALSE(madeOnMainThread);
    EXPECT_GE(ticks, 10) << "the main thread's timer stood still while the watermark was made";
}

TEST_F(ListenerTest, ConnectionsBeyondTheLimitWaitForTheirTurn)
{
    // Silent clients hold every place; the next one is served once a place is free.
    options.limits.maxConnections = 2;
    options.limits.writeTimeoutMs = 1500;
    const QByteArray big(12 * 1024 * 1024, 'w');
    auto listener = makeListener();
    listener->setWatermarkSource([&] { return ListenerConnection::Watermark{big, QStringLiteral("Big")}; });
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isListeningLocal());

    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) {
        const int client = connectLoopback(options.loopbackPort, 4096);
        ASSERT_GE(client, 0);
        silent.push_back(client);
        // The system's queue holds two waiting connections: the first ones are taken at once.
        waitUntil([&] { return listener->openConnections() == std::min(i + 1, 2); }, 5000);
    }
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(listener->openConnections(), 2);
    // When the silent ones are dropped at the write limit, the waiting ones are served.
    const QByteArray got = fetch(options.loopbackPort, QByteArray(), 20000);
    EXPECT_EQ(got.size(), big.size());
    for (const int client : silent)
        ::close(client);
    EXPECT_TRUE(waitUntil([&] { return listener->openConnections() == 0; }, 60000));
}

TEST_F(ListenerTest, SharingServesOnlyClientsThatPresentTheKey)
{
    ScriptedInteraction user;
    settings()->setSharingOn(1);
    auto listener = makeListener();
    LogCapture log;
    listener->startNet(nullptr);
    ASSERT_TRUE(listener->isSharing());
    const quint16 sharingPort = listener->chosenPort();
    EXPECT_NE(sharingPort, 0);
    EXPECT_NE(sharingPort, options.loopbackPort);
    const QString key = listener->shareKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch()) << key.toStdString();

    // At launch the share text reaches the user in a notification, key and all; the log has it
    // without the key.
    ASSERT_EQ(user.notifications().size(), 1);
    const QString shareText = user.notifications().first().informativeText;
    EXPECT_TRUE(shareText.startsWith(QStringLiteral("Quazel must be installed to access this url:\n\nquazel://shared=")));
    EXPECT_TRUE(shareText.contains(QStringLiteral(":%1\nShare key: %2\n").arg(sharingPort).arg(key))) << shareText.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Share key: …")));

    const QByteArray loopbackBytes = fetch(options.loopbackPort);
    ASSERT_FALSE(loopbackBytes.isEmpty());

    struct Case {
        const char *name;
        QByteArray send;
        bool served;
    } const cases[] = {
        {"the key line", key.toLatin1() + '\n', true},
        {"the key line with CR LF and more after it", key.toLatin1() + "\r\nGET /\n", true},
        {"the key in upper case", key.toUpper().toLatin1() + '\n', false},
        {"nothing sent", QByteArray(), false},
        {"the key without a line end", key.toLatin1(), false},
        {"a wrong key", QByteArray(32, '0') + '\n', false},
        {"the key after a blank line", '\n' + key.toLatin1() + '\n', false},
        {"the key with a prefix", "x" + key.toLatin1() + '\n', false},
        {"an overlong first line", QByteArray(4096, 'a') + '\n', false},
    };
    for (const Case &c : cases) {
        const QByteArray got = fetch(sharingPort, c.send);
        if (c.served)
            EXPECT_EQ(got, loopbackBytes) << c.name;
        else
            EXPECT_TRUE(got.isEmpty()) << c.name << ": " << got.size() << " bytes";
    }
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(key)) << "the key was logged: " << line.toStdString();

    // Off from the control: no sharing listener, port 0, the title offers to start again.
    QPushButton control;
    settings()->setSharingOn(0);
    listener->startNet(&control);
    EXPECT_FALSE(listener->isSharing());
    EXPECT_EQ(listener->chosenPort(), 0);
    EXPECT_EQ(control.text(), QStringLiteral("Start Network Sharing"));
    EXPECT_EQ(fetch(sharingPort), kNotConnected);
    EXPECT_TRUE(listener->isListeningLocal());

    // On again from the control: a new listener and a new key, shown in an information alert.
    settings()->setSharingOn(1);
    listener->startNet(&control);
    ASSERT_TRUE(listener->isSharing());
    EXPECT_NE(listener->chosenPort(), 0);
    EXPECT_NE(listener->shareKey(), key);
    EXPECT_EQ(control.text(), QStringLiteral("Stop Network Sharing"));
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_TRUE(user.alerts().first().informativeText.contains(QStringLiteral("Share key: ") + listener->shareKey()));
    EXPECT_EQ(fetch(listener->chosenPort(), listener->shareKey().toLatin1() + '\n'), loopbackBytes);

    listener->stopNet();
    EXPECT_EQ(listener->chosenLocalPort(), 0);
    EXPECT_EQ(listener->chosenPort(), 0);
}

// File > Start Network Sharing: the command turns the sharing listener on and off and is titled after
// what it will do, from the state the application started in: made as the launch makes it, it
// titles itself. A start that fails (another program holds the port) says why and leaves sharing
// off, in the title and in the setting.
TEST_F(ListenerTest, TheFileMenuCommandTurnsSharingOnAndOffUnderItsTitles)
{
    const QString start = QStringLiteral("Start Network Sharing");
    const QString stop = QStringLiteral("Stop Network Sharing");
    struct Case {
        const char *name;
        bool sharingAtLaunch;
        bool portHeld;   // another program listens on the loopback port
    } const cases[] = {{"sharing off at launch", false, false},
                       {"sharing on at launch", true, false},
                       {"sharing wanted, the port held by another program", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction user;
        QTcpServer holder;
        if (c.portHeld) {
            ASSERT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), options.loopbackPort));
        }
        settings()->setSharingOn(c.sharingAtLaunch ? 1 : 0);
        auto listener = makeListener();
        listener->startNet(nullptr);
        qz::shell::MainViewController controller;
        QAction *item = nullptr;
        for (QAction *action : controller.mainWin()->fileMenu()->actions()) {
            if (action->text() == start || action->text() == stop)
                item = action;
        }
        ASSERT_NE(item, nullptr) << "the File menu has no network sharing command";
        qz::shell::NetworkSharingCommand command(item, listener.get());
        EXPECT_TRUE(item->isEnabled());

        bool sharing = c.sharingAtLaunch && !c.portHeld;
        for (int turn = 0; turn < 3; ++turn) {
            SCOPED_TRACE(turn);
            EXPECT_EQ(listener->isSharing(), sharing);
            EXPECT_EQ(item->text(), sharing ? stop : start);
            if (turn > 0 || !c.portHeld) {
                EXPECT_EQ(settings()->sharingOn() != 0, sharing);
            }
            if (sharing) {
                EXPECT_EQ(fetch(listener->chosenPort(), listener->shareKey().toLatin1() + '\n'), fetch(options.loopbackPort));
            } else {
                EXPECT_TRUE(listener->shareKey().isEmpty());
            }
            const qsizetype alerts = user.alerts().size();
            item->trigger();
            if (c.portHeld) {
                ASSERT_EQ(user.alerts().size(), alerts + 1);
                EXPECT_EQ(user.alerts().last().message, QStringLiteral("Network sharing could not start"));
                EXPECT_EQ(user.alerts().last().informativeText,
                          QStringLiteral("Port %1 on this computer (127.0.0.1) cannot be used: Address already in use.")
                              .arg(options.loopbackPort));
            } else {
                sharing = !sharing;
            }
        }
        if (c.portHeld) {
            EXPECT_FALSE(listener->isListeningLocal());
            EXPECT_EQ(settings()->sharingOn(), 0);
            continue;
        }
        // Turned on from the menu, the share address and its key are shown to the user.
        ASSERT_FALSE(user.alerts().isEmpty());
        EXPECT_TRUE(user.alerts().last().informativeText.startsWith(
            QStringLiteral("Quazel must be installed to access this url:\n\nquazel://shared=")));
        EXPECT_TRUE(listener->isListeningLocal());
    }
}

namespace {

class NotificationSink : public QObject
{
    Q_OBJECT

public:
    QStringList summaries;

public slots:
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &, const QStringList &,
                const QVariantMap &, int)
    {
        summaries.append(summary);
        return uint(summaries.size());
    }
};

} // namespace

TEST_F(ListenerTest, ATakenLoopbackPortIsOneLogLineAndSharingStaysOff)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
        << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener-notify"));
    NotificationSink sink;
    ASSERT_TRUE(serverBus.registerObject(qz::shell::DesktopNotifier::objectPath(), qz::shell::DesktopNotifier::serviceName(), &sink, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(qz::shell::DesktopNotifier::serviceName()));
    auto previous = qz::ui::setNotifier(std::make_unique<qz::shell::DesktopNotifier>());

    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), options.loopbackPort));
    settings()->setSharingOn(1);
    auto listener = makeListener();
    LogCapture log;
    listener->startNet(nullptr);

    EXPECT_FALSE(listener->isListeningLocal());
    EXPECT_FALSE(listener->isSharing());
    // In this system's words: the port, the errno text, what the user loses. No plug-ins of
    // another system, no restart, no notification.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Cannot listen on 127.0.0.1 port %1 (Address already in use, errno 98): "
                                                      "local programs cannot fetch the current watermark")
                                           .arg(options.loopbackPort)});
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(sink.summaries.isEmpty()) << qPrintable(sink.summaries.join(u'\n'));

    qz::ui::setNotifier(std::move(previous));
    serverBus.unregisterService(qz::shell::DesktopNotifier::serviceName());
    QDBusConnection::disconnectFromBus(QStringLiteral("listener-notify"));
}

#include "WatermarkListenerTest.moc"

using namespace qz;
