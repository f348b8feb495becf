#include "engine/pipeline/RunFolders.h"

#include "engine/pipeline/DrawWatermarkNames.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "platform/core/OutputFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace qz {

const QString RunFolders::kSepiaFolder = QStringLiteral("Sepia");
const QString RunFolders::kGreyFolder = QStringLiteral("BW");
const QString RunFolders::kNoWatermarkName = QStringLiteral("No Watermark");

namespace {

using namespace DrawWatermarkMetaData;

// Whether the structure names its folders after what only the picture itself tells.
bool namedFromThePicture(quint64 structure)
{
    switch (structure) {
    case OutputCameraModel:
    case OutputCameraMake:
    case OutputLens:
    case OutputFace:
    case OutputFaceCount:
    case OutputFaceCountEyesSmile:
    case OutputFacesEyesSmile:
        return true;
    default:
        return false;
    }
}

// Whether anything is at the path, a link not followed.
bool somethingAt(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

RunFolders RunFolders::of(const DrawWatermarkSettings &settings, const QVariantMap &watermark)
{
    RunFolders folders;
    folders.m_outputFolder = folderPath(settings.outputFolder());
    if (settings.thumbnails())
        folders.m_thumbnailFolder =
            folderPath(settings.thumbnailsSeparateFolder() ? settings.thumbnailsFolder() : settings.outputFolder());
    folders.m_structure = settings.outputStructure();
    if (settings.watermarkImages() && !watermark.isEmpty())
        folders.m_watermarkName = watermark.value(QStringLiteral("Name")).toString();
    if (settings.sepiaSave())
        folders.m_copyFolders << kSepiaFolder;
    if (settings.greyScaleSave())
        folders.m_copyFolders << kGreyFolder;
    return folders;
}

QString RunFolders::folderPath(const QString &setting)
{
    if (setting.trimmed().isEmpty())
        return {};
    const QString path = folderCheckMsg::localPathOf(setting);
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path);
}

bool RunFolders::thumbnailsTakeOutputNames(const DrawWatermarkSettings &settings) const
{
    return !m_thumbnailFolder.isEmpty() && (settings.resizingPictures() || settings.watermarkImages())
        && (!settings.thumbnailsSeparateFolder() || m_thumbnailFolder == m_outputFolder)
        && settings.thumbnailsExtension().isEmpty() && settings.thumbnailsFormatTypeExt() == settings.renameExt();
}

QString RunFolders::folderOf(const QString &base, const QVariantMap &record, quint64 width, quint64 height,
                             const QVariantMap &metaData, const QDateTime &now) const
{
    return outputFolderPath(m_structure, m_watermarkName, record, base, width, height, metaData, now);
}

QStringList RunFolders::structureFoldersBelow(const QString &base, const QList<QVariantMap> &records,
                                              const QDateTime &now) const
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        if (!folders.contains(folder))
            folders.append(folder);
    };
    if (namedFromThePicture(m_structure)) {
        // Whatever is there may be the folder of a picture: folders, and links of any kind.
        const QDir::Filters everything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        for (const QFileInfo &entry : QDir(base).entryInfoList(everything, QDir::Name)) {
            if (entry.isDir() || entry.isSymLink())
                add(QDir::cleanPath(entry.filePath()));
        }
        return folders;
    }
    if (m_structure == OutputLandscapePortrait) {
        // The picture's shape is known once it is read: both.
        add(folderOf(base, {}, 2, 1, {}, now));
        add(folderOf(base, {}, 1, 2, {}, now));
        return folders;
    }
    for (const QVariantMap &record : records)
        add(folderOf(base, record, 0, 0, {}, now));
    if (records.isEmpty())
        add(folderOf(base, {}, 0, 0, {}, now));
    return folders;
}

QList<RunFolders::Placed> RunFolders::placedFolders(const QList<QVariantMap> &records, const QDateTime &now) const
{
    QList<Placed> placed;
    const auto add = [&placed](const QString &base, const QString &folder) {
        for (const Placed &known : std::as_const(placed)) {
            if (known.folder == folder)
                return;
        }
        placed.append({base, folder});
    };
    const auto addBase = [&](const QString &base, const QStringList &copies) {
        if (base.isEmpty())
            return;
        add(base, base);
        for (const QString &folder : structureFoldersBelow(base, records, now)) {
            // Every folder on the way down is one the run enters.
            const QStringList parts =
                folder.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            QString path = base;
            for (const QString &part : parts) {
                path = QDir::cleanPath(path + QLatin1Char('/') + part);
                add(base, path);
            }
            for (const QString &copy : copies)
                add(base, QDir::cleanPath(folder + QLatin1Char('/') + copy));
        }
    };
    addBase(m_outputFolder, m_copyFolders);
    addBase(m_thumbnailFolder, {});
    return placed;
}

QStringList RunFolders::folders(const QList<QVariantMap> &records, const QDateTime &now) const
{
    QStringList paths;
    for (const Placed &placed : placedFolders(records, now))
        paths.append(placed.folder);
    return paths;
}

std::optional<RunFolders::Refusal> RunFolders::unattendedRefusal(const QList<QVariantMap> &records,
                                                                const QDateTime &now) const
{
    for (const Placed &placed : placedFolders(records, now)) {
        // A folder not there yet is the run's own once it makes it (a folder on its way that is not
        // there either was met before).
        if (!somethingAt(placed.folder))
            continue;
        OutputFolder opened;
        QString reason;
        if (!opened.open(placed.base, placed.folder, OutputFolder::Mode::Enter, &reason))
            return Refusal{placed.folder, false, reason};
        if (!opened.unprotectedFolder().isEmpty())
            return Refusal{opened.unprotectedFolder(), true, {}};
    }
    return std::nullopt;
}

} // namespace qz
