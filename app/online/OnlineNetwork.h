#pragma once

// The network access of the online services: one QNetworkAccessManager on the main thread with our
// cookie jar, certificates checked against the system store (nothing ignores a TLS error; tests add
// their own authority through addCaCertificates), and a transfer time-out of 60 seconds without
// progress. Every reply is bounded in size (replyCap).

#include "app/shell/BoundedReply.h"

#include <QList>
#include <QNetworkCookieJar>
#include <QSslCertificate>
#include <QSslConfiguration>

class QNetworkAccessManager;
class QNetworkReply;

namespace qz::online {

struct QuoveraRequest;

// A cookie jar whose cookies can be listed and removed by address.
class OnlineCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    using QNetworkCookieJar::allCookies;
};

class OnlineNetwork
{
public:
    static OnlineNetwork &instance();

    QNetworkAccessManager &manager();
    OnlineCookieJar &cookieJar();

    // Trusts these authorities besides the system store, for every later request.
    void addCaCertificates(const QList<QSslCertificate> &certificates);
    QSslConfiguration sslConfiguration() const;

    // Every reply ends with a transport error once its body passes this many bytes (kReplyCap of
    // BoundedReply.h; tests set a smaller one).
    static constexpr qint64 defaultReplyCap = shell::kReplyCap;
    void setReplyCap(qint64 bytes) { m_replyCap = bytes; }
    qint64 replyCap() const { return m_replyCap; }

    static constexpr int defaultTransferTimeout = 60000;
    void setTransferTimeout(int milliseconds);
    int transferTimeout() const { return m_transferTimeout; }

    // Starts the request, bounded at replyCap(); the reply belongs to the manager and is deleted
    // after its finished signal. Its body is read with shell::readBoundedReply.
    QNetworkReply *send(const QuoveraRequest &request);

private:
    OnlineNetwork() = default;

    QNetworkAccessManager *m_manager = nullptr;
    OnlineCookieJar *m_cookieJar = nullptr;
    QList<QSslCertificate> m_extraAuthorities;
    int m_transferTimeout = defaultTransferTimeout;
    qint64 m_replyCap = defaultReplyCap;
};

} // namespace qz::online
