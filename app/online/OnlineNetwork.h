#pragma once

// The network access of the online services: one QNetworkAccessManager on the main thread with our
// cookie jar and certificates checked against the system store (nothing ignores a TLS error; tests
// add their own authority through addCaCertificates). Every request is bounded as BoundedReply.h
// states: its reply's size, its silence, and its whole time, with a longer deadline for a file's
// transfer (QuoveraRequest::transfer) than for an API call.

#include "app/update/BoundedReply.h"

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

    // The bounds of an API call's request and of a file's transfer: kCallLimits and
    // kTransferLimits of BoundedReply.h. Tests set smaller ones and restore the defaults.
    const shell::ReplyLimits &limits(bool transfer) const { return transfer ? m_transferLimits : m_callLimits; }
    // Every reply ends with a transport error once its body passes this many bytes, and nothing
    // larger is uploaded: it could not be downloaded again.
    static constexpr qint64 defaultReplyCap = shell::kReplyCap;
    void setReplyCap(qint64 bytes);
    qint64 replyCap() const { return m_callLimits.cap; }
    void setSilenceLimit(int milliseconds);
    void setDeadlines(int callMilliseconds, int transferMilliseconds);
    void restoreDefaultLimits();

    // Starts the request within its limits; the reply belongs to the manager and is deleted after
    // its finished signal. Its body is read with shell::readBoundedReply.
    QNetworkReply *send(const QuoveraRequest &request);

private:
    OnlineNetwork() = default;

    QNetworkAccessManager *m_manager = nullptr;
    OnlineCookieJar *m_cookieJar = nullptr;
    QList<QSslCertificate> m_extraAuthorities;
    shell::ReplyLimits m_callLimits = shell::kCallLimits;
    shell::ReplyLimits m_transferLimits = shell::kTransferLimits;
};

} // namespace qz::online
