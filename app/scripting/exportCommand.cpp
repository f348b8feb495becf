/*
 * Exports watermarks and IPTC items as the preference file on disk holds them, so a value not yet
 * written there is not exported. performDefaultImplementation settles and creates the target
 * folder, then hands it to exportAllWatermarks, which writes the saved watermarks one by one,
 * counts the failures, queues a notice and reveals the folder. exportIPTC is a separate way in
 * that writes the stored IPTC list to a single file.
 */
#include "app/scripting/exportCommand.h"

#include "app/metadata/FileManagerReveal.h"
#include "app/settings/wmkImportExport.h"
#include "app/library/QzlkArrayController.h"
#include "app/scripting/ScriptTextChecks.h"
#include "app/scripting/ScriptingLog.h"
#include "engine/settings/DocumentKeys.h"
#include "platform/core/FileWriting.h"
#include "platform/core/PathSanitizer.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/Notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace qz::shell {

namespace {

// The preference domain as stored on disk; an empty map when there is no readable file.
QVariantMap storedPreferences()
{
    // A missing file gives an empty map without a log line, an unreadable one is logged first. A
    // root that is not a map also ends up empty, so callers can look up keys without a check.
    const QString path = PreferenceStore::application().filePath();
    if (!QFileInfo(path).isFile())
        return QVariantMap();
    QString error;
    const std::optional<QVariant> stored = plist::readFile(path, &error);
    if (!stored) {
        QZ_LOG(lcScripting) << QStringLiteral("Cannot read the stored preferences %1: %2").arg(path, error);
        return QVariantMap();
    }
    return stored->toMap();
}

// The folder with the home folder shown as "~".
QString withTilde(const QString &folder)
{
    const QString home = paths::homeDir();
    if (folder == home)
        return QStringLiteral("~");
    // The slash keeps neighbours apart: with the home folder /home/u, /home/u/out becomes ~/out,
    // while /home/u2/out stays whole.
    if (folder.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

} // namespace

const QString &exportCommand::rootPath()
{
    static const QString path = QStringLiteral("~/desktop/qzk4");
    return path;
}

QString exportCommand::expandedFolder(const QString &folder)
{
    if (folder.startsWith(QLatin1String("~/"))) {
        const QString first = folder.mid(2).section(QLatin1Char('/'), 0, 0);
        // For ~/desktop/qzk4 first is "desktop", and mid(9) leaves /qzk4 to append to the folder
        // that desktopDir gives. The whole part is compared, so ~/desktops/x goes to expandTilde
        // instead.
        if (first.compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
            return QDir::cleanPath(paths::desktopDir() + folder.mid(2 + first.size()));
    }
    return paths::expandTilde(folder);
}

// An empty parameter means rootPath. Each refusal sets the script error and returns nullopt; 0
// means that the folder was there and the export was run.
std::optional<int> exportCommand::performDefaultImplementation()
{
    const QString given = directParameter().isEmpty() ? rootPath() : directParameter();
    // Refused before it is logged: a line break would make the log line read as two.
    if (const std::optional<QString> refusal = scripting::pathRefusal("export", given)) {
        QZ_LOG(lcScripting) << *refusal;
        setScriptErrorString(*refusal);
        return std::nullopt;
    }
    QZ_LOG(lcScripting) << QStringLiteral("exporting watermarks to %1").arg(given);
    // Expansion has to come before the absolute test, since a path from "~/" is not absolute until
    // then.
    const QString folder = expandedFolder(given);
    // A relative folder would be made wherever the application happens to run.
    if (!QDir::isAbsolutePath(folder)) {
        const QString refusal = QStringLiteral("\"export\" takes an absolute folder path or one from \"~/\", not \"%1\"")
                                    .arg(given.left(80));
        QZ_LOG(lcScripting) << refusal;
        setScriptErrorString(refusal);
        return std::nullopt;
    }

    std::error_code error;
    // Missing parents are made too, and a folder that already exists is no error. With the
    // error_code argument a failed creation is reported here instead of thrown.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error || !QFileInfo(folder).isDir()) {
        QString description = error ? QString::fromLocal8Bit(error.message().c_str())
                                    : QStringLiteral("%1 is not a folder").arg(folder);
        if (description.isEmpty())
            description = QStringLiteral("?");
        QZ_LOG(lcScripting) << QStringLiteral("showScriptFolder, createDirectoryAtPath %1, error :%2").arg(folder, description);
        setScriptErrorString(description);
        return std::nullopt;
    }
    exportAllWatermarks(folder);
    return 0;
}

QString exportCommand::exportAllWatermarks(const QString &folder)
{
    const QVariant stored = storedPreferences().value(QStringLiteral("watermarkTemplateList"));
    const QVariantList documents = stored.toList();
    if (documents.isEmpty())
        QZ_LOG(lcScripting) << QStringLiteral("no saved watermarks");

    const QDir destination(folder);
    qsizetype failed = 0;
    for (const QVariant &entry : documents) {
        QVariantMap document = entry.toMap();
        // The copy made for the file name takes the ID where the name is missing; the document
        // that is exported keeps its own content.
        QVariantMap naming = document;
        if (!document.contains(kWmkDocName))
            naming.insert(kWmkDocName, document.value(kWmkDocID).toString());
        const QString path = destination.filePath(QzlkArrayController::promisedFileName(naming));
        // An entry that is not a map has become an empty document, which counts as failed without
        // an export being tried.
        if (document.isEmpty() || !wmkImportExport::exportWatermarkData(document, path, true, false, true)) {
            QZ_LOG(lcScripting) << QStringLiteral("Watermark not exported: %1").arg(path);
            ++failed;
        }
    }

    QString message;
    // With 2 failures among 5 documents the success text is chosen and "2 of 5" added. An empty
    // list gets the failure text, since 0 equals 0.
    if (failed == documents.size()) {
        message = QStringLiteral("Failed to export watermarks to:\n\t%1").arg(withTilde(folder));
    } else {
        message = QStringLiteral("Exported watermarks to:\n\t %1").arg(withTilde(folder));
        // A partly failed export says so.
        if (failed > 0)
            message += QStringLiteral("\n%1 of %2 watermarks could not be written.").arg(failed).arg(documents.size());
    }
    // Queued on the application object, the notice opens from that object's event loop and not
    // inside this call. The message is captured by value because the local may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message] { showAlertOnMainThread(message); }, Qt::QueuedConnection);
    qz::app::revealInFileManager(folder);
    return message;
}

void exportCommand::showAlertOnMainThread(const QString &message)
{
    ui::showNotice(ui::AlertStyle::Informational, QCoreApplication::translate("exportCommand", "Exported all watermarks"),
                   message, QCoreApplication::translate("exportCommand", "OK"), true);
}

// A folder as path gets the default file name; otherwise the last suffix is replaced, so
// /out/My.Set.txt has the base name My.Set, which goes through safeFileName before .qzlkMetaSet is
// added. Each failure is logged and returns false.
bool exportCommand::exportIPTC(const QString &path)
{
    const QVariant items = storedPreferences().value(QStringLiteral("IPTCItemsList"));
    if (!items.isValid()) {
        QZ_LOG(lcScripting) << QStringLiteral("no IPTC items to save.");
        return false;
    }
    const QFileInfo info(path);
    QString folder;
    QString fileName;
    if (info.isDir()) {
        folder = info.absoluteFilePath();
        fileName = QStringLiteral("IPTC Set.qzlkMetaSet");
    } else {
        folder = info.absolutePath();
        fileName = paths::safeFileName(info.completeBaseName(), QStringLiteral("IPTC Set")) + QStringLiteral(".qzlkMetaSet");
    }
    QZ_LOG(lcScripting) << QStringLiteral("IPTC - %1 - exporting to %2").arg(fileName, folder);
    const QByteArray data = plist::toXml(items);
    // An empty result is taken as a list that cannot be written; stopping here keeps empty data
    // from replacing an earlier export.
    if (data.isEmpty()) {
        QZ_LOG(lcScripting) << QStringLiteral("Export IPTC, error description %1,\nplist %2")
                               .arg(QStringLiteral("the list cannot be written as a property list"), items.toString());
        return false;
    }
    const QString target = QDir(folder).filePath(fileName);
    QString reason;
    if (!files::writeFile(target, data, &reason)) {
        QZ_LOG(lcScripting) << QStringLiteral("Export IPTC failed, writing to file %1 error: %2").arg(target, reason);
        return false;
    }
    return true;
}

} // namespace qz::shell
