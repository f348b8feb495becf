#pragma once

// An HTTPS server on 127.0.0.1 for the online clients' tests. It answers each request with the
// reply scripted for its method and path (by default 200 with {"status":200}), and records every
// request it read: method, path, raw query, headers and body. Its certificate is signed by a test
// authority made with openssl in a temporary folder; the untrusted kind is signed by another
// authority that the clients are never told about.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QSslServer;
class QSslSocket;

namespace qz::test {

struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray query;                      // as received, still percent-encoded; empty without "?"
    bool hasQuestionMark = false;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // The decoded pairs of the query (GET) or of the form body (POST).
    QMap<QString, QString> parameters() const;
};

struct ScriptedReply
{
    int status = 200;
    QByteArray body = "{\"status\":200}";
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool gzip = false;        // send the body gzip-compressed with "Content-Encoding: gzip"
    bool hang = false;        // read the request and never answer
    // When set: a body of this many bytes (`body` repeated), written only as fast as the client
    // takes it, so that the server never holds it whole; no gzip. Without an announced length the
    // body ends where the connection does.
    qint64 streamedSize = 0;
    bool announceLength = true;
    // How the body (as sent, compressed or streamed) ends: whole; cut, the server closing the
    // connection after `endAfter` bytes of it; or stalled, the connection kept open with nothing
    // more sent after `endAfter` bytes. The announced length is that of the whole body.
    enum class Ending { Whole, Cut, Stall };
    Ending ending = Ending::Whole;
    qint64 endAfter = 0;
    // When set: the body goes out one byte per interval, a slow drip that is never silent for long.
    int dripIntervalMs = 0;
};

class LoopbackHttpsServer : public QObject
{
    Q_OBJECT

public:
    enum class Trust { Trusted, Untrusted };

    explicit LoopbackHttpsServer(Trust trust = Trust::Trusted, QObject *parent = nullptr);
    ~LoopbackHttpsServer() override;

    // False (with a test failure naming the missing tool) when the certificates cannot be made.
    bool start();
    // "127.0.0.1:<port>"
    QString hostPort() const;

    void script(const QByteArray &method, const QByteArray &path, const ScriptedReply &reply);
    const QList<RecordedRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // The authority that signs the trusted server certificate.
    static QSslCertificate testAuthority();

private:
    void accept();
    void readFrom(QSslSocket *socket);
    void answer(QSslSocket *socket, const RecordedRequest &request);
    // Writes `size` bytes of `pattern` repeated, as fast as the client takes them or one byte per
    // drip interval, then runs `done`.
    void stream(QSslSocket *socket, const QByteArray &pattern, qint64 size, std::function<void()> done);
    void drip(QSslSocket *socket, const QByteArray &pattern, qint64 size, int intervalMs, std::function<void()> done);

    Trust m_trust;
    std::unique_ptr<QSslServer> m_server;
    QHash<QSslSocket *, QByteArray> m_buffers;
    QMap<QByteArray, ScriptedReply> m_scripts;   // "METHOD path"
    QList<RecordedRequest> m_requests;
};

// gzip-compressed bytes, for scripted replies and the inflater's tests.
QByteArray gzipBytes(const QByteArray &data);

} // namespace qz::test
