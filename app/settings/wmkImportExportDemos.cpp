// The sample watermarks: the watermark files among the application's resources and in the support
// folder's demos folder, imported when the list is filled anew.

#include "app/settings/wmkImportExport.h"

#include "app/settings/AppSettingsLog.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"

#include <QDir>
#include <QFileInfo>

namespace qz {

namespace {

// Compared without a dot and with its case: "A.qzk4" matches, "A.QZK4" does not.
const QString kWatermarkSuffix = QStringLiteral("qzk4");

void logCreation(const QString &folder, bool created, const QString &reason)
{
    if (created)
        QZ_LOG(lcAppSettings) << QStringLiteral("Created folder: %1").arg(folder);
    else
        QZ_LOG(lcAppSettings) << QStringLiteral("failed to create direcotry: %1 - %2").arg(folder, reason);
}

QString creationFailure(const QString &folder)
{
    // Asked after the attempt has failed, so something found at the path is what stood in the way.
    return QFileInfo::exists(folder) ? QStringLiteral("a file of that name exists")
                                     : QStringLiteral("the folder could not be created");
}

} // namespace

void wmkImportExport::scanAndAddDemoWatermarks()
{
    const QString support = wmkResourcePaths::proVersionFolderExpanded();
    const QString textFolder = support + QStringLiteral("/Text");
    const QString demosFolder = support + QStringLiteral("/Watermarks/Demos");

    // This folder comes first because mkpath also makes the missing parents, the support folder
    // among them. The mkdir for "Text" below makes a single level and fails when the support
    // folder is not there.
    if (!QFileInfo::exists(demosFolder)) {
        const bool created = QDir().mkpath(demosFolder);
        logCreation(demosFolder, created, created ? QString() : creationFailure(demosFolder));
    }
    if (!QFileInfo::exists(textFolder)) {
        const bool created = QDir().mkdir(textFolder);
        logCreation(textFolder, created, created ? QString() : creationFailure(textFolder));
    }

    const QString resources = wmkResourcePaths::resourcesFolder();
    // The entries are used as paths as they stand, unlike the bare names listed from the demos
    // folder. Sorting them fixes the order of import.
    QStringList bundled = resources.isEmpty() ? QStringList() : wmkResourcePaths::getListOfWatermarkFromDirector(resources);
    bundled.sort();
    QZ_LOG_IF(qz::DebugGeneral, lcAppSettings)
        << QStringLiteral("scanAndAddDemoWatermarks from bundle Watermarks %1").arg(bundled.join(QStringLiteral(", ")));

    // Lists everything, folders and hidden entries too, so that the log shows what is there; the
    // import loop below does the filtering.
    const QStringList demos =
        QDir(demosFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QZ_LOG_IF(qz::DebugGeneral, lcAppSettings)
        << QStringLiteral("adding Demo Watermarks from: %1\n%2").arg(demosFolder, demos.join(QStringLiteral(", ")));

    for (const QString &path : bundled)
        importWmkAtPath(path);

    QZ_LOG_IF(qz::DebugGeneral, lcAppSettings)
        << QStringLiteral("adding Bundled Watermarks from: %1\n%2").arg(resources, demos.join(QStringLiteral(", ")));

    // The demos follow the bundled files. As an import replaces the entry with the same
    // identifier, a demo that shares its "ID" with a bundled watermark is the one that stays in
    // the list.
    for (const QString &name : demos) {
        const QString path = demosFolder + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile() && name.endsWith(kWatermarkSuffix))
            importWmkAtPath(path);
    }
}

void wmkImportExport::installWatermarkListHooks()
{
    QuazelGBSettings::WatermarkListHooks hooks;
    // The settings object handed to the hook is not needed, because the imports reach the list
    // through the application's controller.
    hooks.scanAndAddDemoWatermarks = [](QuazelGBSettings &) { scanAndAddDemoWatermarks(); };
    QuazelGBSettings::setWatermarkListHooks(std::move(hooks));
}

} // namespace qz
