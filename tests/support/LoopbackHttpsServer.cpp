#include "tests/support/LoopbackHttpsServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace qz::test {

namespace {

// The test authorities and server certificates, made once per test process.
struct Certificates
{
    QTemporaryDir dir;
    bool made = false;
    // Says why `made` is false; start() puts it in the test's failure.
    QString error;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Runs openssl inside dir, so the arguments can name files without a path. A timeout, a crash
    // and a non-zero exit all count as failure.
    bool run(const QStringList &arguments)
    {
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(QStringLiteral("openssl"), arguments);
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
            error = QStringLiteral("openssl %1 failed: %2").arg(arguments.join(QLatin1Char(' ')),
                                                                 QString::fromLocal8Bit(openssl.readAllStandardError()));
            return false;
        }
        return true;
    }

    // Writes a self-signed certificate and its key as name.pem and name.key. CA:TRUE and
    // keyCertSign are what entitle it to sign the server certificates.
    bool makeAuthority(const QString &name)
    {
        return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                    name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                    QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    }

    // First a key and a signing request, then the authority's signature. The second step adds the
    // address clients check, from server.ext, so that file and the authority's must exist by then.
    bool makeServer(const QString &name, const QString &authority)
    {
        return run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".csr"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
               && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                       QStringLiteral("-CA"), authority + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                       authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                       name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    }

    Certificates()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            error = QStringLiteral("the openssl command is missing: install the Debian package openssl");
            return;
        }
        QFile ext(path("server.ext"));
        if (!ext.open(QIODevice::WriteOnly)
            || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n") < 0) {
            error = QStringLiteral("cannot write the certificate extensions");
            return;
        }
        // Closing flushes the text to disk, where openssl reads it.
        ext.close();
        // Authorities come first because makeServer signs with their files; the chain stops at the
        // first failure and keeps its message.
        made = makeAuthority(QStringLiteral("testca")) && makeAuthority(QStringLiteral("rogueca"))
               && makeServer(QStringLiteral("trusted"), QStringLiteral("testca"))
               && makeServer(QStringLiteral("untrusted"), QStringLiteral("rogueca"));
    }
};

// Made on first use. A failure is kept too, so openssl is not tried again in this process.
Certificates &certificates()
{
    static Certificates made;
    return made;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits at each & and at the first = of a pair: a=1&b=x%3Dy gives a the value 1 and b the value
// x=y. A pair without = gets an empty value, the last of repeated keys wins, and a plus sign stays
// a plus.
QMap<QString, QString> decodePairs(const QByteArray &encoded)
{
    QMap<QString, QString> out;
    if (encoded.isEmpty())
        return out;
    for (const QByteArray &pair : encoded.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        out.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return out;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// Only a GET is read from its query; any other method is read from its body.
QMap<QString, QString> RecordedRequest::parameters() const
{
    return decodePairs(method == "GET" ? query : body);
}

QByteArray gzipBytes(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case, so one deflate call with Z_FINISH can end the stream; the
    // surplus is cut off afterwards.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

LoopbackHttpsServer::LoopbackHttpsServer(Trust trust, QObject *parent)
    : QObject(parent)
    , m_trust(trust)
{
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

// The authority behind the "trusted" certificate only; the "untrusted" one is signed by rogueca
// and does not verify against it. Null when the certificates could not be made.
QSslCertificate LoopbackHttpsServer::testAuthority()
{
    Certificates &made = certificates();
    if (!made.made)
        return QSslCertificate();
    return QSslCertificate(readAll(made.path("testca.pem")), QSsl::Pem);
}

bool LoopbackHttpsServer::start()
{
    Certificates &made = certificates();
    if (!made.made) {
        ADD_FAILURE() << made.error.toStdString();
        return false;
    }
    const char *name = m_trust == Trust::Trusted ? "trusted" : "untrusted";
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(
        QSslCertificate(readAll(made.path(m_trust == Trust::Trusted ? "trusted.pem" : "untrusted.pem")), QSsl::Pem));
    configuration.setPrivateKey(
        QSslKey(readAll(made.dir.filePath(QString::fromLatin1(name) + QStringLiteral(".key"))), QSsl::Ec, QSsl::Pem));
    // The server asks the client for no certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server = std::make_unique<QSslServer>();
    m_server->setSslConfiguration(configuration);
    // newConnection can come before the socket is queued, whereas this signal means that accept()
    // has something to take.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpsServer::accept);
    // Port 0 lets the system choose a free port, which hostPort() then reports.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        ADD_FAILURE() << "the loopback server cannot listen: " << m_server->errorString().toStdString();
        return false;
    }
    return true;
}

QString LoopbackHttpsServer::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server ? m_server->serverPort() : 0);
}

// The key leaves out the query, so a script for GET /a also answers /a?x=1. Scripting the same
// pair again replaces the earlier reply.
void LoopbackHttpsServer::script(const QByteArray &method, const QByteArray &path, const ScriptedReply &reply)
{
    m_scripts.insert(method + ' ' + path, reply);
}

void LoopbackHttpsServer::accept()
{
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The signal comes from the socket itself, so its deletion waits for the event loop.
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected may raise no further signal, so they
        // are read now.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

// Takes whole requests off the front of the buffer and leaves an unfinished one for the next
// readyRead. With the blank line found at 40 and a Content-Length of 10, it needs 40 + 4 + 10 = 54
// bytes.
void LoopbackHttpsServer::readFrom(QSslSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        RecordedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype question = target.indexOf('?');
        // Recorded apart from the query, which is empty for both /a and /a?.
        request.hasQuestionMark = question >= 0;
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Lines without a name before the colon are dropped. Trimming the value also removes
            // the \r left by splitting at \n.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        // Recorded before the answer, so a request whose reply hangs is listed too.
        m_requests.append(request);
        answer(socket, request);
    }
}

void LoopbackHttpsServer::answer(QSslSocket *socket, const RecordedRequest &request)
{
    const ScriptedReply reply = m_scripts.value(request.method + ' ' + request.path, ScriptedReply());
    if (reply.hang)
        return;
    const bool streamed = reply.streamedSize > 0;
    const QByteArray body = reply.gzip && !streamed ? gzipBytes(reply.body) : reply.body;
    // The full length, after any compression; it is announced even if the ending cuts the body
    // short.
    const qint64 total = streamed ? reply.streamedSize : body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    if (reply.announceLength)
        out += "Content-Length: " + QByteArray::number(total) + "\r\n";
    out += "Connection: close\r\n";
    if (reply.gzip)
        out += "Content-Encoding: gzip\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    socket->write(out + "\r\n");

    // With a total of 1000 and endAfter 300, an ending other than Whole sends 300 bytes.
    const qint64 sent = reply.ending == ScriptedReply::Ending::Whole ? total : std::min(reply.endAfter, total);
    const bool stall = reply.ending == ScriptedReply::Ending::Stall;
    // After the last byte a stall keeps the connection open; otherwise disconnectFromHost closes
    // it once pending data is written.
    auto done = [socket, stall] {
        socket->flush();
        if (!stall)
            socket->disconnectFromHost();
    };
    // Never empty, because stream() could not fill its chunk from nothing and drip() divides by
    // the pattern's length.
    const QByteArray pattern = body.isEmpty() ? QByteArray("x") : body;
    if (reply.dripIntervalMs > 0)
        drip(socket, pattern, sent, reply.dripIntervalMs, done);
    else if (streamed)
        stream(socket, pattern, sent, done);
    else {
        socket->write(body.left(sent));
        done();
    }
}

// Sends a body of any size without holding it in memory: topUp queues a few chunks and runs again
// whenever encrypted bytes have gone out.
void LoopbackHttpsServer::stream(QSslSocket *socket, const QByteArray &pattern, qint64 size, std::function<void()> done)
{
    constexpr qint64 kChunk = 256 * 1024;
    QByteArray chunk;
    // The chunk holds whole patterns, so chunks join without a seam: a pattern of 100000 bytes
    // gives a chunk of 300000.
    while (chunk.size() < kChunk)
        chunk += pattern;
    // Shared, because the connected copy of topUp and the local one must count down together.
    auto remaining = std::make_shared<qint64>(size);
    auto topUp = [socket, chunk, remaining, done] {
        while (*remaining > 0 && socket->state() == QAbstractSocket::ConnectedState
               && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 2 * kChunk) {
            const qint64 now = std::min<qint64>(*remaining, chunk.size());
            socket->write(chunk.constData(), now);
            *remaining -= now;
        }
        // -1 marks the end, so that later encryptedBytesWritten signals do not call done again.
        if (*remaining == 0) {
            *remaining = -1;
            done();
        }
    };
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, topUp);
    topUp();
}

// Sends one byte per tick and calls done on the tick after the last: 3 bytes at 100 ms end at
// about 400 ms. If the client leaves first, the timer stops and done is not called.
void LoopbackHttpsServer::drip(QSslSocket *socket, const QByteArray &pattern, qint64 size, int intervalMs,
                               std::function<void()> done)
{
    // A child of the socket, so it is deleted along with it.
    auto *timer = new QTimer(socket);
    auto offset = std::make_shared<qint64>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, pattern, size, offset, done] {
        if (*offset >= size || socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            if (*offset >= size)
                done();
            return;
        }
        // The offset wraps round the pattern: with 3 bytes, offset 4 sends the byte at index 1.
        socket->write(pattern.mid(*offset % pattern.size(), 1));
        socket->flush();
        ++*offset;
    });
    timer->start(intervalMs);
}

} // namespace qz::test
