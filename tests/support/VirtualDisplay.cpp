/*
 * Runs an Xvfb server for the lifetime of one object. start() picks a number with no traces in
 * /tmp, launches the server and waits for its socket; name() and environment() build on that
 * number, so they are of use only after a successful start. The destructor ends the server.
 */
#include "tests/support/VirtualDisplay.h"

#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace qz::test {

namespace {

bool displayInUse(int number)
{
    // Either trace marks the number as taken, since a server may have its lock file without having
    // its socket yet.
    return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

// A display number no server uses yet; -1 when there is none.
int freeDisplay()
{
    // Starting at 70 to 119 by process id keeps tests that run side by side from all probing the
    // same numbers first: process 1234 starts at 104. The search goes up to 199 and does not wrap
    // round.
    for (int number = 70 + int(QCoreApplication::applicationPid() % 50); number < 200; ++number) {
        if (!displayInUse(number))
            return number;
    }
    return -1;
}

} // namespace

VirtualDisplay::~VirtualDisplay()
{
    if (m_server.state() != QProcess::NotRunning) {
        // A polite end first, which lets Xvfb remove its socket and lock file; left behind after a
        // kill, they would make displayInUse count the number as taken.
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
        m_server.waitForFinished(3000);
    }
}

::testing::AssertionResult VirtualDisplay::start(const QSize &screen)
{
    if (::testing::AssertionResult tool = requireTool(QStringLiteral("Xvfb"), QStringLiteral("xvfb")); !tool)
        return tool;
    // Set before the launch because name() makes the server's first argument from it.
    m_number = freeDisplay();
    if (m_number < 0)
        return ::testing::AssertionFailure() << "no free X display number";
    m_server.start(QStringLiteral("Xvfb"),
                   {name(), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    // This only tells that the process runs; clients can connect once the socket exists, which the
    // loop below polls for every 50 ms for up to ten seconds.
    if (!m_server.waitForStarted(5000))
        return ::testing::AssertionFailure() << "Xvfb did not start: " << m_server.errorString().toStdString();
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(m_number);
    QDeadlineTimer up(10000);
    while (!QFile::exists(socket) && !up.hasExpired() && m_server.state() == QProcess::Running)
        QThread::msleep(50);
    if (!QFile::exists(socket))
        return ::testing::AssertionFailure() << "Xvfb did not open " << name().toStdString() << ": "
                                             << m_server.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

QString VirtualDisplay::name() const
{
    return QStringLiteral(":%1").arg(m_number);
}

QProcessEnvironment VirtualDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name());
    // Replaces an inherited platform, such as offscreen, under which a Qt program would never show
    // on this display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

} // namespace qz::test
