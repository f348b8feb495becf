#include "app/metadata/FileManagerReveal.h"

#include "platform/core/DebugLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qz::app {

namespace {

bool revealOverDBus(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                      QStringLiteral("/org/freedesktop/FileManager1"),
                                                      QStringLiteral("org.freedesktop.FileManager1"),
                                                      QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        QZ_LOG(lcMetadata) << QStringLiteral("revealFolder: no file manager answered (%1)").arg(reply.errorMessage());
        return false;
    }
    return true;
}

bool defaultReveal(const QString &path)
{
    if (revealOverDBus(path))
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        QZ_LOG(lcMetadata) << QStringLiteral("revealFolder: the folder '%1' could not be opened").arg(folder);
    return opened;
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

FileRevealer setFileRevealer(FileRevealer next)
{
    return std::exchange(revealer(), std::move(next));
}

} // namespace qz::app
