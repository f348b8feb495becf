/*
 * Decides whether one candidate file belongs in the scan's result and, if so, posts a record
 * describing it. The path is first resolved to a regular file of an accepted type, then its
 * catalog data feeds the name and size tests, and the picture's properties are read last, when the
 * filter asks for them. A file that fails a step is dropped without a notification. The filter is
 * shared and read-only, while the resolved path and the return code stay in the operation. The
 * static helpers do the type test, link resolution, property reading and record building without
 * an instance.
 */
#include "engine/pipeline/LoadOperation.h"

#include "engine/pipeline/FileDateFormatter.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/ScanLog_p.h"
#include "engine/pipeline/ScanSession.h"
#include "platform/imageio/ImageSource.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/types/TypeIdentifiers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>

namespace qz {
namespace {

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Something exists at the path, the path itself when it is a link.
bool entryExists(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

// The file the path designates: itself, or the end of its chain of links.
bool resolveLinks(const QString &path, QString *target, bool *wasAliased)
{
    // A path that is not itself a link is returned as given, even if a folder above it is a link.
    // The alias flag is only ever raised here, so callers clear it first.
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        *target = path;
        return info.exists();
    }
    *wasAliased = true;
    const QString resolved = info.canonicalFilePath();   // empty for a broken link or a loop
    if (resolved.isEmpty())
        return false;
    *target = resolved;
    return true;
}

} // namespace

// The file's properties. Not held back by the decode budget: a scan beside a run would list
// nothing until the run's pictures made room; what the reading holds is bounded by the image layer
// all the same (ImageSource::metadataCost).
QVariantMap LoadOperation::readProperties(const QString &path, const QString &fileRef)
{
    // An exception from the image layer ends here, so a damaged file costs its properties and not
    // the scan. The empty map returned instead is what main() takes as "no meta data".
    try {
        const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(fileRef);
        if (!source || source->count() < 1)
            return QVariantMap();
        // Further pictures in a multi-image file are not consulted, so the comment and keyword
        // tests judge the first one.
        return source->propertiesAtIndex(0);
    } catch (const std::exception &e) {
        QZ_SCAN_LOG() << "Exception reading file properties: " << logText(path) << "\n " << logText(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QZ_SCAN_LOG() << "Exception reading file properties: " << logText(path) << "\n unknown exception";
    }
    return QVariantMap();
}

LoadOperation::LoadOperation(const QString &path, std::shared_ptr<const QuazelFiltering> filter, bool wasDropped)
    : m_loadPath(path)
    , m_wasDropped(wasDropped)
    , m_filter(std::move(filter))
{
}

// Steps run from cheap to costly: name and type, catalog, name and size filters, then image
// properties. Once a test clears the accepted flag, the later ones are skipped, so a file refused
// by name is not opened for its properties.
void LoadOperation::main()
{
    QZ_ASSERT(m_filter, return);
    const QuazelFiltering &filter = *m_filter;
    const bool trace = filter.traceFilterTest();
    if (isCancelled())
        return;

    QString name = nameOf(m_loadPath);
    // A prefix test, so names that continue after ".DS_Store" are skipped too.
    if (name.startsWith(QStringLiteral(".DS_Store")))
        return;
    if (trace)
        QZ_SCAN_LOG() << "LoadOperation - input scanning file: " << logText(m_loadPath);

    bool wasAliased = false;
    // Also fills in the resolved path that the catalog and property reads below depend on.
    if (!isImageFile(m_loadPath, filter, &m_fileRef, &wasAliased)) {
        if (trace) {
            if (filter.filterFilesOff())
                QZ_SCAN_LOG() << "\t'" << logText(name) << "' is not a readable image file.";
            else
                QZ_SCAN_LOG() << "\t'" << logText(name) << "' is not a readable image file or filtered by file type.";
        }
        return;
    }

    if (wasAliased) {
        if (trace)
            QZ_SCAN_LOG() << "\twas alias " << logText(m_loadPath);
        if (!m_fileRef.isEmpty()) {
            // From here the target stands in for the link: if a.jpg links to /pics/b.jpg, the name
            // filter sees "b.jpg" and the record carries /pics/b.jpg.
            m_loadPath = m_fileRef;
            name = nameOf(m_loadPath);
            if (trace)
                QZ_SCAN_LOG() << "\tresolved alias " << logText(m_loadPath);
        } else {
            QZ_SCAN_LOG() << "error FSRefMakePath returned: " << ENOENT << " for alias " << logText(m_loadPath);
            m_fileRef = m_loadPath;
        }
    }

    FileCatalogInfo catalog;
    m_rc = readFileCatalogInfo(m_fileRef, catalog);
    // The code stays readable through rc(). Files refused before this point leave it at 0, so 0
    // does not mean the file was accepted.
    if (m_rc != 0)
        return;

    bool accepted = true;
    // A test that is switched off leaves the file accepted, so a filter with no active tests
    // passes whatever got through the type test.
    if (filter.checkingName()) {
        accepted = filter.fileNameOK(name);
        if (trace)
            QZ_SCAN_LOG() << "\taccepted fileNameOK:" << logText(name) << " - " << int(accepted);
    }
    if (accepted && filter.checkingFileSize()) {
        // The space the file occupies on disk, not its length.
        accepted = filter.fileSizeOK(catalog.dataPhysicalSize);
        if (trace)
            QZ_SCAN_LOG() << "\taccepted " << logText(name) << " fileSizeOK:" << catalog.dataPhysicalSize << " - "
                          << int(accepted);
    }

    QVariantMap properties;
    bool haveProperties = false;
    // The filter may want properties without testing them; they then just travel in the record,
    // and a file with none is still accepted. Missing properties reject a file only when the
    // comment or keyword test is on.
    if (accepted && filter.needsMetaData()) {
        properties = readProperties(m_loadPath, m_fileRef);
        haveProperties = !properties.isEmpty();
        if (filter.checkingComment()) {
            accepted = haveProperties && filter.commentOk(properties);
            if (trace)
                QZ_SCAN_LOG() << "\t" << logText(name) << " comments " << int(accepted)
                              << (haveProperties ? "" : " (no meta data)");
        }
        if (accepted && filter.checkingKeywords()) {
            accepted = haveProperties && filter.keywordsOk(properties);
            if (trace)
                QZ_SCAN_LOG() << "\t" << logText(name) << " keywords " << int(accepted)
                              << (haveProperties ? "" : " (no meta data)");
        }
    }
    if (!accepted)
        return;

    // A null pointer for missing properties keeps the metadata key out of the record, where an
    // empty map would have added it.
    std::optional<FileInfo> record = buildInfoDict(m_loadPath, &filter.formatterDate(), &filter.formatterTime(),
                                                   m_fileRef, catalog, haveProperties ? &properties : nullptr);
    if (!record)
        return;
    record->insert(kFileInfoWasDropped, m_wasDropped);
    // Without a session the record has no scan ID key, so a reader has to allow for its absence.
    if (session())
        record->insert(kFileInfoScanID, session()->identifier());
    // Asked again because the reads above can take time; a scan cancelled meanwhile gets no record
    // from this file.
    if (isCancelled())
        return;
    NotificationCenter::defaultCenter().post(kLoadImageDidFinish, nullptr, *record);
}

bool LoadOperation::isImageFile(const QString &path, const QuazelFiltering &filter, QString *fileRef, bool *wasAliased)
{
    *wasAliased = false;
    // The suffix is checked on the path as given, before links are resolved, so a link named
    // "x.zip" is refused whatever it points to.
    if (path.isEmpty() || path.endsWith(QStringLiteral(".zip")))
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    QString target;
    if (!resolveLinks(path, &target, wasAliased))
        return false;
    *fileRef = target;
    // Only regular files are read: a pipe or a device would block the type test.
    if (!QFileInfo(target).isFile())
        return false;
    // The type comes from the target, so the link's own name has no say in it.
    const QString type = types::typeOfFile(target);
    if (type.isEmpty())
        return false;
    if (filter.traceFilterTest())
        QZ_SCAN_LOG() << "\tuti type: " << type << " (was Aliased " << int(*wasAliased) << ")";
    return filter.acceptsType(type);
}

// Unlike isImageFile(), this accepts folders and other non-regular entries and does not look at
// the type. A broken link passes the first test and fails in resolveLinks(), so the answer is
// false with the alias flag set, whereas a missing path leaves the flag clear.
bool LoadOperation::openFileRef(const QString &path, QString *fileRef, bool *wasAliased)
{
    *wasAliased = false;
    if (path.isEmpty() || !entryExists(QFileInfo(path)))
        return false;
    QString target;
    if (!resolveLinks(path, &target, wasAliased))
        return false;
    *fileRef = target;
    return true;
}

std::optional<FileInfo> LoadOperation::buildInfoDict(const QString &path, const FileDateFormatter *formatDate,
                                                     const FileDateFormatter *formatTime, const QString &fileRef,
                                                     const FileCatalogInfo &catalog, const QVariantMap *properties)
{
    // The modification date is the one catalog value a record cannot do without; an unknown
    // creation date just leaves fields blank or absent.
    if (!catalog.contentModDate.isValid())
        return std::nullopt;
    FileInfo record;
    record.insert(kFileInfoName, nameOf(path));
    record.insert(kFileInfoPath, path);
    if (formatDate)
        record.insert(kFileInfoModifiedDate, formatDate->stringFromDate(catalog.contentModDate));
    if (formatTime)
        record.insert(kFileInfoModifiedTime, formatTime->stringFromDate(catalog.contentModDate));

    const bool hasCreation = catalog.createDate.isValid();
    // The parts are in local time: a file created at 23:30 UTC on 31 December 2023 gives year
    // 2024, month 1, day 1, hour 0, minute 30 on a machine one hour ahead of UTC.
    const QDateTime created = hasCreation ? catalog.createDate.toLocalTime() : QDateTime();
    // Numbers are not padded, so March is "3". Without a creation date the five keys are still
    // present but empty, which also hides the 0 and -1 that Qt answers for the parts of an invalid
    // date and time.
    const auto part = [hasCreation](int value) { return hasCreation ? QString::number(value) : QStringLiteral(""); };
    record.insert(kFileInfoYear, part(created.date().year()));
    record.insert(kFileInfoMonth, part(created.date().month()));
    record.insert(kFileInfoDay, part(created.date().day()));
    record.insert(kFileInfoHour, part(created.time().hour()));
    record.insert(kFileInfoMin, part(created.time().minute()));

    if (properties)
        record.insert(kFileInfoMetaData, *properties);
    record.insert(kFileInfoDataPhysicalSize, QVariant::fromValue<quint64>(catalog.dataLogicalSize));
    record.insert(kFileInfoSize, fileInfoSizeText(catalog.dataLogicalSize));
    // Taken from the resolved file where there is one, so a link reports the kind of its target.
    // An undetermined type leaves the key out.
    const QString kind = types::typeOfFile(fileRef.isEmpty() ? path : fileRef);
    if (!kind.isEmpty())
        record.insert(kFileInfoKind, kind);
    // Stored as the catalog gave it, without the local-time conversion used for the parts above,
    // and left out when unknown.
    if (hasCreation)
        record.insert(kFileInfoCreationDate, catalog.createDate);
    return record;
}

} // namespace qz
