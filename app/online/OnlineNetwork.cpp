/*
 * Turns a QuoveraRequest into a running network reply, with one manager, one cookie jar and one
 * set of limits shared by all callers. The manager and its jar are made together on first use, so
 * both are reached through manager(). Certificates and limits are read anew for each send(), which
 * is why a change affects later requests and not running ones.
 */
#include "app/online/OnlineNetwork.h"

#include "app/online/QuoveraRedaction.h"
#include "app/online/QuoveraRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace qz::online {

OnlineNetwork &OnlineNetwork::instance()
{
    static OnlineNetwork network;
    return network;
}

QNetworkAccessManager &OnlineNetwork::manager()
{
    if (!m_manager) {
        // Owned by the application object, so it ends with the event loop that serves it.
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
        // The manager takes ownership of the jar, so this pointer stays valid as long as the
        // manager does.
        m_cookieJar = new OnlineCookieJar(m_manager);
        m_manager->setCookieJar(m_cookieJar);
        // Silence, time and size are bounded per reply (shell::boundReply), with reasons of their own.
        m_manager->setTransferTimeout(0);
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        QObject::connect(m_manager, &QNetworkAccessManager::sslErrors, m_manager,
                         [](QNetworkReply *reply, const QList<QSslError> &errors) {
                             // Only logs. As nothing calls ignoreSslErrors(), Qt goes on to fail
                             // the reply.
                             for (const QSslError &error : errors)
                                 logOnline(QStringLiteral("TLS error for %1: %2")
                                               .arg(reply->url().host(), error.errorString()));
                         });
    }
    return *m_manager;
}

OnlineCookieJar &OnlineNetwork::cookieJar()
{
    // Called for its effect: the jar does not exist until the manager has been made.
    manager();
    return *m_cookieJar;
}

void OnlineNetwork::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_extraAuthorities += certificates;
}

QSslConfiguration OnlineNetwork::sslConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Adding to the default configuration would end its on-demand loading of the system store, so
    // the system authorities are named explicitly beside the added ones.
    if (!m_extraAuthorities.isEmpty())
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_extraAuthorities);
    return configuration;
}

// Sets both caps alike, so replyCap(), which reads the one for calls, then holds for transfers
// too.
void OnlineNetwork::setReplyCap(qint64 bytes)
{
    m_callLimits.cap = bytes;
    m_transferLimits.cap = bytes;
}

void OnlineNetwork::setSilenceLimit(int milliseconds)
{
    m_callLimits.silenceMs = milliseconds;
    m_transferLimits.silenceMs = milliseconds;
}

void OnlineNetwork::setDeadlines(int callMilliseconds, int transferMilliseconds)
{
    m_callLimits.deadlineMs = callMilliseconds;
    m_transferLimits.deadlineMs = transferMilliseconds;
}

void OnlineNetwork::restoreDefaultLimits()
{
    m_callLimits = shell::kCallLimits;
    m_transferLimits = shell::kTransferLimits;
}

// The comparison of methods is exact: "GET" and "POST" use Qt's own functions, and anything else,
// "PUT" for example, goes out as a custom request with its body. A body on a "GET" is not sent.
QNetworkReply *OnlineNetwork::send(const QuoveraRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setSslConfiguration(sslConfiguration());
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    shell::acceptCheckedEncodings(networkRequest);
    if (request.noCache) {
        // Both directions are switched off: the reply is neither taken from a cache nor saved to
        // one.
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    QNetworkReply *reply = nullptr;
    if (request.method == "GET")
        reply = manager().get(networkRequest);
    else if (request.method == "POST")
        reply = manager().post(networkRequest, request.body);
    else
        reply = manager().sendCustomRequest(networkRequest, request.method, request.body);
    // The limits are attached before control returns to the event loop, so they cover the reply
    // from its start.
    shell::boundReply(reply, limits(request.transfer));
    // The deletion is deferred, so handlers of the same signal can still read the reply, but must
    // not keep the pointer afterwards.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    return reply;
}

} // namespace qz::online
