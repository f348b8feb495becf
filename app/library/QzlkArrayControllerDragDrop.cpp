// Drag and drop of the watermark library's table: watermark files in from the file manager, watermark
// files out to it.
//
// Qt has no file promises, so a drag out writes its files when it starts, into a fresh folder of
// the private temporary folder, and offers them as file URLs: the file manager copies them and asks
// about name collisions itself; nothing in the user's folders is replaced by us.

#include "app/library/QzlkArrayController.h"

#include "app/settings/wmkImportExport.h"
#include "app/library/LibraryLog.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/PathSanitizer.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace qz::shell {

namespace {

const QString kWatermarkExtension = QStringLiteral("qzk4");

// The extension of the last component of a URL's path ("" without one).
QString extensionOf(const QUrl &url)
{
    return QFileInfo(url.path()).suffix();
}

} // namespace

QString QzlkArrayController::promisedFileName(const QVariantMap &document)
{
    QString name = document.value(kWmkDocName).toString();
    for (const QChar separator : {QChar(u':'), QChar(u'/'), QChar(u'<'), QChar(u'>')})
        name.replace(separator, QChar(u' '));
    return qz::paths::safeFileName(name, QStringLiteral("Watermark")) + QLatin1Char('.') + kWatermarkExtension;
}

QStringList QzlkArrayController::namesOfPromisedFilesDroppedAtDestination(const QString &folder) const
{
    QStringList names;
    const QDir destination(folder);
    for (const QVariant &entry : selectedObjects()) {
        const QVariantMap document = entry.toMap();
        const QString fileName = promisedFileName(document);
        const QString path = destination.filePath(fileName);
        if (!wmkImportExport::exportWatermarkData(document, path, true, false))
            QZ_LOG(lcLibrary) << QStringLiteral("Watermark not written for the drag: %1").arg(path);
        if (!names.contains(fileName))
            names.append(fileName);
    }
    return names;
}

QMimeData *QzlkArrayController::writeRowsForDrag(const QList<qsizetype> &draggedRows) const
{
    if (draggedRows.isEmpty() || listIndexOfArrangedObject(draggedRows.first()) == kWatermarkNotFound)
        return nullptr;

    QTemporaryDir folder(QDir(qz::paths::privateTempDir()).filePath(QStringLiteral("drag-XXXXXX")));
    if (!folder.isValid()) {
        QZ_LOG(lcLibrary) << QStringLiteral("No folder for the dragged watermarks: %1").arg(folder.errorString());
        return nullptr;
    }
    folder.setAutoRemove(false);   // the receiving application reads the files after the drag
    QList<QUrl> urls;
    QByteArray firstFile;
    for (const QString &name : namesOfPromisedFilesDroppedAtDestination(folder.path())) {
        const QString path = QDir(folder.path()).filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        urls.append(QUrl::fromLocalFile(path));
        if (firstFile.isEmpty())
            firstFile = files::readRegularFile(path, files::kDocumentCap).value_or(QByteArray());
    }
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls(urls);
    data->setData(kWatermarkMimeType, firstFile);
    return data;
}

Qt::DropAction QzlkArrayController::validateDrop(const QMimeData *data, bool fromThisTable) const
{
    if (fromThisTable)
        return Qt::MoveAction;
    if (!data || !data->hasUrls())
        return Qt::IgnoreAction;
    const QUrl first = data->urls().value(0);
    if (!first.isLocalFile())
        return Qt::IgnoreAction;
    if (extensionOf(first) == kWatermarkExtension)
        return Qt::CopyAction;
    QZ_LOG_IF(DebugGeneral, lcLibrary) << QStringLiteral("invalid file dropped: %1").arg(first.toString());
    ui::beep();
    return Qt::IgnoreAction;
}

bool QzlkArrayController::acceptDrop(const QMimeData *data, bool fromThisTable)
{
    if (fromThisTable || !data)
        return false;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QZ_LOG_IF(DebugGeneral, lcLibrary) << QStringLiteral("importing dropped watarmark at path: %1").arg(url.toString());
        wmkImportExport::importWmkAtPath(url.toLocalFile());
    }
    if (!QuazelGBSettings::sharedInstance()->writePrefs())
        QZ_LOG(lcLibrary) << QStringLiteral("acceptDrop: the settings could not be saved after the import");
    return false;
}

} // namespace qz::shell
