/*
 * Looks up the English name of a metadata key in a JSON table and translates it. The table is read
 * on first use and then kept in one process-wide record guarded by a mutex; choosing another
 * folder drops it, so the next lookup reads again.
 */
#include "engine/metadata/ImageIOLocalizedString.h"

#include "engine/metadata/MetadataLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace qz {

namespace {

// 1 << 20 is 1048576 bytes, the size limit passed on when the table file is read.
constexpr qint64 kMaxTableBytes = 1 << 20;

struct NameTable {
    QMutex mutex;
    QString folder;                              // empty: the program's resources folder
    std::optional<QHash<QString, QString>> names; // none until the table was read
};

NameTable &nameTable()
{
    static NameTable table;
    return table;
}

// Runs with the table's mutex held, so other lookups wait while the file is read. No value means
// failure; an object without text entries gives an empty table, which counts as read.
std::optional<QHash<QString, QString>> readNames(const QString &folder)
{
    const QString base = folder.isEmpty() ? qz::paths::resourcesDir() : folder;
    if (base.isEmpty())
        return std::nullopt;
    const QString path = base + QStringLiteral("/strings/ImagePropertyNames.json");
    QString reason;
    const std::optional<QByteArray> bytes = qz::files::readRegularFile(path, kMaxTableBytes, &reason);
    if (!bytes) {
        QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << "image property names: cannot read" << path << reason;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (!document.isObject()) {
        QZ_LOG(lcMetadata) << "image property names:" << path << "is no name table:" << error.errorString();
        return std::nullopt;
    }
    QHash<QString, QString> names;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            names.insert(it.key(), it.value().toString());
    }
    return names;
}

} // namespace

QString ImageIOLocalizedString(const QString &key)
{
    NameTable &table = nameTable();
    QString english;
    {
        QMutexLocker lock(&table.mutex);
        if (!table.names) {
            table.names = readNames(table.folder);
            if (!table.names)
                return QString();
        }
        // The name is copied out under the lock, so translation runs without holding it.
        english = table.names->value(key, key);
    }
    if (english.isEmpty())
        return english;
    return QCoreApplication::translate("ImageIOLocalizedString", english.toUtf8().constData());
}


void setImagePropertyNamesFolder(const QString &folder)
{
    // Folder and names change under one lock, so no lookup can pair the new folder with old names.
    NameTable &table = nameTable();
    QMutexLocker lock(&table.mutex);
    table.folder = folder;
    table.names.reset();
}

} // namespace qz
