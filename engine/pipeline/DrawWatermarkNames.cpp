/*
 * Turns the details of an input file, its metadata and the naming settings into an output file
 * name, a thumbnail name and an output folder. Both kinds of settings are first copied into a
 * plain OutputNamingSettings, so the naming code serves either. For folders,
 * outputFolderComponents chooses the parts for the selected structure, outputFolderPath joins them
 * to the base, and newCreateOutputFolderURL checks that the result lies inside the base, creates
 * it and returns the URL for the file. The face folder names can also be recognised again, by
 * rebuilding them with the function that made them.
 */
#include "DrawWatermarkNames.h"

#include "DrawWatermarkSettings.h"
#include "FileInfo.h"
#include "OutputPathComponent.h"

#include "engine/metadata/DrawWatermarkMetaDataTags.h"
#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/OutputFolder.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/ui/Notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QLocale>


namespace qz {

namespace DrawWatermarkMetaData {

namespace {

QString text(const QVariantMap &map, const QString &key)
{
    // A missing key gives an empty string, which callers treat as an unknown value.
    return map.value(key).toString();
}

QString tr(const char *source)
{
    // The free functions here have no tr of their own, so the translation context is fixed by this
    // name; changing it would lose the existing translations.
    return QCoreApplication::translate("DrawWatermarkMetaData", source);
}

// The last path component without its extension ("a.tar.gz" gives "a.tar", ".profile" stays).
QString baseName(const QString &path)
{
    QString name = path;
    // Trailing slashes go first, or the last section would be empty: "/a/b/" gives "b".
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Takes a bare file name, unlike baseName: "photo.jpg" gives "photo", while ".jpg" stays whole
// because its only dot is at position 0.
QString withoutExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString twoDigitMonth(const QString &month)
{
    // "3" becomes "03"; "12" and an empty month pass unchanged.
    return month.size() == 1 ? QStringLiteral("0") + month : month;
}

// The locale's short name of the month 1 to 12; empty for an empty or unknown month.
QString shortMonthName(const QString &month)
{
    bool ok = false;
    const int number = month.toInt(&ok);
    if (!ok || number < 1 || number > 12)
        return QString();
    // The default locale decides the language, so the same file can get another name on a
    // differently set up machine; month 3 is "Mar" in English.
    return QLocale().monthName(number, QLocale::ShortFormat);
}

QString dpiText(const QVariantMap &metaData)
{
    const QVariant dpi = metaData.value(qz::kCGImagePropertyDPIWidth);
    if (!dpi.isValid() || dpi.isNull())
        return QString();
    bool ok = false;
    const double value = dpi.toDouble(&ok);
    // Numbers are written with up to six significant digits, so 72.0 gives "72" and 299.9994 gives
    // "299.999". A value that is not a number is used as its text.
    return ok ? QString::number(value) : dpi.toString();
}

QVariantMap record(const QVariantMap &metaData, const QString &key)
{
    // A missing record gives an empty map, so looking up a tag in it yields an empty string and
    // needs no check of its own.
    return metaData.value(key).toMap();
}

struct FaceSummary {
    qsizetype count = 0;
    bool eyesClosed = false;
    bool smile = false;
};

// Folds all faces into one answer: a single closed eye or a single smile among them sets the flag
// for the whole picture.
FaceSummary faceSummary(const QVariantMap &fileInfo)
{
    FaceSummary summary;
    const QVariantList faces = fileInfo.value(qz::kFileInfoCIFaceFeature).toList();
    summary.count = faces.size();
    for (const QVariant &face : faces) {
        const QVariantMap f = face.toMap();
        summary.eyesClosed = summary.eyesClosed || f.value(kFaceLeftEyeClosed).toBool()
                          || f.value(kFaceRightEyeClosed).toBool();
        summary.smile = summary.smile || f.value(kFaceHasSmile).toBool();
    }
    return summary;
}

// Closed eyes win over a smile: three faces with one smile and one closed eye give "Face 3, Eye(s)
// Closed" when count and expression are both wanted, and "Face 3" for the count alone.
// isFaceFolderName compares against these texts, so a changed wording means that folders made
// earlier are no longer recognised.
QString faceFolder(quint64 structure, const FaceSummary &faces)
{
    if (faces.count == 0)
        return QStringLiteral("No Face");
    const QString count = QString::number(faces.count);
    switch (structure) {
    case OutputFacesEyesSmile:
        return faces.eyesClosed ? QStringLiteral("Face(s), Eye(s) Closed")
                                : (faces.smile ? QStringLiteral("Faces w Smile") : QStringLiteral("Faces"));
    case OutputFaceCountEyesSmile:
        if (faces.eyesClosed)
            return QStringLiteral("Face %1, Eye(s) Closed").arg(count);
        return faces.smile ? QStringLiteral("Face %1 w Smile").arg(count) : QStringLiteral("Face %1").arg(count);
    case OutputFaceCount:
        return QStringLiteral("Face %1").arg(count);
    default:
        return QStringLiteral("Face");
    }
}

// The input's folders below the point where its path leaves the base folder's path, compared by
// whole components; the component where they part is left out, and so is the file name.
QStringList mirroredFolders(const QString &inputPath, const QString &basePath)
{
    const QStringList input = QDir::cleanPath(inputPath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList base = QDir::cleanPath(basePath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    qsizetype common = 0;
    // For /a/b/c/d/x.jpg with the base /a/b, two components are common; c is where the paths part,
    // so only d is returned. Whole components are compared, so /a/bc does not count as lying under
    // /a/b.
    while (common < input.size() && common < base.size() && input.at(common) == base.at(common))
        ++common;
    QStringList folders;
    for (qsizetype i = common + 1; i + 1 < input.size(); ++i)
        folders.append(OutputPathComponent::component(input.at(i), QStringLiteral("_")));
    return folders;
}

const char *structureLogName(quint64 structure)
{
    switch (structure) {
    case OutputLandscapePortrait:
        return "Landscape / Portrait:";
    case OutputModificationDate:
        return "Modification Date:";
    case OutputCreationYearMonth:
        return "Creation YYYY-MM:";
    case OutputCameraModel:
        return "Model:";
    case OutputCameraMake:
        return "Make:";
    case OutputLens:
        return "Len:";
    case OutputTodaysDate:
    case OutputTodaysDateTime:
        return "Today's date:";
    case OutputWatermarkName:
        // The %@ is replaced by the watermark's name in newCreateOutputFolderURL.
        return "Watermark name: %@";
    case OutputFace:
    case OutputFaceCount:
    case OutputFaceCountEyesSmile:
    case OutputFacesEyesSmile:
        return "Face:";
    default:
        return "newCreateOutputFolderURL: flat structure:";
    }
}

} // namespace

OutputNamingSettings OutputNamingSettings::fromSettings(const QuazelGBSettings &settings)
{
    OutputNamingSettings s;
    s.renameFilesNumerically = settings.renameFilesNumerically();
    s.renameCounterStart = settings.renameCounterStart();
    s.outputStructure = settings.outputStructure();
    s.thumbnailsExtension = settings.thumbnailsExtension();
    // These settings hold a format value that has to be turned into a file extension; the
    // DrawWatermarkSettings overload gets the extension directly.
    s.thumbnailsFormatExt = settings.fileFormatTypeExt(settings.thumbnailsFormat());
    return s;
}

OutputNamingSettings OutputNamingSettings::fromSettings(const DrawWatermarkSettings &settings)
{
    OutputNamingSettings s;
    s.renameFilesNumerically = settings.renameFilesNumerically();
    s.renameCounterStart = settings.renameCounterStart();
    s.outputStructure = settings.outputStructure();
    s.thumbnailsExtension = settings.thumbnailsExtension();
    s.thumbnailsFormatExt = settings.thumbnailsFormatTypeExt();
    return s;
}

// Without numeric renaming the result is the input's base name with the new extension. Otherwise
// the tokens of the pattern are replaced one after another and joined. The extension is then added
// only where the pattern has "File Ext.", and without a dot of its own.
QString buildFileName(const OutputNamingSettings &settings, const QString &prefix, const QString &suffix,
                      const QString &ext, const QVariantMap &forFile, const QStringList &pattern, quint64 counter,
                      quint64 total, const QVariantMap &inputMetaData)
{
    const QString path = text(forFile, qz::kFileInfoPath);
    // An input without a path is named "NA", so there is still something to build a name from.
    const QString base = path.isEmpty() ? QStringLiteral("NA") : baseName(path);
    const QString plainName = QStringLiteral("%1.%2").arg(base, ext);
    QString name;
    if (!settings.renameFilesNumerically) {
        name = plainName;
    } else {
        QString counterText;
        if (pattern.contains(QStringLiteral("Counter"))) {
            // The counter runs from 1: with a start of 5 and 100 files, the first file gets 5 and
            // the last 104. That last number goes to formatCounter along with the current one.
            const qint64 start = settings.renameCounterStart;
            const quint64 largest = quint64(start) + total - 1;
            counterText = formatCounter(start + qint64(counter) - 1, largest);
        }
        const bool haveMetaData = !inputMetaData.isEmpty();
        // Spaces around the model text are dropped so that they do not end up in the middle of the
        // file name.
        const QString model = haveMetaData && pattern.contains(QStringLiteral("Model"))
            ? text(record(inputMetaData, qz::kCGImagePropertyTIFFDictionary), qz::kCGImagePropertyTIFFModel).trimmed()
            : QString();
        const QString dpi = haveMetaData && pattern.contains(QStringLiteral("DPI")) ? dpiText(inputMetaData) : QString();
        const QString month = text(forFile, qz::kFileInfoMonth);
        // A token that is not recognised is copied as it stands, which is how separators get in:
        // "File Name", "-", "Month##" for IMG_1.jpg in month 3 gives "IMG_1-03". A misspelt token
        // therefore shows up literally in the name.
        for (const QString &token : pattern) {
            if (token == QLatin1String("Prefix"))
                name += prefix;
            else if (token == QLatin1String("Suffix"))
                name += suffix;
            else if (token == QLatin1String("File Ext."))
                name += ext;
            else if (token == QLatin1String("Counter"))
                name += counterText;
            else if (token == QLatin1String("File Name"))
                name += base;
            else if (token == QLatin1String("DPI"))
                name += dpi;
            else if (token == QLatin1String("Model"))
                name += model;
            else if (token == QLatin1String("Year") || token == QLatin1String("Month") || token == QLatin1String("Day")
                     || token == QLatin1String("Hour") || token == QLatin1String("Min"))
                name += text(forFile, token);
            else if (token == QLatin1String("Month##") || token == QLatin1String("Month ##"))
                name += twoDigitMonth(month);
            else if (token == QLatin1String("Month Abr"))
                name += shortMonthName(month);
            else if (token == QLatin1String("Mod. Date"))
                name += text(forFile, qz::kFileInfoModifiedDate);
            else if (token == QLatin1String("Mod. Time"))
                name += text(forFile, qz::kFileInfoModifiedTime);
            else
                name += token;
        }
        // A leading dot would make the file hidden on Unix systems, so ".a" becomes "|.a".
        if (name.startsWith(QLatin1Char('.')))
            name = QStringLiteral("|") + name;
        // Prefixes, dates and model names may hold these characters, and a slash would split the
        // name into folders: "2024:05/01" becomes "2024 05 01".
        name.replace(QLatin1Char(':'), QLatin1Char(' '));
        name.replace(QLatin1Char('/'), QLatin1Char(' '));
    }
    // A name that is empty, "." or ".." would name the folder itself.
    name = OutputPathComponent::fileName(name, plainName);
    QZ_LOG_IF(qz::DebugOutput, lcPipeline)
        << QStringLiteral("%1:%2\n\toutputFileName: %3\n").arg(QLatin1String(__func__)).arg(__LINE__).arg(name);
    return name;
}

QString buildFileName(const QuazelGBSettings &settings, const QString &prefix, const QString &suffix,
                      const QString &ext, const QVariantMap &forFile, const QStringList &pattern, quint64 counter,
                      quint64 total, const QVariantMap &inputMetaData)
{
    return buildFileName(OutputNamingSettings::fromSettings(settings), prefix, suffix, ext, forFile, pattern, counter,
                         total, inputMetaData);
}

QString makeThumbnailFileName(const OutputNamingSettings &settings, const QString &fileName)
{
    // "photo.jpg" with the thumbnail extension "_tn" and the format "png" gives "photo_tn.png".
    const QString name = QStringLiteral("%1%2.%3")
                             .arg(withoutExtension(fileName), settings.thumbnailsExtension, settings.thumbnailsFormatExt);
    return OutputPathComponent::fileName(name, QStringLiteral("thumbnail.") + settings.thumbnailsFormatExt);
}

// Gives the folder names below the base, outermost first; an empty list means the base folder
// itself. The time comes in as an argument, so a caller can hold it fixed for a whole run.
QStringList outputFolderComponents(quint64 outputStructure, const QString &wtk, const QVariantMap &fileInfo,
                                   const QString &basePath, quint64 width, quint64 height,
                                   const QVariantMap &inputMetaData, const QDateTime &now)
{
    const QVariantMap tiff = record(inputMetaData, qz::kCGImagePropertyTIFFDictionary);
    // For names taken from metadata or typed by the user: the value is cleaned before it is made a
    // folder name, with the second text as its replacement. The replacement texts end up on disk,
    // so a changed one starts a new folder beside the old.
    const auto named = [](const QString &value, const QString &unknown) {
        return QStringList{OutputPathComponent::component(OutputPathComponent::cleaned(value), unknown)};
    };
    switch (outputStructure) {
    case OutputLandscapePortrait: {
        // Portrait as the picture is seen: a turned image shows its stored height as width.
        const int orientation = inputMetaData.isEmpty() ? 1 : DrawWatermarkMetaData::orientation(inputMetaData);
        // Orientations 5 to 8 swap the sides: a stored 4000 x 3000 with orientation 6 is seen
        // upright and goes to Portrait. Equal sides give Landscape.
        const bool turned = orientation > 4;
        const bool portrait = turned ? width > height : width < height;
        return {portrait ? QStringLiteral("Portrait") : QStringLiteral("Landscape")};
    }
    case OutputModificationDate:
        return OutputPathComponent::folderComponents(text(fileInfo, qz::kFileInfoModifiedDate));
    case OutputCreationYearMonth:
        // Year 2024 and month 3 give "2024-03"; the padding keeps the folders in date order when
        // sorted by name.
        return OutputPathComponent::folderComponents(
            QStringLiteral("%1-%2").arg(text(fileInfo, qz::kFileInfoYear),
                                        twoDigitMonth(text(fileInfo, qz::kFileInfoMonth))));
    case OutputCameraModel:
        return named(text(tiff, qz::kCGImagePropertyTIFFModel), QStringLiteral("Uknown Model"));
    case OutputCameraMake:
        return named(text(tiff, qz::kCGImagePropertyTIFFMake), QStringLiteral("Uknown Make"));
    case OutputLens:
        return named(text(record(inputMetaData, qz::kCGImagePropertyExifAuxDictionary),
                          qz::kCGImagePropertyExifAuxLensModel),
                     QStringLiteral("Uknown Lens"));
    case OutputTodaysDate:
        return {now.toString(QStringLiteral("yyyy-MM-dd"))};
    case OutputTodaysDateTime:
        // Exact to the minute, so files of one run can land in different folders unless the caller
        // passes the same time for each.
        return {now.toString(QStringLiteral("yyyy-MM-dd HH mm"))};
    case OutputWatermarkName:
        return named(wtk, QStringLiteral("Unnamed Watermark"));
    case OutputMirrorInput:
        // The list is empty for a file lying directly in the base folder or just one folder below
        // it, and the output then goes to the base itself.
        return mirroredFolders(text(fileInfo, qz::kFileInfoPath), basePath);
    case OutputFace:
    case OutputFaceCount:
    case OutputFaceCountEyesSmile:
    case OutputFacesEyesSmile:
        return {faceFolder(outputStructure, faceSummary(fileInfo))};
    default:
        return {};
    }
}

// Has to name the same structures as the face cases of outputFolderComponents, because
// isFaceFolderName refuses every other structure.
bool outputFolderNamedFromFaces(quint64 outputStructure)
{
    switch (outputStructure) {
    case OutputFace:
    case OutputFaceCount:
    case OutputFaceCountEyesSmile:
    case OutputFacesEyesSmile:
        return true;
    default:
        return false;
    }
}

// Camera and lens names come from the picture's metadata; the default branch adds the structures
// named from its faces.
bool outputFolderNamedFromPicture(quint64 outputStructure)
{
    switch (outputStructure) {
    case OutputCameraModel:
    case OutputCameraMake:
    case OutputLens:
        return true;
    default:
        return outputFolderNamedFromFaces(outputStructure);
    }
}

// Does not parse the name but rebuilds the possible ones and compares. "Face 3 w Smile" yields the
// count 3, and the names for 0 and 3 faces with each mix of closed eyes and smile are tried until
// one is equal. "Face 03" fails, since the rebuilt name is "Face 3".
bool isFaceFolderName(quint64 outputStructure, const QString &name)
{
    if (!outputFolderNamedFromFaces(outputStructure))
        return false;
    // The count a name carries, if any: one face stands for every count in the names without it.
    static const QRegularExpression number(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = number.match(name);
    bool ok = false;
    const qsizetype count = match.hasMatch() ? match.captured().toLongLong(&ok) : 1;
    // A number too large for the conversion, or a count of 0, belongs to no name that faceFolder
    // makes.
    if (match.hasMatch() && (!ok || count < 1))
        return false;
    // Zero is tried as well because "No Face" carries no digits and would not come up with a count
    // of 1.
    for (const qsizetype faces : {qsizetype(0), count}) {
        for (const bool eyesClosed : {false, true}) {
            for (const bool smile : {false, true}) {
                if (faceFolder(outputStructure, FaceSummary{faces, eyesClosed, smile}) == name)
                    return true;
            }
        }
    }
    return false;
}

// Only works out the path and creates nothing; newCreateOutputFolderURL does that.
QString outputFolderPath(quint64 outputStructure, const QString &wtk, const QVariantMap &fileInfo,
                         const QString &basePath, quint64 width, quint64 height, const QVariantMap &inputMetaData,
                         const QDateTime &now)
{
    const QString base = QDir::cleanPath(basePath);
    const QStringList folders =
        outputFolderComponents(outputStructure, wtk, fileInfo, base, width, height, inputMetaData, now);
    // Cleaned again after joining, so that the check for lying inside the base sees a path with
    // "." and ".." already resolved.
    return folders.isEmpty() ? base : QDir::cleanPath(base + QLatin1Char('/') + folders.join(QLatin1Char('/')));
}

// Creates the folder but not the file. On failure it returns an empty URL and, if error is given,
// stores the reason there; on success error is left untouched, so callers should test the URL.
QUrl newCreateOutputFolderURL(const OutputNamingSettings &settings, const QString &fileName, const QString &wtk,
                              const QVariantMap &fileInfo, const QUrl &baseURL, quint64 width, quint64 height,
                              const QVariantMap &inputMetaData, QString *error, const QDateTime &now,
                              ui::UnattendedAlerts *unattended)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QUrl();
    };
    if (baseURL.isEmpty() || !baseURL.isLocalFile())
        return fail(QStringLiteral("no output folder"));
    const QString basePath = QDir::cleanPath(baseURL.toLocalFile());
    // An invalid time stands for the present moment.
    const QDateTime today = now.isValid() ? now : QDateTime::currentDateTime();
    const quint64 structure = settings.outputStructure;
    const QString folderPath =
        outputFolderPath(structure, wtk, fileInfo, basePath, width, height, inputMetaData, today);
    const QString name = OutputPathComponent::fileName(fileName, QStringLiteral("NA"));
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline)
        << QString::fromLatin1(structureLogName(structure)).replace(QStringLiteral("%@"), wtk);
    // Checked before anything is created, so a path leading out of the base leaves no folders
    // behind.
    if (!OutputPathComponent::liesInside(folderPath, basePath)) {
        QZ_LOG(lcPipeline) << QStringLiteral("error: outputFileURLRef = nil (%1 is outside %2)").arg(folderPath, basePath);
        return fail(QStringLiteral("the folder %1 lies outside the output folder").arg(folderPath));
    }
    // Made from the base folder down, one folder at a time, without following a link: a link where
    // a folder should be (another user's, in a shared folder) is refused with the reason.
    OutputFolder made;
    QString reason;
    if (!made.open(basePath, folderPath, OutputFolder::Mode::Create, &reason)) {
        QZ_LOG(lcPipeline) << QStringLiteral("createDirectoryAtPath %1, error :%2").arg(folderPath, reason);
        // The user is told here and the caller gets the same reason through error, so the caller
        // need not show a second notice.
        displayBadOutputFolder(folderPath, reason, unattended);
        return fail(reason);
    }
    const QString fullPath = folderPath + QLatin1Char('/') + name;
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline)
        << QStringLiteral("%1:%2 full folderPath %3 \n").arg(QLatin1String(__func__)).arg(__LINE__).arg(folderPath);
    return QUrl::fromLocalFile(fullPath);
}

// Shows a notice with a single button, hence the fixed result. An empty reason appears as "?".
int displayBadOutputFolder(const QString &location, const QString &theError, ui::UnattendedAlerts *unattended)
{
    // Both texts go into one arg call, which replaces them in a single pass; with chained calls a
    // folder name containing "%2" would be taken for the place of the error.
    qz::ui::showNotice(qz::ui::AlertStyle::Warning, tr("Unabled to Create output folder!"),
                       tr("Folder: \"%1\".\n\nError %2?").arg(location, theError.isEmpty() ? QStringLiteral("?") : theError),
                       tr("Abort"), false, unattended);
    return 0;   // the one button
}

} // namespace DrawWatermarkMetaData

} // namespace qz
