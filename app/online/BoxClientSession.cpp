/*
 * Runs the Box login and the Box calls through one queue and reports the outcomes to the delegate.
 * A public call builds its request and queues it; startNext sends the head when nothing is
 * running, and finished records status, error and response, passes the body to the handler for its
 * kind and starts the next one. The login puts a random state into the authorize page and trades
 * the returned code for tokens, which later calls read at the moment they are built. The item
 * finders work on the JSON result kept from the last reply.
 */
#include "app/online/BoxClientSession.h"

#include "app/online/BoxClientRequests.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/UploadCap.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRandomGenerator>

namespace qz::online {

namespace {

const QString kBoxNotification = QStringLiteral("boxNotification");

// Does not own the client: the QPointer turns null when the client is destroyed, and
// sharedSession() then returns none.
QPointer<QZLKBoxSession> &sharedClient()
{
    static QPointer<QZLKBoxSession> client;
    return client;
}

QZLKBoxSession::BrowserOpener &browserOpener()
{
    static QZLKBoxSession::BrowserOpener opener;
    return opener;
}

// A JSON object, or none for an empty body or one that is no JSON object (why, in reason).
std::optional<QVariantMap> parseObject(const QByteArray &body, QString *reason = nullptr)
{
    // Leaves reason untouched, which is how handleJson tells a reply without content from one that
    // is broken.
    if (body.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON is not enough: "[1]" parses without an error but is an array, so it gives none
    // with the second reason.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const QString why = error.error != QJsonParseError::NoError
                                ? QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset)
                                : QStringLiteral("the reply is no JSON object");
        logOnline(QStringLiteral("Box reply is no JSON object: %1").arg(why));
        if (reason)
            *reason = why;
        return std::nullopt;
    }
    return document.object().toVariantMap();
}

// 128 random bits as 32 hexadecimal digits.
QString randomState()
{
    quint32 words[4];
    // The system generator draws from the operating system's random source, so the state cannot be
    // foretold from earlier ones.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

// Compares without stopping at the first difference.
bool sameState(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char difference = 0;
    // Gathers the differing bits of every byte pair; a single differing byte leaves the result
    // nonzero whatever follows.
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}

} // namespace

QZLKBoxSession::QZLKBoxSession(QObject *parent)
    : QObject(parent)
{
}

QZLKBoxSession::~QZLKBoxSession()
{
    if (m_reply) {
        // abort() emits finished, which would call back into an object being destroyed, so the
        // connection is cut first. Requests still queued are dropped without a message to the
        // delegate.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QZLKBoxSession *QZLKBoxSession::sharedSession()
{
    QZLKBoxSession *client = sharedClient();
    if (client)
        client->observeBoxNotification();
    return client;
}

void QZLKBoxSession::setSharedSession(QZLKBoxSession *session)
{
    sharedClient() = session;
}

void QZLKBoxSession::setBrowserOpener(BrowserOpener opener)
{
    browserOpener() = std::move(opener);
}

void QZLKBoxSession::observeBoxNotification()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // A repeated sharedSession() call replaces the observer instead of adding a second one; -1
    // means none has been registered yet.
    if (m_boxObserver >= 0)
        center.removeObserver(m_boxObserver);
    m_boxObserver = center.addObserver(kBoxNotification, this, [this](const Notification &n) { getBoxToken(n); });
}

void QZLKBoxSession::setDelegate(std::shared_ptr<QZLKBoxSessionDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

void QZLKBoxSession::startLoginInBrowser()
{
    logOnline(QStringLiteral("Box Login"));
    // Overwrites the state of an earlier login, so a return from a page opened before this one is
    // ignored.
    m_loginState = randomState();
    const QUrl page = boxAuthorizeAddress(m_loginState);
    const bool opened = browserOpener() ? browserOpener()(page) : QDesktopServices::openUrl(page);
    if (!opened)
        logOnline(QStringLiteral("Box Login: the browser could not be opened"));
}

void QZLKBoxSession::getBoxToken(const Notification &notification)
{
    const QString state = notification.userInfo.value(QStringLiteral("state")).toString();
    // Has to come before the comparison: without a pending login both states could be empty, and
    // sameState takes two empty texts as equal.
    if (m_loginState.isEmpty()) {
        logOnline(QStringLiteral("Box login return ignored: no login is pending"));
        return;
    }
    // The pending state is kept on a mismatch, so a stray return does not use up the login still
    // open in the browser.
    if (!sameState(state, m_loginState)) {
        logOnline(QStringLiteral("Box login return ignored: its state is not that of the pending login"));
        return;
    }
    // A state is good for one return only.
    m_loginState.clear();
    doTokenRequest(boxTokenGrant(notification.object.toString()));
}

// The tokens change only when the reply arrives. Calls made before that already carry the old
// access token, even if they are sent later, so wait for boxTokenResults before making calls that
// need the new one.
void QZLKBoxSession::refreshToken()
{
    doTokenRequest(boxTokenRefresh(m_loginTokens.value(QStringLiteral("refresh_token")).toString()));
}

// The reply goes through handleToken like any other token reply: a 2xx with an empty body leaves
// no tokens, and neither does a failure.
void QZLKBoxSession::revokeBoxToken()
{
    doTokenRequest(boxTokenRevocation(accessToken()));
}

QString QZLKBoxSession::accessToken() const
{
    return m_loginTokens.value(QStringLiteral("access_token")).toString();
}

void QZLKBoxSession::doTokenRequest(const QuoveraRequest &request)
{
    enqueue(request, ReplyKind::Token);
}

void QZLKBoxSession::doRequest(const QuoveraRequest &request, bool resultIsJSON)
{
    enqueue(request, resultIsJSON ? ReplyKind::Json : ReplyKind::Raw);
}

void QZLKBoxSession::searchUserFor(const QString &query, qint64 offset, qint64 limit)
{
    doRequest(boxAuthorized("GET", boxSearchAddress(query, offset, limit), accessToken()));
}

void QZLKBoxSession::getUserInfo()
{
    doRequest(boxAuthorized("GET", boxCurrentUserAddress(), accessToken()));
}

void QZLKBoxSession::getFolder(qint64 folderId)
{
    doRequest(boxAuthorized("GET", boxFolderAddress(folderId), accessToken()));
}

void QZLKBoxSession::createFolder(qint64 parentFolderId, const QString &folderName)
{
    doRequest(boxAuthorized("POST", boxFoldersAddress(), accessToken(), boxCreateFolderBody(parentFolderId, folderName)));
}

void QZLKBoxSession::deleteFolder(qint64 folderId)
{
    doRequest(boxAuthorized("DELETE", boxFolderDeletionAddress(folderId), accessToken()));
}

void QZLKBoxSession::downloadFile(qint64 fileId)
{
    const QUrl url = boxFileContentAddress(fileId);
    logOnline(QStringLiteral("downloadFile: %1").arg(url.toString()));
    QuoveraRequest request = boxAuthorized("GET", url, accessToken());
    request.transfer = true;
    doRequest(request, false);
}

void QZLKBoxSession::getFileInfo(qint64 fileId)
{
    // Goes to enqueue directly because doRequest takes no follow-up. The follow-up runs after the
    // delegate was told and still sees this reply's status, since startNext does not touch
    // m_statusCode.
    enqueue(boxAuthorized("GET", boxFileAddress(fileId), accessToken()), ReplyKind::Json,
            [this] { logOnline(QStringLiteral("getFileInfo: rc %1").arg(m_statusCode)); });
}

void QZLKBoxSession::deleteFile(qint64 fileId)
{
    doRequest(boxAuthorized("DELETE", boxFileAddress(fileId), accessToken()));
}

void QZLKBoxSession::uploadFile(qint64 folderId, const QString &fileName, const QByteArray &fileData,
                               const QString &fileMime)
{
    // Nothing goes up that could not come down again: the file comes back as it is.
    if (const std::optional<QString> refusal = uploadCapRefusal(fileName, fileData.size())) {
        // A refused upload does not enter the queue: requestFinished is not emitted for it, the
        // reply fields keep their values, and its message may come before the answers of requests
        // asked earlier.
        const QString why = *refusal;
        logOnline(why);
        // Told after the call returns, as the answer of a sent upload would be.
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                const std::shared_ptr<QZLKBoxSessionDelegate> keep = m_delegate;
                if (keep)
                    keep->boxEngineFailedUploadFileWithResponse(this, why);
            },
            Qt::QueuedConnection);
        return;
    }
    QuoveraRequest request = boxUpload(folderId, fileName, fileData, fileMime, accessToken());
    request.transfer = true;
    enqueue(std::move(request), ReplyKind::Upload);
}

void QZLKBoxSession::enqueue(QuoveraRequest request, ReplyKind kind, std::function<void()> afterReply)
{
    m_queue.enqueue(Pending{std::move(request), kind, std::move(afterReply)});
    startNext();
}

void QZLKBoxSession::startNext()
{
    // While a reply is outstanding a new entry just waits; finished calls here again once that
    // reply is handled.
    if (m_reply || m_queue.isEmpty())
        return;
    const Pending pending = m_queue.dequeue();
    m_urlResponse.reset();
    m_error = QZLKBoxError();
    // A token request keeps the last JSON result, so the finders can still read a folder listing
    // after a token refresh.
    if (pending.kind != ReplyKind::Token)
        m_resultJSON.reset();
    QNetworkReply *reply = OnlineNetwork::instance().send(pending.request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending] { finished(reply, pending); });
}

void QZLKBoxSession::finished(QNetworkReply *reply, const Pending &pending)
{
    // Cleared first, so that a request made from a delegate message can start the queue at once
    // instead of finding the client busy.
    m_reply = nullptr;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP response the attribute is invalid and the status becomes 0, which
    // isSuccess() counts as a failure.
    m_statusCode = status.isValid() ? status.toInt() : 0;
    QString failure;
    const std::optional<QByteArray> bounded = shell::readBoundedReply(reply, &failure);
    const QByteArray body = bounded.value_or(QByteArray());
    if (!bounded) {
        m_statusCode = 0;   // the transfer failed, whatever the headers said
        // A reply that passed its size cap is reported as a content error, not with the reply's
        // own code, so the delegate can tell it from a broken connection.
        const bool transport = reply->error() != QNetworkReply::NoError && !shell::replyPassedItsCap(reply);
        m_error = QZLKBoxError{transport ? reply->error() : QNetworkReply::UnknownContentError, failure};
    } else if (m_statusCode == 0) {
        m_error = QZLKBoxError{reply->error(), reply->errorString()};
        if (m_error.isNone())
            m_error = QZLKBoxError{QNetworkReply::UnknownNetworkError, QStringLiteral("no response")};
    } else {
        // Any HTTP status ends up here, so a 404 whose body was read fills m_urlResponse and
        // leaves m_error none; the cause is then found in statusCode().
        QZLKBoxResponse response;
        response.url = reply->url();
        response.statusCode = m_statusCode;
        // Drops the parameters: "text/plain; charset=utf-8" becomes "text/plain".
        response.mimeType = reply->header(QNetworkRequest::ContentTypeHeader).toString().section(QLatin1Char(';'), 0, 0).trimmed();
        response.headers = reply->rawHeaderPairs();
        m_urlResponse = std::move(response);
    }

    // The delegate may start the next request from its message; it is held while it is told.
    const std::shared_ptr<QZLKBoxSessionDelegate> keep = m_delegate;
    // The handlers get the address as it was asked for, so the delegate can match it to its call;
    // the one in m_urlResponse is the reply's and may differ after a redirect.
    switch (pending.kind) {
    case ReplyKind::Token: handleToken(body); break;
    case ReplyKind::Json: handleJson(pending.request.url, body); break;
    case ReplyKind::Raw: handleRaw(pending.request.url, body); break;
    case ReplyKind::Upload: handleUpload(body); break;
    }
    if (pending.afterReply)
        pending.afterReply();
    emit requestFinished();
    // Does nothing if the delegate already set the queue going. With B waiting, a call C made from
    // A's message is appended and B is sent at that moment, so the order holds.
    startNext();
}

void QZLKBoxSession::handleToken(const QByteArray &body)
{
    if (isSuccess()) {
        // The map is replaced, not merged: a token that the new reply does not carry is gone.
        m_loginTokens = parseObject(body).value_or(QVariantMap());
        if (m_delegate)
            m_delegate->boxTokenResults(m_loginTokens);
        return;
    }
    // A failed refresh or revocation also forgets the tokens, so a new login is needed afterwards.
    m_loginTokens.clear();
    logOnline(QStringLiteral("Error while requesting token, or no response at all: rc: %1, resultString: %2")
                  .arg(m_statusCode)
                  .arg(bodyForLog(body)));
    if (m_delegate)
        m_delegate->boxEngineErrors(this, m_error);
}

void QZLKBoxSession::handleJson(const QUrl &url, const QByteArray &body)
{
    QString unparsed;
    // Stored before the status is looked at, so the object in an error reply stays readable, for
    // instance by getConflicts() from within boxEngineErrors.
    m_resultJSON = parseObject(body, &unparsed);
    // A reply that came whole but does not parse is a failure, never a result without its map.
    if (isSuccess() && !unparsed.isEmpty())
        m_error = QZLKBoxError{QNetworkReply::UnknownContentError,
                               QStringLiteral("The Box reply from %1 is not valid JSON: %2").arg(url.path(), unparsed)};
    if (!m_delegate)
        return;
    // A 2xx with an empty body is a result without a map; a 2xx with "[]" is an error.
    if (isSuccess() && unparsed.isEmpty())
        m_delegate->boxResults(url, m_resultJSON);
    else
        m_delegate->boxEngineErrors(this, m_error);
}

void QZLKBoxSession::handleRaw(const QUrl &url, const QByteArray &body)
{
    if (!m_delegate)
        return;
    if (isSuccess())
        m_delegate->boxData(url, body, m_urlResponse ? m_urlResponse->mimeType : QString());
    else
        m_delegate->boxEngineErrors(this, m_error);
}

void QZLKBoxSession::handleUpload(const QByteArray &body)
{
    if (isSuccess()) {
        // Unlike in handleJson, a reply that does not parse still counts as success, because the
        // status says the file was taken.
        m_resultJSON = parseObject(body);
        if (m_delegate)
            m_delegate->boxEngineDidUploadFileWithResponse(this, m_resultJSON);
        else
            logOnline(QStringLiteral("Box upload finished with no delegate to tell"));
        return;
    }
    logOnline(QStringLiteral("Box upload failed: rc %1").arg(m_statusCode));
    // After a failed transfer the body is empty, and so is this text; the reason is then in
    // error().
    if (m_delegate)
        m_delegate->boxEngineFailedUploadFileWithResponse(this, QString::fromUtf8(body));
}

QVariant QZLKBoxSession::getConflicts() const
{
    if (!m_resultJSON)
        return QVariant();
    return m_resultJSON->value(QStringLiteral("context_info")).toMap().value(QStringLiteral("conflicts"));
}

QVariantList QZLKBoxSession::getItemsEntries() const
{
    if (!m_resultJSON)
        return {};
    const QString collection = QStringLiteral("item_collection");
    // A reply that has the collection is read from there even if it holds no entries, which gives
    // an empty list; the top level is not tried as well.
    if (m_resultJSON->contains(collection))
        return m_resultJSON->value(collection).toMap().value(QStringLiteral("entries")).toList();
    return m_resultJSON->value(QStringLiteral("entries")).toList();
}

std::optional<QVariantMap> QZLKBoxSession::findItemByName(const QString &name, const QString &type) const
{
    for (const QVariant &entry : getItemsEntries()) {
        const QVariantMap item = entry.toMap();
        // The comparison is case-sensitive. Only a null type matches any entry; an empty but
        // non-null one matches just entries whose type is empty or absent.
        if (item.value(QStringLiteral("name")).toString() == name
            && (type.isNull() || item.value(QStringLiteral("type")).toString() == type))
            return item;
    }
    return std::nullopt;
}

std::optional<QVariantMap> QZLKBoxSession::findItemStartWithName(const QString &prefix, const QString &type) const
{
    for (const QVariant &entry : getItemsEntries()) {
        const QVariantMap item = entry.toMap();
        // The first match wins, not the closest: for "Album", an entry "Album 2" listed before
        // "Album" is returned. An empty prefix matches every name.
        if (item.value(QStringLiteral("name")).toString().startsWith(prefix)
            && (type.isNull() || item.value(QStringLiteral("type")).toString() == type))
            return item;
    }
    return std::nullopt;
}

} // namespace qz::online
