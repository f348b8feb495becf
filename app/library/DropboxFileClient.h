#pragma once

// The Dropbox file operations the watermark library uses: upload a file under a name into a folder,
// delete a path, search a folder. The answers come later, on the main thread, through the client's
// delegate. The online services' Dropbox client implements it and registers its maker at start-up;
// until then the library logs that no client is available and copies nothing. Main thread only.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace qz::shell {

class DropboxSession;

// An answer's error: its code (401: the authorisation was refused), description and information
// (with "sourcePath" for a failed upload, "error" for the service's own text).
struct DropboxError {
    int code = 0;
    QString description;
    QVariantMap userInfo;
};

class DropboxFileClientDelegate
{
public:
    virtual ~DropboxFileClientDelegate() = default;
    virtual void uploadedFile(const QString &destinationPath, const QString &sourcePath) = 0;
    virtual void uploadFileFailed(const DropboxError &error) = 0;
    virtual void deletedPath(const QString &path) = 0;
    virtual void deletePathFailed(const DropboxError &error) = 0;
    virtual void searchFailed(const DropboxError &error) = 0;
};

class DropboxFileClient
{
public:
    virtual ~DropboxFileClient() = default;
    // Uploads the local file as the name into the folder.
    virtual void uploadFile(const QString &name, const QString &folder, const QString &sourcePath) = 0;
    virtual void deletePath(const QString &path) = 0;
    // Searches the folder for names containing the text.
    virtual void searchPath(const QString &folder, const QString &keyword) = 0;

    // Makes a client over the session answering the delegate.
    using Maker = std::function<std::unique_ptr<DropboxFileClient>(DropboxSession *session,
                                                                     DropboxFileClientDelegate *delegate)>;
    // Registers the maker (empty: none).
    static void setMaker(Maker maker);
    // A new client; null (with a log line) when no maker is registered.
    static std::unique_ptr<DropboxFileClient> make(DropboxSession *session, DropboxFileClientDelegate *delegate);

    // The browser login of the online services (registered with the client); unset: logged.
    static void setLoginStarter(std::function<void()> starter);
    static void startLogin();
};

} // namespace qz::shell
