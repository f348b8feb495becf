/*
 * Asks the desktop over D-Bus to select an item, and falls back to opening its folder. A
 * replacement function, when set, gets the path instead. The fallback runs at once without a
 * session bus, or later from the reply handler, which needs a running event loop.
 */
#include "app/metadata/FileManagerReveal.h"

#include "app/metadata/AppMetadataLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qz::app {

namespace {

bool defaultReveal(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openContainingFolder(path);
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerService,
                                                      QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // A call unanswered after 5000 ms also ends as an error, so the folder opens then. The watcher
    // has no parent and must delete itself here.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *self) {
        const QDBusPendingReply<> reply = *self;
        if (reply.isError()) {
            QZ_LOG_IF(DebugGeneral, lcAppMetadata)
                << QStringLiteral("No file manager on the session bus (%1): opening the folder").arg(reply.error().message());
            openContainingFolder(path);
        }
        self->deleteLater();
    });
    return true;
}

FileRevealer &revealer()
{
    static FileRevealer current;
    return current;
}

} // namespace

bool revealInFileManager(const QString &path)
{
    if (revealer())
        return revealer()(path);
    return defaultReveal(path);
}

bool openContainingFolder(const QString &path)
{
    const QFileInfo info(path);
    // For the file /a/b.png this gives /a; the folder /a/c gives itself.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return true;
    QZ_LOG(lcAppMetadata) << QStringLiteral("Cannot open %1 in the file manager").arg(folder);
    return false;
}

// An empty function brings the default back, since revealInFileManager tests it before calling.
FileRevealer setFileRevealer(FileRevealer next)
{
    return std::exchange(revealer(), std::move(next));
}

} // namespace qz::app
