#pragma once

// The Dropbox REST client (API version "1", root "dropbox": the user's whole Dropbox) over OAuth
// 1.0 with the access token of the shared Dropbox session: folder listing with a hash for
// unchanged answers, download, upload, deletion, folder creation, search and share links.
//
// Requests are asynchronous and run side by side; each answer arrives as a signal on the main
// thread, in whatever order the service answers. A failure carries the HTTP status of the
// service's answer as its code (or a network code: -1009 no connection, -1001 timed out, -1 for a
// reply past the cap) and the service's "error" text, or the reason in plain words. A transfer
// that does not arrive whole (cut short, stalled, past its deadline, not decodable) is a failure:
// nothing of it is written or handed on. Files travel within the transfer deadline, the other
// requests within the call's (BoundedReply.h); an upload larger than the reply cap is refused
// before it is sent, since it could not be downloaded again. A 401 answer also tells the session
// that the service refused its authorisation (the session unlinks).
//
//   auto *client = new DBRestClient(session, panel);
//   connect(client, &DBRestClient::loadedMetadata, panel, &Panel::metadataLoaded);
//   client->loadMetadata(CorvantaSettings, hash);
//
// Search: when something is connected to searchRequest it alone hears a successful search;
// otherwise searchPath gets the parsed reply.

#include "app/online/QuoveraRequest.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class QNetworkReply;

namespace qz::online {

class DBSession;

struct DBError
{
    int code = 0;
    QString description;     // the transport's or the service's description
    QVariantMap userInfo;    // "error": the service's message; "sourcePath" for uploads; "path"

    QString serviceMessage() const { return userInfo.value(QStringLiteral("error")).toString(); }
};

struct DBMetadata
{
    QString path;
    QString hash;
    bool isDirectory = false;
    QStringList entryPaths;  // the paths of the listed entries, in reply order
    QVariantMap json;
};

// A finished request as the search's first answer hands it on.
struct DBRequestResult
{
    QVariantMap userInfo;    // the request's parameters
    int statusCode = 0;
    QVariant resultJSON;
};

class DBRestClient : public QObject
{
    Q_OBJECT

public:
    explicit DBRestClient(DBSession *session, QObject *parent = nullptr);
    ~DBRestClient() override;

    static QString root() { return QStringLiteral("dropbox"); }

    void loadMetadata(const QString &path, const QString &hash = QString());
    void loadFile(const QString &path, const QString &destinationPath);
    void uploadFile(const QString &fileName, const QString &toPath, const QString &fromPath);
    void deletePath(const QString &path);
    void createFolder(const QString &path);
    void searchFor(const QString &path, const QString &query);
    void sharePath(const QString &path);

    int runningRequestCount() const { return int(m_running.size()); }

    // A signed request of the client: "https://" + host + "/1" + escaped path, the OAuth
    // parameters of the session's consumer and access token in the Authorization header, a form
    // body for POST.
    QuoveraRequest signedRequest(const QByteArray &method, const QString &host, const QString &path,
                                 const QuoveraParameters &query, const QuoveraParameters &form = {}) const;

signals:
    void loadedMetadata(const qz::online::DBMetadata &metadata);
    void metadataUnchanged(const QString &path);
    void loadMetadataFailed(const qz::online::DBError &error);
    void createdFolder(const QString &path);
    void createFolderFailed(const qz::online::DBError &error);
    void loadedFile(const QString &destinationPath, const QString &contentType, const QVariantMap &metadata);
    void loadFileFailed(const qz::online::DBError &error);
    void uploadedFile(const QString &destinationPath, const QString &sourcePath);
    void uploadFileFailed(const qz::online::DBError &error);
    void deletedPath(const QString &path);
    void deletePathFailed(const qz::online::DBError &error);
    void searchRequest(const qz::online::DBRequestResult &request);
    void searchPath(const QVariant &result);
    void searchPathFailed(const qz::online::DBError &error);
    void sharedPath(const QString &url);
    void sharePathFailed(const qz::online::DBError &error);

private:
    struct Finished
    {
        int status = 0;
        QByteArray body;
        QVariant json;
        // Why the body is no JSON (the parser's reason); empty when it parsed or was empty.
        QString jsonError;
        QString contentType;
        QByteArray metadataHeader;
        std::optional<DBError> error;
    };
    using Completion = std::function<void(const Finished &)>;

    void send(const QuoveraRequest &request, const QVariantMap &userInfo, Completion completion,
              bool unchangedIsSuccess = false);
    // The 401 check: the session hears that its authorisation was refused.
    void checkAuthenticationFailure(const DBError &error);

    QPointer<DBSession> m_session;
    QSet<QNetworkReply *> m_running;
};

// "/1" + the path with every segment percent-encoded ("/" kept).
QString dropboxApiPath(const QString &route, const QString &path = QString());

} // namespace qz::online

Q_DECLARE_METATYPE(qz::online::DBError)
Q_DECLARE_METATYPE(qz::online::DBMetadata)
Q_DECLARE_METATYPE(qz::online::DBRequestResult)
