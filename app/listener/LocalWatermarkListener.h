#pragma once

// The local watermark listener: hands the current watermark, as the network export's XML property
// list, to programs that connect over TCP, then closes the connection. Nothing is read from the
// client and there is no framing: the end of the stream ends the document.
//
// Two listeners, both IPv4 with a backlog of 1:
// - loopback, 127.0.0.1 port 57757, from launch on. It serves only programs of the same user: the
//   owner of the peer's socket comes from the kernel's socket table; others are closed without a
//   byte and logged with their port and user id.
// - sharing, every address at a port the system chooses, only while the "sharingOn" setting is on.
//   The client's first line must be the share key, a random 128-bit key in hexadecimal made each
//   time sharing starts; otherwise the connection is closed without a byte. The key is shown to
//   the user with the share address and never logged.
//
// The document is taken on the main thread when a connection is accepted; its bytes (the export
// reads the graphics it names) are made on one export thread of the listener. Writing never blocks
// the main thread; a client that has not taken the document within 30 seconds is dropped while
// the others are served, and at most Limits::maxConnections are served at once. Main thread only.
//
//   LocalWatermarkListener listener;
//   listener.startNet(nullptr);        // at launch: the application itself is the sender
//   listener.startNet(button);         // from the sharing control: its title follows the state

#include "app/listener/DescriptorTcpServer.h"
#include "app/listener/ListenerConnection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <memory>

namespace qz::shell {

class LocalWatermarkListener : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kLoopbackPort = 57757;

    struct Options {
        quint16 loopbackPort = kLoopbackPort;
        ListenerConnection::Limits limits;
        QString tcpTablePath = QStringLiteral("/proc/net/tcp");
    };

    explicit LocalWatermarkListener(QObject *parent = nullptr);
    explicit LocalWatermarkListener(const Options &options, QObject *parent = nullptr);
    ~LocalWatermarkListener() override;

    // The watermark for every connection, made on the export thread. The default takes the current
    // watermark of the list's selection when a connection is accepted, and makes its network
    // export form, graphics embedded, no alerts.
    void setWatermarkSource(ListenerConnection::WatermarkSource source);
    static ListenerConnection::WatermarkSource currentWatermark();

    // Starts the loopback listener when it is not running, then starts or stops the sharing
    // listener after the "sharingOn" setting. A sender that is not null nor the application object
    // is the sharing control: a button or an action, whose title follows the sharing state, and
    // turning sharing on from it shows the share address in an alert (at launch, a notification).
    void startNet(QObject *sender);
    void stopNet();

    // The text that tells another machine where to fetch the shared watermark; logged with the key
    // left out.
    QString getMyShareAddress() const;

    quint16 chosenLocalPort() const { return m_chosenLocalPort; }
    quint16 chosenPort() const { return m_chosenPort; }
    bool isListeningLocal() const { return m_local != nullptr; }
    bool isSharing() const { return m_sharing != nullptr; }
    // The key of the running sharing listener; empty while sharing is off.
    QString shareKey() const { return m_shareKey; }
    // Why the last startNet could not start a listener, in the user's words; empty when it could.
    QString errorString() const { return m_error; }
    // Connections accepted and not yet closed.
    int openConnections() const { return m_openConnections; }

    // The address the share text names: the first IPv4 address of an interface that is up and not
    // the loopback, else "127.0.0.1".
    static QString shareHostAddress();

private:
    bool startLocal();
    bool startSharing();
    void stopSharing();
    void connectionReceived(DescriptorTcpServer *server);
    void resumeAccepting();
    bool peerIsSameUser(const TcpEndpoint &peer, const TcpEndpoint &local) const;

    Options m_options;
    ListenerConnection::WatermarkSource m_source;   // empty: the current watermark
    QThreadPool m_exports;
    std::unique_ptr<DescriptorTcpServer> m_local;
    std::unique_ptr<DescriptorTcpServer> m_sharing;
    QString m_shareKey;
    QString m_error;
    quint16 m_chosenLocalPort = 0;
    quint16 m_chosenPort = 0;
    int m_openConnections = 0;
};

} // namespace qz::shell
