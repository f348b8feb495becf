/*
 * Turns quit signals into a Qt signal by way of a process-wide socket pair. The constructor opens
 * the pair, installs the handlers and then the notifier; a caught signal becomes one byte, which
 * readSignal() turns into quitRequested. The destructor puts the old handlers back before it
 * closes the pair, so that no handler writes to a closed descriptor. The pair's descriptor also
 * marks that an object is already watching.
 */
#include "app/desktop/QuitSignals.h"

#include "app/desktop/DesktopLog.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qz::shell {

namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// The socket pair: the handler writes into [0], the notifier reads [1]. -1 while no object watches.
int g_pipe[2] = {-1, -1};
// Entry i belongs to kQuitSignals[i]; saving and restoring both rely on that order.
struct sigaction g_previous[kQuitSignals.size()];

extern "C" void quitSignalHandler(int number)
{
    // The handler can interrupt code between a failed call and its look at errno, which write()
    // could change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full socket already holds a request to quit; the byte can be dropped.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (g_pipe[0] >= 0) {
        QZ_LOG(lcDesktop) << QStringLiteral("The quit signals are already watched in this process");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        QZ_LOG(lcDesktop) << QStringLiteral("SIGTERM, SIGINT and SIGHUP end the program at once: no socket pair (%1)")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)));
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        struct sigaction action = {};
        action.sa_handler = quitSignalHandler;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls go on; the handler is used once, then the default applies.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        if (::sigaction(kQuitSignals[i], &action, &g_previous[i]) != 0)
            QZ_LOG(lcDesktop) << QStringLiteral("%1 ends the program at once: its handler was not set (%2)")
                                     .arg(signalName(kQuitSignals[i]), QString::fromLocal8Bit(std::strerror(errno)));
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
}

QuitSignals::~QuitSignals()
{
    // An object that did not get to watch has no notifier and must leave the handlers and the pair
    // of the watching object alone.
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i)
        ::sigaction(kQuitSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

QString QuitSignals::signalName(int number)
{
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(number);
    }
}

void QuitSignals::readSignal()
{
    unsigned char byte = 0;
    // The socket does not block: once it is drained, read() answers -1 and the loop ends.
    while (::read(g_pipe[1], &byte, 1) == 1)
        emit quitRequested(int(byte));
}

} // namespace qz::shell
