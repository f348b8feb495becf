#pragma once

// What the watermark library's Dropbox actions ask of a Dropbox client: whether the shared session
// is linked, the browser login, uploading a local file under a name into a folder, deleting a path
// and searching a folder. Every request returns at once; its answer arrives later on the main
// thread through the answers given at creation (a missing answer is simply not given).
//
//   DropboxClientInterface::Answers answers;
//   answers.uploaded = [](const QString &destination, const QString &source) { QFile::remove(source); };
//   auto client = DropboxClientInterface::create(answers, drawer);
//   if (client) client->uploadFile(QStringLiteral("Logo.qzk4"), QStringLiteral("/Apps/Quazel/Watermarks"), path);
//
// The online services register the implementation at launch; without one, create answers null.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace qz::online {

class DropboxClientInterface
{
public:
    struct Failure
    {
        int code = 0;            // the HTTP status of the service's answer, or a network code
        QString description;
        QVariantMap userInfo;    // "error": the service's message; "sourcePath" for uploads
    };
    struct Answers
    {
        std::function<void(const QString &destination, const QString &source)> uploaded;
        std::function<void(const Failure &)> uploadFailed;
        std::function<void(const QString &path)> deleted;
        std::function<void(const Failure &)> deleteFailed;
        std::function<void(const QVariant &result)> searched;
        std::function<void(const Failure &)> searchFailed;
    };

    virtual ~DropboxClientInterface() = default;

    virtual bool isLinked() const = 0;
    virtual void unlink() = 0;
    // Starts the browser login; the delegate's restClientDidLogin() is called when it completes.
    virtual void startLogin(QObject *delegate) = 0;
    virtual void uploadFile(const QString &fileName, const QString &toFolder, const QString &fromPath) = 0;
    virtual void deletePath(const QString &path) = 0;
    virtual void searchFor(const QString &folder, const QString &text) = 0;

    using Factory = std::function<std::unique_ptr<DropboxClientInterface>(Answers answers, QObject *owner)>;
    static void setFactory(Factory factory);
    // A client bound to the shared session, or null when none is registered or no session exists.
    static std::unique_ptr<DropboxClientInterface> create(Answers answers, QObject *owner = nullptr);
};

// Registers the online services' Dropbox session factory and this interface's implementation.
void registerDropboxServices();

} // namespace qz::online
