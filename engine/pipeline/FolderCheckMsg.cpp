/*
 * Decides from the shared settings whether a run may write its output and thumbnails, answering
 * with a message for the user or an empty text when nothing stands in the way. Both entry checks
 * rely on the output folder check, which protects originals by refusing an input folder as the
 * target unless renaming, a preference or the output structure permits it. Settings are read
 * afresh on each call, so an answer holds only until they change. The remaining actions clear a
 * folder setting or open a folder in the file manager.
 */
#include "engine/pipeline/FolderCheckMsg.h"

#include "engine/pipeline/PipelineLog.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/UserInteraction.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qz {

namespace {

QuazelGBSettings &sharedSettings()
{
    return *QuazelGBSettings::sharedInstance();
}

bool isAbsent(const QString &text)
{
    return text.isEmpty();
}

// The forms a folder path is compared in: as written, without a trailing slash, and resolved
// through links when it exists.
QStringList comparableForms(const QString &path)
{
    QStringList forms;
    const QString clean = QDir::cleanPath(path);
    forms << clean;
    // Empty when the path does not exist, which leaves the cleaned form alone. Otherwise a link
    // /a/pics to /b/pics yields both paths, so it matches a folder given either way.
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != clean)
        forms << canonical;
    return forms;
}

// True when any form of the output path equals any form of an input. Only whole paths are
// compared, so a folder inside an input folder does not count. The caller passes a local path; the
// inputs are converted here.
bool isInputFolder(const QString &outputPath)
{
    const QStringList outputForms = comparableForms(outputPath);
    const QStringList inputs = sharedSettings().inputFolderList();
    for (const QString &input : inputs) {
        if (input.isEmpty())
            continue;
        for (const QString &form : comparableForms(folderCheckMsg::localPathOf(input))) {
            if (outputForms.contains(form))
                return true;
        }
    }
    return false;
}

void reveal(const QString &path)
{
    // The file manager opens the folder (a file's own folder).
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        QZ_LOG(lcPipeline) << "cannot open " << folder << " in the file manager";
}

void revealCreating(const QString &folder)
{
    // An empty path is refused before mkpath; a folder that already exists counts as success, so
    // this also serves for plain opening.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        QZ_LOG(lcPipeline).nospace() << "createDirectoryAtPath " << (folder.isEmpty() ? QStringLiteral("(null)") : folder)
                                     << ", error :?";
        qz::ui::beep();
        return;
    }
    reveal(folder);
}

} // namespace

QString folderCheckMsg::localPathOf(const QString &folder)
{
    static const QString localhost = QStringLiteral("file://localhost/");
    if (folder.startsWith(localhost, Qt::CaseInsensitive))
        return QUrl::fromPercentEncoding(folder.mid(localhost.size() - 1).toUtf8());
    if (folder.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(folder);
        if (url.isValid() && url.isLocalFile())
            return url.toLocalFile();
    }
    // Plain paths, and file URLs that do not parse as local ones, come back unchanged.
    return folder;
}

// True when the user's settings accept writing beside the originals: either files get new names or
// overwriting is allowed by preference.
bool folderCheckMsg::sameOutputOKRenameCheck()
{
    QuazelGBSettings &s = sharedSettings();
    if (s.renameFilesNumerically()) {
        // This one pattern rebuilds the original file name, so numeric renaming with it gives no
        // protection and the preference decides.
        const QStringList pattern = s.renamePattern();
        if (pattern != QStringList{QStringLiteral("File Name"), QStringLiteral("."), QStringLiteral("File Ext.")})
            return true;
    }
    const QVariant allow = qz::PreferenceStore::application().value(QStringLiteral("allowOverWriter"));
    if (allow.isValid() && allow.toLongLong() != 0) {
        QZ_LOG(lcPipeline) << "allowing overwrite";
        return true;
    }
    return false;
}

bool folderCheckMsg::sameOutputOKStructure()
{
    const quint64 structure = sharedSettings().outputStructure();
    // Structures 0 and 10 are the two that do not permit an input folder as the output; 0 is the
    // flat one, as the thumbnail check's message shows.
    return structure != 0 && structure != 10;
}

bool folderCheckMsg::isValidOutputFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(localPathOf(folder));
    // Existence alone is not enough: a plain file or a folder without write permission fails too.
    return info.exists() && info.isDir() && info.isWritable();
}

QString folderCheckMsg::okOutputFolder()
{
    QuazelGBSettings &s = sharedSettings();
    const QString output = s.outputFolder();
    // Tested before validity, which also fails on an empty path, so that an unset folder gets its
    // own message.
    if (isAbsent(output))
        return tr("Output folder is not set.");
    if (!isValidOutputFolder(output))
        return tr("Output folder not valid, either folder need reselected or is not writeable.");
    // Accepted renaming or overwriting ends the check here, before any comparison with the input
    // folders.
    if (sameOutputOKRenameCheck())
        return QString();
    if (isInputFolder(localPathOf(output)) && !sameOutputOKStructure())
        return tr("Output cannot be the same as input folder (for the safety of your originals).");
    return QString();
}

QString folderCheckMsg::okToOutput()
{
    QuazelGBSettings &s = sharedSettings();
    // The output folder matters only if something is written there; thumbnails with their own
    // folder do not require it.
    if (s.watermarkImages() || s.resizingPictures() || (s.thumbnails() && !s.thumbnailsSeparateFolder())) {
        const QString message = okOutputFolder();
        if (!message.isEmpty())
            return message;
    }
    // Renaming alone counts as output, so the message appears only when all four settings are off.
    if (!s.watermarkImages() && !s.thumbnails() && !s.resizingPictures() && !s.renameFilesNumerically())
        return tr("No ouput will be generated, select: Watermark, resize and/or thumbnails.");
    return QString();
}

QString folderCheckMsg::okToGenerateThumbnails()
{
    QuazelGBSettings &s = sharedSettings();
    if (!s.thumbnails())
        return tr("Thumbnail generation not selected");
    // Without a separate folder the thumbnails go to the output folder, so its rules and messages
    // apply unchanged.
    if (!s.thumbnailsSeparateFolder())
        return okOutputFolder();
    const QString thumbs = s.thumbnailsFolder();
    if (isAbsent(thumbs))
        return tr("Thumbnail has separate folder selected, but folder not set.");
    if (!isValidOutputFolder(thumbs))
        return tr("Thumbnail folder does not exist or is not writeable.");
    // Only the flat structure is compared, by all forms of both paths: with output /out,
    // thumbnails set to /out/ are refused because cleaning drops the slash. An unset output folder
    // is no obstacle here.
    if (s.outputStructure() == 0) {
        const QString output = s.outputFolder();
        if (!output.isEmpty()) {
            const QStringList outputForms = comparableForms(localPathOf(output));
            for (const QString &form : comparableForms(localPathOf(thumbs))) {
                if (outputForms.contains(form))
                    return tr("Thumbnails folder set to same as flat output folder.");
            }
        }
    }
    return QString();
}

void folderCheckMsg::clearOutputFolder(QObject *)
{
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << "clearOutputFolder selected";
    sharedSettings().setOutputFolder(QString());
}

void folderCheckMsg::clearThumbFolder(QObject *)
{
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << "clearThumbFolder selected";
    sharedSettings().setThumbnailsFolder(QString());
}

void folderCheckMsg::showBackupFiles(QObject *)
{
    revealCreating(wmkResourcePaths::pathToBackUpFiles());
}

void folderCheckMsg::showLibraryFiles(QObject *)
{
    revealCreating(wmkResourcePaths::proVersionFolderExpanded());
}

void folderCheckMsg::showPreferencesFiles(QObject *)
{
    // Unlike the two folders above, nothing is created here; the path goes straight to the file
    // manager step, which opens the containing folder when it is not itself a directory.
    reveal(qz::PreferenceStore::pathForDomain(qz::PreferenceStore::applicationDomain()));
}

} // namespace qz
