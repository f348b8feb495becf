#pragma once

// The support folder, the backup folder, listings of watermark files and the turning of stored
// graphic paths (from this machine, another machine, a Windows system or another installation)
// into local absolute paths. Stateless; safe from any thread.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace qz {

class wmkResourcePaths
{
public:
    wmkResourcePaths() = delete;

    // "~/Library/Application Support/Corvanta/Quazel Pro", unexpanded.
    static QString proVersionFolder();
    // proVersionFolder expanded to this machine's folder.
    static QString proVersionFolderExpanded();

    // The absolute backup folder, created when missing; a null string on failure (with an alert sound).
    static QString pathToBackUpFiles();

    static QStringList getListOfWatermarkFromDirector(const QString &folder);
    static QStringList getListOfFilesFromDirector(const QString &folder, const QString &extension);

    // The basic metadata record of a file, or no value when its attributes cannot be read.
    static std::optional<QVariantMap> getBasicMetaDataForFile(const QString &path);
    // The record for given attributes; the creation date may be invalid (absent).
    static QVariantMap basicMetaDataRecord(const QString &path, qint64 size, const QDateTime &creationDate);

    static QString myBackSlashToSlash(const QString &text);
    static QString myFixPathToFullOSPath(const QString &storedPath);

    // The resources folder of the running program.
    static QString resourcesFolder();
    // True when the path's folder is the resources folder of a copy of the application: a macOS
    // bundle's ("Quazel Pro.app/Contents/Resources") or an installed tree's.
    static bool isInApplicationResources(const QString &path);
};

} // namespace qz
