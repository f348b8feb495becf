#pragma once

// The Box client: the browser login with OAuth 2.0 (authorize page, code grant, refresh,
// revocation), REST calls with JSON or raw replies, and the multipart upload. Nothing in the
// application creates one; whoever does supplies the delegate.
//
// Requests are asynchronous and go out one at a time per client, in the order asked: the reply
// fields (statusCode, urlResponse, resultJSON, error) hold the last finished request's values and
// are cleared when the next one starts. Every request ends within its deadline (a file's content
// and an upload within the transfer's), so a slow server holds up the queue behind it only that
// long; a transfer that does not arrive whole is an error with its reason, never data. An upload
// larger than the reply cap is refused before it is sent. Tokens are kept in memory only and
// never logged.
//
// Login: startLoginInBrowser makes a random state for this login and opens the authorize page with
// it. The application's URL handler posts "boxNotification" (object: the code; user info "state"
// and "code"); the shared client, once sharedSession() has been called, exchanges the code only
// when the state is that of its pending login, and only once.

#include "app/online/BoxClientDelegate.h"
#include "app/online/QuoveraRequest.h"

#include "platform/notify/NotificationCenter.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkReply;

namespace qz::online {

// What is kept of the last request's response.
struct QZLKBoxResponse
{
    QUrl url;
    int statusCode = 0;
    QString mimeType;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

class QZLKBoxSession : public QObject
{
    Q_OBJECT

public:
    explicit QZLKBoxSession(QObject *parent = nullptr);
    ~QZLKBoxSession() override;

    // The shared client, or none. Each call registers it (once) as the observer of "boxNotification".
    static QZLKBoxSession *sharedSession();
    static void setSharedSession(QZLKBoxSession *session);

    // How the authorize page reaches the browser (QDesktopServices::openUrl unless set; tests set one).
    using BrowserOpener = std::function<bool(const QUrl &)>;
    static void setBrowserOpener(BrowserOpener opener);

    void setDelegate(std::shared_ptr<QZLKBoxSessionDelegate> delegate);
    const std::shared_ptr<QZLKBoxSessionDelegate> &delegate() const { return m_delegate; }

    void startLoginInBrowser();
    // The URL handler's "boxNotification": the code grant when its state is the pending login's.
    void getBoxToken(const Notification &notification);
    void refreshToken();
    void revokeBoxToken();

    void doTokenRequest(const QuoveraRequest &request);
    void doRequest(const QuoveraRequest &request, bool resultIsJSON = true);

    void searchUserFor(const QString &query, qint64 offset, qint64 limit);
    void getUserInfo();
    void getFolder(qint64 folderId);
    void createFolder(qint64 parentFolderId, const QString &folderName);
    void deleteFolder(qint64 folderId);
    void downloadFile(qint64 fileId);
    void getFileInfo(qint64 fileId);
    void deleteFile(qint64 fileId);
    void uploadFile(qint64 folderId, const QString &fileName, const QByteArray &fileData, const QString &fileMime);

    // Readers of the last JSON reply.
    QVariant getConflicts() const;               // "context_info" -> "conflicts"
    QVariantList getItemsEntries() const;        // "item_collection" -> "entries", else "entries"
    // The first entry, in reply order, whose "name" equals (or begins with) the name and, when a
    // type is given, whose "type" equals it.
    std::optional<QVariantMap> findItemByName(const QString &name, const QString &type = QString()) const;
    std::optional<QVariantMap> findItemStartWithName(const QString &prefix, const QString &type = QString()) const;

    const std::optional<QVariantMap> &resultJSON() const { return m_resultJSON; }
    const std::optional<QZLKBoxResponse> &urlResponse() const { return m_urlResponse; }
    qint64 statusCode() const { return m_statusCode; }
    const QZLKBoxError &error() const { return m_error; }
    // The last token reply; empty before a grant and after a failed token request.
    const QVariantMap &loginTokens() const { return m_loginTokens; }

    bool isBusy() const { return m_reply != nullptr || !m_queue.isEmpty(); }
    bool isLoginPending() const { return !m_loginState.isEmpty(); }

signals:
    // A request's reply has been handled (after the delegate was told).
    void requestFinished();

private:
    enum class ReplyKind { Token, Json, Raw, Upload };
    struct Pending
    {
        QuoveraRequest request;
        ReplyKind kind;
        std::function<void()> afterReply;
    };

    void enqueue(QuoveraRequest request, ReplyKind kind, std::function<void()> afterReply = {});
    void startNext();
    void finished(QNetworkReply *reply, const Pending &pending);
    void handleToken(const QByteArray &body);
    void handleJson(const QUrl &url, const QByteArray &body);
    void handleRaw(const QUrl &url, const QByteArray &body);
    void handleUpload(const QByteArray &body);
    QString accessToken() const;
    void observeBoxNotification();
    bool isSuccess() const { return m_statusCode >= 200 && m_statusCode <= 299; }

    std::shared_ptr<QZLKBoxSessionDelegate> m_delegate;
    QVariantMap m_loginTokens;
    std::optional<QVariantMap> m_resultJSON;
    std::optional<QZLKBoxResponse> m_urlResponse;
    qint64 m_statusCode = 0;
    QZLKBoxError m_error;
    QString m_loginState;
    int m_boxObserver = -1;

    QQueue<Pending> m_queue;
    QPointer<QNetworkReply> m_reply;
};

} // namespace qz::online
