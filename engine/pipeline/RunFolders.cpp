#include "engine/pipeline/RunFolders.h"

#include "engine/pipeline/DrawWatermarkNames.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/pipeline/LoadOperation.h"
#include "platform/core/OutputFolder.h"
#include "platform/types/TypeIdentifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace qz {

const QString RunFolders::kSepiaFolder = QStringLiteral("Sepia");
const QString RunFolders::kGreyFolder = QStringLiteral("BW");
const QString RunFolders::kNoWatermarkName = QStringLiteral("No Watermark");

namespace {

using namespace DrawWatermarkMetaData;

// Whether nothing is at the path, a link not followed. A path that cannot be looked at for another
// reason (a folder on the way that cannot be entered) is not taken as free.
bool nothingAt(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

// Whether a name could be that of a picture's output (or thumbnail) rather than of a folder named
// after a camera or lens: an image file's extension.
bool namedLikeAPicture(const QString &name)
{
    const QString extension = QFileInfo(name).suffix();
    return !extension.isEmpty() && !types::typeForExtension(extension, kUTTypeImage).isEmpty();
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
    if (outputFolderNamedFromPicture(m_structure)) {
        // Whatever is there may be the folder of a picture: folders, and links of any kind. Anything
        // else is in the run's way where a picture names its folder after it: a face folder's name
        // is known beforehand; a camera's or lens's is in the picture, read only when something
        // not named like a picture is there.
        const QDir::Filters everything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        QStringList inTheWay;
        for (const QFileInfo &entry : QDir(base).entryInfoList(everything, QDir::Name)) {
            const QString path = QDir::cleanPath(entry.filePath());
            if (entry.isDir() || entry.isSymLink())
                add(path);
            else if (isFaceFolderName(m_structure, entry.fileName()))
                add(path);
            else if (!namedLikeAPicture(entry.fileName()))
                inTheWay.append(path);
        }
        if (inTheWay.isEmpty() || outputFolderNamedFromFaces(m_structure))
            return folders;
        for (const QVariantMap &record : records) {
            const QString path = record.value(kFileInfoPath).toString();
            QVariantMap metaData = record.value(kFileInfoMetaData).toMap();
            if (metaData.isEmpty() && !path.isEmpty())
                metaData = LoadOperation::readProperties(path, path);
            const QString folder = folderOf(base, record, 0, 0, metaData, now);
            if (inTheWay.contains(folder))
                add(folder);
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
    const QList<Placed> placed = placedFolders(records, now);
    // Where files are written: a folder with none of the run's folders below it, and a base the
    // run makes a picture's folder in.
    const auto writtenIn = [&](const Placed &folder) {
        if (folder.folder == folder.base && outputFolderNamedFromPicture(m_structure))
            return true;
        return std::none_of(placed.cbegin(), placed.cend(), [&folder](const Placed &other) {
            return QFileInfo(other.folder).path() == folder.folder && other.folder != folder.folder;
        });
    };
    for (const Placed &folder : placed) {
        // A folder not there yet is the run's own once it makes it, in a folder it may write in
        // (a folder on its way that is not there either was met before).
        if (nothingAt(folder.folder)) {
            const QString parent = QFileInfo(folder.folder).path();
            if (folder.folder == folder.base || nothingAt(parent))
                continue;
            OutputFolder opened;
            QString reason;
            if (!opened.open(folder.base, parent, OutputFolder::Mode::Enter, &reason))
                return Refusal{parent, false, reason};
            if (reason = opened.accessRefusal(true); !reason.isEmpty())
                return Refusal{parent, false, reason};
            continue;
        }
        OutputFolder opened;
        QString reason;
        if (!opened.open(folder.base, folder.folder, OutputFolder::Mode::Enter, &reason))
            return Refusal{folder.folder, false, reason};
        if (reason = opened.accessRefusal(writtenIn(folder)); !reason.isEmpty())
            return Refusal{folder.folder, false, reason};
        if (!opened.unprotectedFolder().isEmpty())
            return Refusal{opened.unprotectedFolder(), true, {}};
    }
    return std::nullopt;
}

} // namespace qz
