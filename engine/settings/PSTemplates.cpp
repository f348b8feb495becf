#include "engine/settings/PSTemplates.h"

#include "engine/settings/SettingsLog.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace qz {

namespace {

struct ArtArchive {
    QString baseName;         // of the ".zip" among the resources
    QString targetFolder;     // local path
    QStringList patterns;     // members to unpack
    QString missingLog;       // when the archive is missing
    QString folderErrorLog;   // "%1": why the target folder could not be made
};

// Why a folder cannot be made: the nearest existing ancestor is a file or is not writable.
QString folderError(const QString &folder)
{
    QFileInfo ancestor(folder);
    while (!ancestor.exists() && ancestor.absoluteFilePath() != QLatin1String("/"))
        ancestor = QFileInfo(ancestor.absolutePath());
    QString reason;
    if (ancestor.exists() && !ancestor.isDir())
        reason = QStringLiteral("a file is in the way at %1").arg(ancestor.absoluteFilePath());
    else if (ancestor.exists() && !ancestor.isWritable())
        reason = QStringLiteral("%1 is not writable").arg(ancestor.absoluteFilePath());
    else
        reason = QStringLiteral("it could not be made");
    return QStringLiteral("The folder \"%1\" could not be created: %2.").arg(folder, reason);
}

// unzip's status when a listed pattern matches no member: the patterns name every kind an archive
// may hold, and most archives hold only some of them.
constexpr int kUnzipNoMatchingFiles = 11;

// Unpacks the listed members with unzip: missing files are added, existing ones never replaced.
// The output is dropped; a failure to run leaves a log line.
void runUnzip(const QString &archive, const QStringList &patterns, const QString &folder)
{
    QStringList command{QStringLiteral("unzip"), QStringLiteral("-un"), archive};
    command += patterns;
    command << QStringLiteral("-d") << folder + QLatin1Char('/');
    int status = -1;
    if (PSTemplates::brenvikUtilGetPipeData(command, QString(), &status) && status != 0
        && status != kUnzipNoMatchingFiles)
        QZ_LOG(lcSettings) << QStringLiteral("unzip of %1 ended with status %2").arg(archive).arg(status);
}

void install(const ArtArchive &art, const QString &resourcesFolder)
{
    const QString archive = resourcesFolder + QLatin1Char('/') + art.baseName + QStringLiteral(".zip");
    if (resourcesFolder.isEmpty() || !QFileInfo(archive).isFile()) {
        QZ_LOG(lcSettings) << art.missingLog;
        return;
    }
    if (!QDir().mkpath(art.targetFolder) || !QFileInfo(art.targetFolder).isDir())
        QZ_LOG(lcSettings) << art.folderErrorLog.arg(folderError(art.targetFolder));   // unzip still runs

    runUnzip(archive, art.patterns, art.targetFolder);

    const QString macResources = art.targetFolder + QStringLiteral("/__MACOSX");
    if (QFileInfo(macResources).isDir())
        QDir(macResources).removeRecursively();
}

QString sampleImagesFolder()
{
    // The folder that holds the support folder.
    return QFileInfo(wmkResourcePaths::proVersionFolderExpanded()).absolutePath();
}

} // namespace

void PSTemplates::extraBorders()
{
    extraBorders(wmkResourcePaths::resourcesFolder());
}

void PSTemplates::extraBorders(const QString &resourcesFolder)
{
    install({QStringLiteral("Quazel Borders"), wmkResourcePaths::proVersionFolderExpanded(),
             {QStringLiteral("*.bsvg"), QStringLiteral("*.svg"), QStringLiteral("*.xml"), QStringLiteral("*.png"),
              QStringLiteral("*.jpg")},
             QStringLiteral("Quazel Borders missing"), QStringLiteral("Quazel Borders error: %1")},
            resourcesFolder);
}

void PSTemplates::extraBSVGGraphics()
{
    extraBSVGGraphics(wmkResourcePaths::resourcesFolder());
}

void PSTemplates::extraBSVGGraphics(const QString &resourcesFolder)
{
    install({QStringLiteral("Quazel Vectors Clipart"), qz::paths::picturesDir(),
             {QStringLiteral("*.bsvg"), QStringLiteral("*.svg")},
             QStringLiteral("Quazel Vectors Clipart.zip missing"), QStringLiteral("Quazel Vectors Clipart error: %1")},
            resourcesFolder);
}

void PSTemplates::extraSampleGraphics()
{
    extraSampleGraphics(wmkResourcePaths::resourcesFolder());
}

void PSTemplates::extraSampleGraphics(const QString &resourcesFolder)
{
    install({QStringLiteral("SampleImages"), sampleImagesFolder(),
             {QStringLiteral("*.png"), QStringLiteral("*.txt"), QStringLiteral("*.ttf"), QStringLiteral("*.rtf")},
             QStringLiteral("SampleImages.zip missing"), QStringLiteral("%1")},
            resourcesFolder);
}

} // namespace qz
