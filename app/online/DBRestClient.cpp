/*
 * Turns file operations into signed HTTP requests and their answers into signals. An operation
 * builds its path with dropboxApiPath, signs it in signedRequest and gives it to send with a
 * completion lambda; send reads the reply, fills a Finished record and calls the lambda, which
 * emits the success or the failure signal. The userInfo map given to send comes back inside the
 * error, so a receiver can tell which of several parallel requests failed. m_running holds the
 * replies still under way, so that the destructor can cut them off. The session is held weakly and
 * read at signing time.
 */
#include "app/online/DBRestClient.h"

#include "app/online/DBSession.h"
#include "app/online/DropboxSettings.h"
#include "app/online/OAuth1Signer.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/UploadCap.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QNetworkReply>

namespace qz::online {

namespace {

// Negative, so that they cannot be mistaken for an HTTP status, which shares DBError::code with
// them.
constexpr int kNoConnection = -1009;
constexpr int kTimedOut = -1001;

// The body's JSON; none for an empty body, and none with the parser's reason for one that is no
// JSON (a listing cut short inside a whole reply).
QVariant parseJson(const QByteArray &body, QString *reason = nullptr)
{
    // The parser would report an error for an empty body too; leaving early keeps the reason
    // empty, which is how loadMetadata tells an empty reply from a broken one.
    if (body.isEmpty())
        return QVariant();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return document.toVariant();
    if (reason)
        *reason = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
    return QVariant();
}

// The service's message: its "error" member when a text, else the member as JSON text.
QString serviceMessage(const QVariant &json)
{
    const QVariant error = json.toMap().value(QStringLiteral("error"));
    if (error.typeId() == QMetaType::QString)
        return error.toString();
    if (!error.isValid())
        return QString();
    // For example {"error":{"path":"bad"}} gives the text {"path":"bad"}, so a structured answer
    // still reaches the error description.
    return QString::fromUtf8(QJsonDocument::fromVariant(error).toJson(QJsonDocument::Compact));
}

// Folds Qt's network errors into the codes the client reports. Qt ends an aborted reply, such as
// one stopped by a transfer timeout, with OperationCanceledError, so that one shares the timeout
// code. Errors outside the two groups, a failed TLS handshake for instance, give -1.
int transportCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return kTimedOut;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return kNoConnection;
    default:
        return -1;
    }
}

} // namespace

QString dropboxApiPath(const QString &route, const QString &path)
{
    QString escaped;
    // A missing leading slash is added so that the route and the first segment do not run
    // together: "/files/dropbox" with "My Docs/a+b.txt" becomes
    // "/1/files/dropbox/My%20Docs/a%2Bb.txt". An empty path adds nothing, which suits routes that
    // take their path as a form field.
    if (!path.isEmpty()) {
        const QString absolute = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
        escaped = QString::fromLatin1(absolute.toUtf8().toPercentEncoding("/"));
    }
    return QStringLiteral("/1") + route + escaped;
}

DBRestClient::DBRestClient(DBSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    // Queued connections copy signal arguments through Qt's meta type system, which has to know
    // these types at run time.
    qRegisterMetaType<DBError>();
    qRegisterMetaType<DBMetadata>();
    qRegisterMetaType<DBRequestResult>();
}

DBRestClient::~DBRestClient()
{
    // The disconnect has to come before the abort: abort emits finished at once, and the handler
    // would then change m_running during this loop and emit signals from a client that is being
    // destroyed.
    for (QNetworkReply *reply : std::as_const(m_running)) {
        reply->disconnect(this);
        reply->abort();
    }
}

QuoveraRequest DBRestClient::signedRequest(const QByteArray &method, const QString &host, const QString &path,
                                           const QuoveraParameters &query, const QuoveraParameters &form) const
{
    QuoveraRequest request;
    request.method = method;
    request.url = DropboxSettings::address(host, path, OAuth1Signer::formBody(query));
    OAuth1Credentials credentials;
    // The session may have been deleted since the client was made; the credentials then keep their
    // defaults.
    if (m_session) {
        credentials.consumerKey = m_session->consumerKey();
        credentials.consumerSecret = m_session->consumerSecret();
        credentials.token = m_session->accessToken();
    }
    // An OAuth 1.0 signature covers the method, the address with its query and the form fields, so
    // none of them may change once the header is made. The form is passed separately because it
    // travels in the body.
    request.headers.append({QByteArrayLiteral("Authorization"), OAuth1Signer::authorizationHeader(method, request.url, form, credentials)});
    if (method == "POST") {
        request.body = OAuth1Signer::formBody(form);
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
    }
    request.noCache = true;
    return request;
}

// Starts the request and returns at once. The completion runs when the reply finishes, for success
// and failure alike, but not after the client is destroyed. With unchangedIsSuccess a 304 passes
// without an error; the folder listing is the one operation that asks for this.
void DBRestClient::send(const QuoveraRequest &request, const QVariantMap &userInfo, Completion completion,
                        bool unchangedIsSuccess)
{
    QNetworkReply *reply = OnlineNetwork::instance().send(request);
    m_running.insert(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInfo, completion, unchangedIsSuccess] {
        // Taken out before the completion runs, so that a slot asking for runningRequestCount no
        // longer counts this request.
        m_running.remove(reply);
        Finished finished;
        finished.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QString failure;
        const std::optional<QByteArray> body = shell::readBoundedReply(reply, &failure);
        if (!body)
            finished.status = 0;   // the transfer failed, whatever the headers said
        finished.body = body.value_or(QByteArray());
        // A body that is not JSON, such as a downloaded file, is no error at this point: the
        // parser's reason is kept in jsonError and the completion decides whether it matters.
        finished.json = parseJson(finished.body, &finished.jsonError);
        finished.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        finished.metadataHeader = reply->rawHeader("x-dropbox-metadata");
        const bool unchanged = unchangedIsSuccess && finished.status == 304;
        // Status 0 stands for an answer that did not arrive or was not read whole. Everything from
        // 300 up is a failure, so a redirect that reaches this point is one as well.
        if (!unchanged && (finished.status == 0 || finished.status >= 300)) {
            DBError error;
            error.userInfo = userInfo;
            // The code comes from one of three places: a body that could not be read (-1 past the
            // cap, otherwise a network code), a reply without any status (a network code), or the
            // service's refusal (its status). A 404 with {"error":"Not found"} gives code 404 and
            // "The Dropbox service answered 404: Not found".
            if (!body) {
                error.code = shell::replyPassedItsCap(reply) ? -1 : transportCode(reply->error());
                error.description = failure;
            } else if (finished.status == 0) {
                error.code = transportCode(reply->error());
                error.description = reply->errorString();
            } else {
                error.code = finished.status;
                const QString message = serviceMessage(finished.json);
                if (!message.isEmpty())
                    error.userInfo.insert(QStringLiteral("error"), message);
                error.description = QStringLiteral("The Dropbox service answered %1").arg(finished.status)
                                    + (message.isEmpty() ? QString() : QStringLiteral(": ") + message);
            }
            finished.error = error;
            // The session is told of a 401 before the completion emits the failure signal.
            checkAuthenticationFailure(error);
        }
        completion(finished);
    });
}

void DBRestClient::checkAuthenticationFailure(const DBError &error)
{
    if (error.code == 401 && m_session)
        m_session->reportAuthorizationFailure(m_session->userId());
}

// The hash comes from an earlier listing of the same folder. Sending it lets the service answer
// 304, which arrives as metadataUnchanged and means that the caller keeps the listing it has;
// without a hash the listing is requested in full.
void DBRestClient::loadMetadata(const QString &path, const QString &hash)
{
    QuoveraParameters query{{QStringLiteral("list"), QStringLiteral("true")}};
    if (!hash.isEmpty())
        query.append({QStringLiteral("hash"), hash});
    const QVariantMap info{{QStringLiteral("path"), path}};
    send(signedRequest("GET", DropboxSettings::apiHost(), dropboxApiPath(QStringLiteral("/metadata/") + root(), path), query),
         info,
         [this, path](const Finished &finished) {
             if (finished.error)
                 return emit loadMetadataFailed(*finished.error);
             if (finished.status == 304)
                 return emit metadataUnchanged(path);
             // A listing that does not parse lists nothing: it is a failure, never an empty folder.
             if (finished.json.typeId() != QMetaType::QVariantMap) {
                 const QString why = !finished.jsonError.isEmpty() ? finished.jsonError
                                     : finished.body.isEmpty()     ? QStringLiteral("the reply is empty")
                                                                   : QStringLiteral("the reply is no JSON object");
                 return emit loadMetadataFailed(DBError{
                     -1, QStringLiteral("The Dropbox listing of %1 is not valid JSON: %2").arg(path, why),
                     {{QStringLiteral("path"), path}}});
             }
             DBMetadata metadata;
             metadata.json = finished.json.toMap();
             // The requested path stands in when the reply has no "path" member.
             metadata.path = metadata.json.value(QStringLiteral("path"), path).toString();
             metadata.hash = metadata.json.value(QStringLiteral("hash")).toString();
             metadata.isDirectory = metadata.json.value(QStringLiteral("is_dir")).toBool();
             // An entry without a path still adds an empty string, so that positions in entryPaths
             // match those in "contents".
             for (const QVariant &entry : metadata.json.value(QStringLiteral("contents")).toList())
                 metadata.entryPaths.append(entry.toMap().value(QStringLiteral("path")).toString());
             emit loadedMetadata(metadata);
         },
         true);
}

void DBRestClient::loadFile(const QString &path, const QString &destinationPath)
{
    const QVariantMap info{{QStringLiteral("path"), path}, {QStringLiteral("destinationPath"), destinationPath}};
    QuoveraRequest request =
        signedRequest("GET", DropboxSettings::contentHost(), dropboxApiPath(QStringLiteral("/files/") + root(), path), {});
    request.transfer = true;
    // The file is held in memory until the reply is complete, and the destination is first touched
    // after the error check, so a failed download does not overwrite a file already there.
    send(request, info, [this, info, destinationPath](const Finished &finished) {
        if (finished.error)
            return emit loadFileFailed(*finished.error);
        QString reason;
        if (!files::writeFile(destinationPath, finished.body, &reason)) {
            DBError error{-1, QStringLiteral("%1 cannot be written: %2").arg(destinationPath, reason), info};
            return emit loadFileFailed(error);
        }
        // The file's own metadata arrives as JSON in a response header; a missing or unreadable
        // header gives an empty map and the download still counts.
        emit loadedFile(destinationPath, finished.contentType, parseJson(finished.metadataHeader).toMap());
    });
}

void DBRestClient::uploadFile(const QString &fileName, const QString &toPath, const QString &fromPath)
{
    // "/Maps" and "/Maps/" with "a.txt" both give "/Maps/a.txt".
    const QString destination = toPath.endsWith(QLatin1Char('/')) ? QString(toPath + fileName) : QString(toPath + QLatin1Char('/') + fileName);
    const QVariantMap info{{QStringLiteral("sourcePath"), fromPath}, {QStringLiteral("destinationPath"), destination}};
    // Refusals found before sending are queued, so that uploadFileFailed comes after uploadFile
    // has returned, as it does for a failure from the network.
    auto refuse = [this, info](const QString &why) {
        DBError error{-1, why, info};
        QMetaObject::invokeMethod(this, [this, error] { emit uploadFileFailed(error); }, Qt::QueuedConnection);
    };
    // Nothing goes up that could not come down again: the file comes back as it is.
    if (const std::optional<QString> refusal = uploadCapRefusal(fileName, QFileInfo(fromPath).size()))
        return refuse(*refusal);
    QString readError;
    // The cap applies again while reading, because the file can grow after its size was checked.
    std::optional<QByteArray> content = files::readBoundedFile(fromPath, uploadCap(), &readError);
    if (!content)
        return refuse(readError);
    QuoveraRequest request = signedRequest("PUT", DropboxSettings::contentHost(),
                                           dropboxApiPath(QStringLiteral("/files_put/") + root(), destination),
                                           {{QStringLiteral("overwrite"), QStringLiteral("true")}});
    // The content goes in after signing, since OAuth 1.0 leaves a body that is not form-encoded
    // out of the signature.
    request.body = std::move(*content);
    request.transfer = true;
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/octet-stream")});
    send(request, info, [this, fromPath](const Finished &finished) {
        if (finished.error)
            return emit uploadFileFailed(*finished.error);
        // The signal carries the path from the reply, which may differ from the one requested.
        const QString stored = finished.json.toMap().value(QStringLiteral("path")).toString();
        emit uploadedFile(stored, fromPath);
    });
}

// The path travels as a form field here, so it gets no leading slash from dropboxApiPath. The
// success signal hands back the caller's path, not one from the reply; createFolder works the same
// way.
void DBRestClient::deletePath(const QString &path)
{
    const QuoveraParameters form{{QStringLiteral("root"), root()}, {QStringLiteral("path"), path}};
    send(signedRequest("POST", DropboxSettings::apiHost(), dropboxApiPath(QStringLiteral("/fileops/delete")), {}, form),
         {{QStringLiteral("path"), path}}, [this, path](const Finished &finished) {
             if (finished.error)
                 return emit deletePathFailed(*finished.error);
             emit deletedPath(path);
         });
}

void DBRestClient::createFolder(const QString &path)
{
    const QuoveraParameters form{{QStringLiteral("root"), root()}, {QStringLiteral("path"), path}};
    send(signedRequest("POST", DropboxSettings::apiHost(), dropboxApiPath(QStringLiteral("/fileops/create_folder")), {}, form),
         {{QStringLiteral("path"), path}}, [this, path](const Finished &finished) {
             if (finished.error)
                 return emit createFolderFailed(*finished.error);
             emit createdFolder(path);
         });
}

void DBRestClient::searchFor(const QString &path, const QString &query)
{
    const QuoveraParameters form{{QStringLiteral("root"), root()}, {QStringLiteral("path"), path},
                                 {QStringLiteral("query"), query}};
    QVariantMap info;
    // The form fields double as the error's userInfo and as the parameters in DBRequestResult.
    for (const auto &[key, value] : form)
        info.insert(key, value);
    send(signedRequest("POST", DropboxSettings::apiHost(), dropboxApiPath(QStringLiteral("/search")), {}, form), info,
         [this, info](const Finished &finished) {
             if (finished.error)
                 return emit searchPathFailed(*finished.error);
             // Checked when the answer arrives, so a slot connected while the search is running
             // counts too.
             if (isSignalConnected(QMetaMethod::fromSignal(&DBRestClient::searchRequest)))
                 return emit searchRequest(DBRequestResult{info, finished.status, finished.json});
             emit searchPath(finished.json);
         });
}

void DBRestClient::sharePath(const QString &path)
{
    const QuoveraParameters form{{QStringLiteral("root"), root()}, {QStringLiteral("path"), path}};
    send(signedRequest("POST", DropboxSettings::apiHost(), dropboxApiPath(QStringLiteral("/shares")), {}, form),
         {{QStringLiteral("root"), root()}, {QStringLiteral("path"), path}}, [this](const Finished &finished) {
             if (finished.error)
                 return emit sharePathFailed(*finished.error);
             // The link is the reply's "url" member; the rest of the reply is not passed on.
             emit sharedPath(finished.json.toMap().value(QStringLiteral("url")).toString());
         });
}

} // namespace qz::online
