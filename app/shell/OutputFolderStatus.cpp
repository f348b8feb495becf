/*
 * Tests the folder settings condition by condition and answers the text of the first one that
 * fails. The settings are held by reference and read anew at each call, so an answer follows later
 * changes and the settings object must outlive this one. okToOutput() ends in okOutputFolder(),
 * and so does okToGenerateThumbnails() when thumbnails have no folder of their own. Stored output
 * folders pass through localPath() before the file system is asked about them.
 */
#include "app/shell/OutputFolderStatus.h"

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qz::shell {

namespace {

// Ends before the path's first slash, so cutting this prefix off leaves an absolute path.
const QString kFileLocalhost = QStringLiteral("file://localhost");

QString canonicalFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(paths::expandTilde(path));
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, hence the fallback to the
    // cleaned text. For an existing folder it resolves symbolic links: if /out links to /in, both
    // give /in and compare equal.
    return canonical.isEmpty() ? clean : canonical;
}

} // namespace

OutputFolderStatus::OutputFolderStatus(const QuazelGBSettings &settings)
    : m_settings(settings)
{
}

QString OutputFolderStatus::localPath(const QString &folder)
{
    if (!folder.startsWith(kFileLocalhost))
        return folder;
    // The host is this machine: the rest is the path, percent-encoded.
    return QUrl::fromPercentEncoding(folder.mid(kFileLocalhost.size()).toUtf8());
}

bool OutputFolderStatus::isValidOutputFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(paths::expandTilde(localPath(folder)));
    // Both tests follow symbolic links, so a link to a writable folder passes.
    return info.isDir() && info.isWritable();
}

bool OutputFolderStatus::sameOutputOKRenameCheck() const
{
    // The comparison covers the parts and their order: just this exact list counts as leaving file
    // names as they are. With another pattern, writing into the input folder is allowed.
    static const QStringList plainNames{QStringLiteral("File Name"), QStringLiteral("."), QStringLiteral("File Ext.")};
    if (m_settings.renameFilesNumerically() && m_settings.renamePattern() != plainNames)
        return true;
    // A nonzero number lifts the same-folder check even when the names stay unchanged.
    return PreferenceStore::application().value(QStringLiteral("allowOverWriter")).toLongLong() != 0;
}

bool OutputFolderStatus::sameOutputOKStructure() const
{
    const quint64 structure = m_settings.outputStructure();
    // Structures 0 and 10 keep the same-folder check in force, while 3, for example, lifts it. The
    // thumbnail message below calls structure 0 flat.
    return structure != 0 && structure != 10;
}

QString OutputFolderStatus::okOutputFolder() const
{
    const QString folder = m_settings.outputFolder();
    // Null means never set and gets its own message; an empty but non-null text falls through to
    // the "not valid" one, because isValidOutputFolder() refuses it.
    if (folder.isNull())
        return QCoreApplication::translate("folderCheckMsg", "Output folder is not set.");
    if (!isValidOutputFolder(folder))
        return QCoreApplication::translate("folderCheckMsg",
                                           "Output folder not valid, either folder need reselected or is not writeable.");
    // Either exemption is enough, and the input folders are then not looked at.
    if (sameOutputOKRenameCheck() || sameOutputOKStructure())
        return QString();
    const QString output = canonicalFolder(localPath(folder));
    for (const QString &input : m_settings.inputFolderList()) {
        // Just the same folder is refused: for input /pics, output /pics/out passes. An empty
        // input list passes too.
        if (canonicalFolder(input) == output)
            return QCoreApplication::translate("folderCheckMsg",
                                               "Output cannot be the same as input folder (for the safety of your originals).");
    }
    return QString();
}

QString OutputFolderStatus::okToOutput() const
{
    // One enabled kind of output is enough, renaming alone included. This comes first, so with
    // nothing to make, the folder's state is not reported.
    if (!m_settings.watermarkImages() && !m_settings.thumbnails() && !m_settings.resizingPictures()
        && !m_settings.renameFilesNumerically())
        return QCoreApplication::translate("folderCheckMsg",
                                           "No ouput will be generated, select: Watermark, resize and/or thumbnails.");
    return okOutputFolder();
}

QString OutputFolderStatus::okToGenerateThumbnails() const
{
    if (!m_settings.thumbnails())
        return QCoreApplication::translate("folderCheckMsg", "Thumbnail generation not selected");
    if (!m_settings.thumbnailsSeparateFolder())
        return okOutputFolder();
    const QString folder = m_settings.thumbnailsFolder();
    if (folder.isNull())
        return QCoreApplication::translate("folderCheckMsg", "Thumbnail has separate folder selected, but folder not set.");
    if (!isValidOutputFolder(folder))
        return QCoreApplication::translate("folderCheckMsg", "Thumbnail folder does not exist or is not writeable.");
    // Equal folders matter here just for structure 0; with structure 3 the same text passes.
    if (m_settings.outputStructure() == 0 && folder == m_settings.outputFolder())
        return QCoreApplication::translate("folderCheckMsg", "Thumbnails folder set to same as flat output folder.");
    return QString();
}

} // namespace qz::shell
