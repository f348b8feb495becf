/*
 * Offers the current watermark over TCP through two servers: one on the loopback address for
 * programs of the same user, and one for other hosts that exists only while sharing is switched on
 * and demands a share key. startNet opens the first, then brings the second in line with the
 * setting. Both feed connectionReceived, which checks the peer and hands the descriptor to a
 * ListenerConnection. One count of open connections covers both servers: at the limit both pause,
 * and each finished connection tries to resume them.
 */
#include "app/listener/LocalWatermarkListener.h"

#include "app/settings/wmkImportExport.h"
#include "app/desktop/BundleInfo.h"
#include "app/listener/DescriptorTcpServer.h"
#include "app/listener/ListenerLog.h"
#include "app/listener/TcpPeerOwner.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTcpServer>

#include <cerrno>
#include <unistd.h>

namespace qz::shell {

namespace {

const QString kProductPageKey = QStringLiteral("QZProductURL");

// The system error number behind a failed listen, for the log line.
int systemErrorOf(QAbstractSocket::SocketError error)
{
    // The result is an approximation for messages: a port already taken gives EADDRINUSE, whose
    // system text then appears in the log and in m_error, while anything unlisted is reported as
    // EINVAL.
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return EADDRINUSE;
    case QAbstractSocket::SocketAccessError:
        return EACCES;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return EADDRNOTAVAIL;
    case QAbstractSocket::SocketResourceError:
        return EMFILE;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return EAFNOSUPPORT;
    default:
        return EINVAL;
    }
}

// Four 32-bit words from the system's generator make 16 bytes, written as 32 hex digits. The key
// therefore contains no line end and survives the conversion to Latin-1, as the line comparison in
// ListenerConnection needs.
QString newShareKey()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

// Null or the application itself means that no control triggered the call: there is no title to
// change, and the address goes out as a notification instead of a notice with an OK button.
bool isApplicationObject(const QObject *sender)
{
    return sender == nullptr || sender == QCoreApplication::instance();
}

// A sender that is neither a button nor an action is left as it is.
void setSenderTitle(QObject *sender, const QString &title)
{
    if (auto *button = qobject_cast<QAbstractButton *>(sender))
        button->setText(title);
    else if (auto *action = qobject_cast<QAction *>(sender))
        action->setText(title);
}

} // namespace

LocalWatermarkListener::LocalWatermarkListener(QObject *parent)
    : LocalWatermarkListener(Options(), parent)
{
}

LocalWatermarkListener::LocalWatermarkListener(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // One export at a time: each holds a document's graphics in memory.
    m_exports.setMaxThreadCount(1);
}

LocalWatermarkListener::~LocalWatermarkListener()
{
    stopNet();
}

// Replaces the source for connections accepted from now on, since each connection receives its own
// copy. An empty function brings back the default, currentWatermark().
void LocalWatermarkListener::setWatermarkSource(ListenerConnection::WatermarkSource source)
{
    m_source = std::move(source);
}

ListenerConnection::WatermarkSource LocalWatermarkListener::currentWatermark()
{
    // The document is taken here, on the main thread; its bytes are made on the export thread.
    const QVariantMap document = QuazelGBSettings::currentSettings();
    // The map is captured by value, so the connection exports the settings as they were when it
    // was accepted, even if the user switches to another watermark before the export runs.
    return [document] {
        ListenerConnection::Watermark watermark;
        watermark.name = document.value(QStringLiteral("Name")).toString();
        watermark.bytes = wmkImportExport::exportWatermarkNetworkData(document, true, true, false);
        return watermark;
    };
}

// May be called again at any time: a server that is already open is kept, and only the sharing
// side is brought in line with the setting. After a failed listen m_error holds the text for the
// user; it is emptied first, so an old failure does not outlive a good start.
void LocalWatermarkListener::startNet(QObject *sender)
{
    m_error.clear();
    // When the loopback server cannot be opened, the call ends before the sharing setting is read.
    if (!m_local && !startLocal())
        return;

    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // Without a settings object sharing counts as off, so a running sharing server is closed.
    const bool sharingWanted = settings && settings->sharingOn() != 0;
    QZ_LOG_IF(DebugGeneral, lcListener) << QStringLiteral("sharing is %1").arg(sharingWanted ? QStringLiteral("on") : QStringLiteral("off"));

    if (sharingWanted) {
        // True only when this call has to open the server. If sharing was already running, the
        // sender's title is refreshed but the user gets no second notice.
        const bool started = !m_sharing;
        if (started && !startSharing())
            return;
        if (!isApplicationObject(sender))
            setSenderTitle(sender, tr("Stop Network Sharing"));
        // Has to come after startSharing, which sets the port and the key that this text contains.
        const QString shareText = getMyShareAddress();
        if (started) {
            // The key is for the user's eyes only: never in the log.
            const QString title = tr("Network sharing is on");
            if (isApplicationObject(sender)) {
                ui::notifier().post({title, QString(), shareText});
            } else {
                ui::showNotice(ui::AlertStyle::Informational, title, shareText, tr("OK"));
            }
        }
    } else {
        if (!isApplicationObject(sender))
            setSenderTitle(sender, tr("Start Network Sharing"));
        stopSharing();
    }
}

// The server lives in a local pointer until everything has succeeded. On failure it is destroyed
// on return and m_local stays null, so the next startNet tries again.
bool LocalWatermarkListener::startLocal()
{
    m_chosenLocalPort = m_options.loopbackPort;
    auto server = std::make_unique<DescriptorTcpServer>();
    // Must be set before listen() to take effect. It keeps the system's queue of waiting clients
    // short.
    server->setListenBacklogSize(1);
    if (!server->listen(QHostAddress(QHostAddress::LocalHost), m_options.loopbackPort)) {
        // Usually another program holds the port; local programs get no watermark from this copy.
        const int error = systemErrorOf(server->serverError());
        QZ_LOG(lcListener) << QStringLiteral("Cannot listen on 127.0.0.1 port %1 (%2, errno %3): local programs cannot "
                                          "fetch the current watermark")
                               .arg(m_options.loopbackPort)
                               .arg(qt_error_string(error))
                               .arg(error);
        m_error = tr("Port %1 on this computer (127.0.0.1) cannot be used: %2.")
                      .arg(m_options.loopbackPort)
                      .arg(qt_error_string(error));
        return false;
    }
    if (server->serverPort() == 0) {
        QZ_LOG(lcListener) << QStringLiteral("loopback getsockname failed, error %1").arg(EINVAL);
        m_error = tr("The port on this computer (127.0.0.1) that local programs use could not be read back.");
        return false;
    }
    m_chosenPort = server->serverPort();
    QZ_LOG_IF(DebugGeneral, lcListener) << QStringLiteral("Serving the current watermark to local programs on loopback port: %1").arg(m_chosenPort);
    // Moving the unique pointer does not move the server, so this address stays valid for the slot
    // and can be compared with m_sharing to tell the two servers apart.
    DescriptorTcpServer *raw = server.get();
    connect(raw, &QTcpServer::newConnection, this, [this, raw] { connectionReceived(raw); });
    m_local = std::move(server);
    return true;
}

// Listens on every IPv4 interface; port 0 lets the system choose a free port, which is read back
// from the server. As in startLocal, the member is assigned only on success.
bool LocalWatermarkListener::startSharing()
{
    auto server = std::make_unique<DescriptorTcpServer>();
    server->setListenBacklogSize(1);
    if (!server->listen(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        QZ_LOG(lcListener) << QStringLiteral("bind failed");
        QZ_LOG(lcListener) << QStringLiteral("sharing listener: %1").arg(server->errorString());
        m_error = tr("No port for sharing could be opened: %1.").arg(server->errorString());
        return false;
    }
    if (server->serverPort() == 0) {
        QZ_LOG(lcListener) << QStringLiteral("getsockname failed");
        m_error = tr("The port opened for sharing could not be read back.");
        return false;
    }
    // Overwrites the loopback port stored here by startLocal, so the share address built next
    // carries the sharing port.
    m_chosenPort = server->serverPort();
    // Each start of sharing makes a new key, so one handed out during an earlier session is not
    // accepted by connections of this one.
    m_shareKey = newShareKey();
    QZ_LOG_IF(DebugGeneral, lcListener) << QStringLiteral("listening on port: %1 for any host").arg(m_chosenPort);
    DescriptorTcpServer *raw = server.get();
    connect(raw, &QTcpServer::newConnection, this, [this, raw] { connectionReceived(raw); });
    m_sharing = std::move(server);
    return true;
}

// Does nothing when sharing is not running. The count of open connections is left alone, because
// each connection still counts itself down through its own finished signal.
void LocalWatermarkListener::stopSharing()
{
    if (!m_sharing)
        return;
    m_chosenPort = 0;
    m_sharing->disconnect(this);
    m_sharing.reset();
    m_shareKey.clear();
}

void LocalWatermarkListener::stopNet()
{
    if (m_local) {
        m_local->disconnect(this);
        m_local.reset();
        m_chosenLocalPort = 0;
    }
    stopSharing();
}

// Takes waiting descriptors until none is left or the limit is reached. A refused peer is closed
// and not counted, so it uses up no place.
void LocalWatermarkListener::connectionReceived(DescriptorTcpServer *server)
{
    const bool sharing = server == m_sharing.get();
    while (m_openConnections < m_options.limits.maxConnections && server->hasPendingDescriptors()) {
        const qintptr descriptor = server->nextPendingDescriptor();
        const std::optional<TcpEndpoint> peer = DescriptorTcpServer::peerEnd(descriptor);
        const std::optional<TcpEndpoint> local = DescriptorTcpServer::localEnd(descriptor);
        // A peer whose ends cannot be read is refused on both servers. The owner check applies to
        // loopback only: a remote host's user cannot be looked up here, so sharing relies on the
        // key.
        if (!peer || !local || (!sharing && !peerIsSameUser(*peer, *local))) {
            ::close(int(descriptor));
            continue;
        }
        // Chosen for each connection as it is accepted. With the default source, a sharing client
        // gets the document of this moment, even though its key line arrives later.
        ListenerConnection::WatermarkSource source = m_source ? m_source : currentWatermark();
        const QString description = QStringLiteral("%1:%2").arg(peer->address.toString()).arg(peer->port);
        auto *connection =
            new ListenerConnection(descriptor, description, m_options.limits, std::move(source), &m_exports, this);
        // Counted and connected before serving starts, so a connection that finishes while serve()
        // is still running finds its place already counted and frees it correctly.
        ++m_openConnections;
        connect(connection, &ListenerConnection::finished, this, [this] {
            --m_openConnections;
            resumeAccepting();
        });
        if (sharing)
            connection->serveAfterKey(m_shareKey);
        else
            connection->serve();
    }
    // Every connection holds a watermark's bytes: past the limit, clients wait in the system's
    // queue until one is done.
    if (m_openConnections >= m_options.limits.maxConnections) {
        // Both servers pause, whichever one filled the last place, because they share the limit;
        // either may be absent.
        for (QTcpServer *listening : {static_cast<QTcpServer *>(m_local.get()), static_cast<QTcpServer *>(m_sharing.get())}) {
            if (listening)
                listening->pauseAccepting();
        }
    }
}

// Runs after each finished connection, once the count has gone down. With a limit of 4, the step
// from 4 to 3 reopens both servers.
void LocalWatermarkListener::resumeAccepting()
{
    if (m_openConnections >= m_options.limits.maxConnections)
        return;
    for (const bool sharing : {false, true}) {
        DescriptorTcpServer *listening = sharing ? m_sharing.get() : m_local.get();
        if (!listening)
            continue;
        listening->resumeAccepting();
        // Connections accepted before the pause wait for their turn here; the listener may have
        // stopped by the time the turn comes.
        if (listening->hasPendingDescriptors()) {
            // Queued rather than called directly: a direct call for the loopback server could
            // reach the limit and pause both, and the next pass of this loop would then resume
            // sharing in spite of it.
            QMetaObject::invokeMethod(this, [this, sharing] {
                if (DescriptorTcpServer *server = sharing ? m_sharing.get() : m_local.get())
                    connectionReceived(server);
            }, Qt::QueuedConnection);
        }
    }
}

// Looks up which user owns the client's end of the connection and compares that with the user
// running this process. An owner that cannot be determined is refused just like a different one,
// and logged as unknown.
bool LocalWatermarkListener::peerIsSameUser(const TcpEndpoint &peer, const TcpEndpoint &local) const
{
    const std::optional<uint> owner = tcpPeerOwner(peer, local, m_options.tcpTablePath);
    const uint self = uint(::getuid());
    if (owner && *owner == self)
        return true;
    QZ_LOG(lcListener) << QStringLiteral("loopback connection from port %1 refused: user id %2 is not %3")
                           .arg(peer.port)
                           .arg(owner ? QString::number(*owner) : QStringLiteral("unknown"))
                           .arg(self);
    return false;
}

// Returns the first non-loopback IPv4 address on an interface that is up and running, so with
// several networks the system's interface order decides. IPv6 is skipped because the sharing
// server listens on IPv4 only. The loopback fallback cannot be reached from another computer.
QString LocalWatermarkListener::shareHostAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

// Builds the text twice from the same parts: the returned one shows the share key, the logged one
// has an ellipsis in its place. Any new part that reveals the key must be masked in the logged
// text too. Without a key the line is left out of both.
QString LocalWatermarkListener::getMyShareAddress() const
{
    const QString productPage = BundleInfo::text(kProductPageKey);
    const QString head = QStringLiteral("Quazel must be installed to access this url:\n\nquazel://shared=%1:%2\n")
                             .arg(shareHostAddress())
                             .arg(m_chosenPort);
    const QString tail = QStringLiteral("\nQuazel Pro can be downloaded from %1.").arg(productPage);
    const QString keyLine = QStringLiteral("Share key: %1\n");
    const QString shown = head + (m_shareKey.isEmpty() ? QString() : keyLine.arg(m_shareKey)) + tail;
    const QString logged = head + (m_shareKey.isEmpty() ? QString() : keyLine.arg(QStringLiteral("…"))) + tail;
    QZ_LOG(lcListener) << QStringLiteral("getMyShareAddress: %1").arg(logged);
    return shown;
}

} // namespace qz::shell
