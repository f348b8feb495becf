/*
 * Lets the user choose the input images and the watch, output and thumbnail folders, and shows
 * such places in the file manager. A choice arrives from a dialog, a click on a path control or a
 * drop on one. Clicked paths are checked first, and a rejected one leads on to the dialog in
 * doFolderSelect. Folder choices end in the shared settings, with folderChanged telling listeners,
 * while input choices are handed to the openFiles hook. Output and thumbnail folders picked in the
 * dialog are also remembered as bookmarks in the preference store.
 */
#include "app/shell/FolderChoice.h"

#include "app/metadata/FileManagerReveal.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/OutputFolderWell.h"
#include "app/shell/PathBreadcrumb.h"
#include "app/shell/ShellLog.h"
#include "app/shell/WellLabelView.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/UserInteraction.h"

#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace qz::shell {

namespace {

QuazelGBSettings &settings()
{
    return *QuazelGBSettings::sharedInstance();
}

const QString kSameAsInput = QStringLiteral(
    "Output folder cannot be the same as input folder. This is for your safety to prevent altering original files.");

// The choosers' dialog. Its name field completes inline: a list of completions would be a popup,
// and the click on the dialog's button that closes that popup would do nothing else.
class Chooser : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        QFileDialog::showEvent(event);
        // The field is found by the object name that Qt's own file dialog gives it. Where no such
        // child or completer exists, the dialog is left unchanged.
        if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); name && name->completer())
            name->completer()->setCompletionMode(QCompleter::InlineCompletion);
    }
};

// The input chooser: files and folders, several at once. A plain file dialog steps into a chosen
// folder instead of answering it, so this one answers whatever exists.
class InputChooser : public Chooser
{
public:
    using Chooser::Chooser;
    // Filled by accept() alone, so it is still empty after a cancel.
    QStringList chosen;

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        // One missing path blocks the whole choice: with two names entered and one mistyped, the
        // dialog stays open and chosen is not touched.
        for (const QString &file : files) {
            if (!QFileInfo::exists(file))
                return;
        }
        chosen = files;
        // Calls QDialog's version on purpose: QFileDialog::accept() would open a chosen folder and
        // keep the dialog up.
        QDialog::accept();
    }
};

} // namespace

// The default panel is the real dialog. doFolderSelect relies just on the returned list, where
// empty means cancelled, so another function that keeps this rule can take its place.
FolderChoice::FolderChoice(QObject *parent)
    : QObject(parent)
    , m_openPanel(&FolderChoice::runFileDialog)
{
}

FolderChoice::~FolderChoice() = default;

QStringList FolderChoice::runFileDialog(const PanelRequest &request)
{
    if (request.canChooseFiles) {
        InputChooser dialog;
        // InputChooser's handling of folders is built on Qt's own dialog; a platform dialog would
        // apply its own rules to a chosen folder.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // ReadOnly takes away creating, renaming and deleting in the dialog. doFolderSelect asks
        // for it with the input and not with the other folders.
        dialog.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
        dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setWindowTitle(tr("Choose Input Images or Folders"));
        if (!request.startPath.isEmpty())
            dialog.setDirectory(request.startPath);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // Returns the list checked in accept(), which may hold folders as well as files.
        return dialog.chosen;
    }
    Chooser dialog;
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    dialog.setWindowTitle(tr("Choose a Folder"));
    if (!request.startPath.isEmpty())
        dialog.setDirectory(request.startPath);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Keeps the answer to one path at most; mid() on an empty list gives an empty list, where
    // first() would need an element.
    return dialog.selectedFiles().mid(0, 1);
}

QString FolderChoice::folderSetting(int tag)
{
    switch (tag) {
    case TagWatchFolder: return settings().watchFolder();
    case TagOutputFolder: return settings().outputFolder();
    case TagThumbnailFolder: return settings().thumbnailsFolder();
    // The input has no single stored folder, so TagInput gets a null string like any unknown tag;
    // callers treat that as not set.
    default: return QString();
    }
}

void FolderChoice::setFolderSetting(int tag, const QString &path)
{
    switch (tag) {
    case TagWatchFolder: settings().setWatchFolder(path); break;
    case TagOutputFolder: settings().setOutputFolder(path); break;
    case TagThumbnailFolder: settings().setThumbnailsFolder(path); break;
    // Leaves before the signal, so folderChanged is not sent for a tag that stores nothing.
    default: return;
    }
    // Sent after the setting is stored, so a listener reads the new value. It is also sent when
    // the path is the same as before.
    emit folderChanged(tag);
}

void FolderChoice::refreshOutputWell()
{
    if (m_outputWell)
        m_outputWell->makeImageLabel();
}

// Brings different spellings of one place to the same string. For an existing path, links and ".."
// are resolved, so a link and its target compare equal. A missing path has no canonical form and
// is just tidied: "/data/in/../out/" becomes "/data/out".
QString FolderChoice::comparablePath(const QString &path)
{
    const QString local = folderCheckMsg::localPathOf(path);
    if (local.isEmpty())
        return QString();
    const QFileInfo info(local);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool FolderChoice::inputContains(const QString &path)
{
    const QString wanted = comparablePath(path);
    if (wanted.isEmpty())
        return false;
    const QStringList inputs = settings().inputFolderList();
    for (const QString &input : inputs) {
        // Compares for equality, not for lying inside: with "/data/in" as input, "/data/in"
        // matches and "/data/in/small" does not.
        if (!input.isEmpty() && comparablePath(input) == wanted)
            return true;
    }
    return false;
}

// ---- The chooser ---------------------------------------------------------------------------------------

void FolderChoice::doFolderSelect(const QString &startPath, int tag)
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("doFolderSelect:  %1 path: %2").arg(tag).arg(startPath);
    PanelRequest request;
    request.startPath = startPath;
    request.tag = tag;
    // Input has to exist already, so creating folders is allowed just for the other tags. Files
    // and multiple selection are the reverse: input alone gets them.
    request.canCreateDirectories = tag != TagInput;
    request.allowsMultipleSelection = tag == TagInput;
    request.canChooseFiles = tag == TagInput;
    request.canChooseDirectories = true;
    // Without a panel function the list is empty, which ends below like a cancel, with the
    // settings untouched.
    const QStringList chosen = m_openPanel ? m_openPanel(request) : QStringList();
    if (chosen.isEmpty())
        return;

    if (tag == TagInput && chosen.size() > 1) {
        // Several inputs are treated like a drop. The old list is emptied before openFiles gets
        // the new paths; the other order would clear what was just opened.
        settings().setInputDropped(true);
        if (m_hooks.emptyInputList)
            m_hooks.emptyInputList();
        if (m_hooks.openFiles)
            m_hooks.openFiles(chosen);
        return;
    }

    const QString path = chosen.first();
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("%1. %2 - %3").arg(tag).arg(path, QStringLiteral("QString"));
    switch (tag) {
    case TagInput:
        // Just one path is left at this point, a file or a folder, and it replaces the stored
        // input list before openFiles runs.
        settings().setInputFolderList(chosen);
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("DoFolderSelect: calling openfile. %1,\nfiles: %2")
                                                .arg(QStringLiteral("MainViewController"), chosen.join(QStringLiteral(", ")));
        if (m_hooks.openFiles)
            m_hooks.openFiles(chosen);
        break;
    case TagWatchFolder:
        // No bookmark is saved here: saveBookMark files every tag but TagThumbnailFolder under the
        // output bookmark, so a call for the watch folder would overwrite that one.
        setFolderSetting(TagWatchFolder, path);
        break;
    case TagOutputFolder:
        // Either folderCheckMsg check allows the output to equal an input folder. The paths are
        // compared when both say no.
        if (folderCheckMsg::sameOutputOKRenameCheck() || folderCheckMsg::sameOutputOKStructure() || !inputContains(path)) {
            setFolderSetting(TagOutputFolder, path);
            saveBookMark(path, TagOutputFolder);
            refreshOutputWell();
        } else {
            QZ_LOG(lcShell) << kSameAsInput;
            ui::beep();
            // The stored folder is unchanged after a refusal, and the well is rebuilt all the
            // same.
            refreshOutputWell();
        }
        break;
    case TagThumbnailFolder:
        setFolderSetting(TagThumbnailFolder, path);
        saveBookMark(path, TagThumbnailFolder);
        break;
    default:
        break;
    }
}

void FolderChoice::doubleClickSetFolder(int tag)
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("doubleClickSetFolder:  %1 sender: path control").arg(tag);
    // The dialog starts at the stored folder; for the input or an unknown tag the start path is
    // empty and the dialog picks its own.
    const QString start = (tag == TagWatchFolder || tag == TagOutputFolder || tag == TagThumbnailFolder) ? folderSetting(tag)
                                                                                                         : QString();
    doFolderSelect(start, tag);
}

// ---- Path controls --------------------------------------------------------------------------------------

void FolderChoice::setFolder(int tag, PathBreadcrumb *control)
{
    if (tag != TagWatchFolder && tag != TagOutputFolder && tag != TagThumbnailFolder) {
        doFolderSelect(QString(), tag);
        return;
    }
    QString chosen = folderSetting(tag);
    // With nothing stored, or no control to read a path from, there is nothing to check, so the
    // dialog opens at once.
    if (chosen.isEmpty() || !control) {
        doFolderSelect(chosen, tag);
        return;
    }
    // The clicked part of the path wins over the whole: with "/home/a/pics" shown and "/home/a"
    // clicked, "/home/a" is checked and stored.
    chosen = control->clickedPath().isEmpty() ? control->path() : control->clickedPath();

    QString error;
    const QFileInfo info(chosen);
    if (info.exists() && !info.isDir()) {
        // The control goes back to its own folder.
        control->setPath(folderCheckMsg::localPathOf(folderSetting(tag)));
        error = tr("Please specifiy a folder instead of a file.");
    } else if (!info.isWritable()) {
        // A path that does not exist is not writable either, so it gets the same message. The
        // watch folder gets no error from this branch.
        if (tag == TagThumbnailFolder)
            error = tr("Error: thumbnails output folder '%1' not writable.");
        else if (tag == TagOutputFolder)
            error = tr("Error: output folder '%1' not writable.");
    }
    // Replaces an error found above, so this message wins. The folderCheckMsg exceptions are not
    // asked here; the dialog opened below applies them.
    if (tag == TagOutputFolder && inputContains(chosen)) {
        error = tr("Output folder cannot be the same as input folder. This is for your safety to prevent altering "
                   "original files.");
        refreshOutputWell();
    }

    if (!error.isEmpty()) {
        ui::beep();
        // Some messages carry a %1 and some do not; arg() on a text without a marker would make Qt
        // print a warning.
        QZ_LOG(lcShell) << (error.contains(QLatin1String("%1")) ? error.arg(chosen) : error);
        if (m_hooks.updateProcessStatusMessage)
            m_hooks.updateProcessStatusMessage();
        // The rejected path is not stored. It becomes the starting place of the dialog, which then
        // makes its own choice.
        doFolderSelect(chosen, tag);
        return;
    }
    setFolderSetting(tag, chosen);
    if (tag == TagOutputFolder)
        refreshOutputWell();
}

void FolderChoice::setDropBoxFolder(int tag, PathBreadcrumb *control)
{
    const QString dropbox = paths::expandTilde(QStringLiteral("~/Dropbox/"));
    // Written straight to the settings, so no folderChanged is sent at this point. Without a
    // Dropbox folder in the home directory the output setting stays, and the call is a plain
    // setFolder.
    if (QFileInfo(dropbox).isDir())
        settings().setOutputFolder(dropbox);
    setFolder(tag, control);
}

bool FolderChoice::pathControlAcceptDrop(PathBreadcrumb *control, const QMimeData *data)
{
    const QStringList names = droppedFileNames(data);
    const int tag = control ? control->tag() : -1;
    QZ_LOG_IF(DebugGeneral, lcShell)
        << QStringLiteral("pathControl acceptDrop tag %1 fileNames %2").arg(tag).arg(names.join(QStringLiteral(", ")));
    // The first dropped name decides: a folder followed by files is accepted, a file followed by a
    // folder is refused.
    if (names.isEmpty() || !QFileInfo(names.first()).isDir())
        return false;
    const QString folder = names.first();
    switch (tag) {
    case TagThumbnailFolder:
        setFolderSetting(TagThumbnailFolder, folder);
        break;
    case TagOutputFolder:
        setFolderSetting(TagOutputFolder, folder);
        refreshOutputWell();
        break;
    case TagWatchFolder:
        setFolderSetting(TagWatchFolder, folder);
        break;
    default:
        break;
    }
    return true;
}

// ---- Bookmarks ------------------------------------------------------------------------------------------

void FolderChoice::saveBookMark(const QString &path, int tag)
{
    // No sandbox: the bookmark of a folder is its absolute path.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute.isEmpty()) {
        QZ_LOG(lcShell) << QStringLiteral("sandbox Output %1, error %2").arg(path, tr("No folder to remember."));
        return;
    }
    const QByteArray bookmark = absolute.toUtf8();
    PreferenceStore &defaults = PreferenceStore::application();
    QByteArray outputBookmark = defaults.value(kOutputBookmarkKey).toByteArray();
    QByteArray thumbBookmark = defaults.value(kThumbBookmarkKey).toByteArray();
    ImageWatermarkApp *app = ImageWatermarkApp::instance();
    // The running application's copies take precedence over the stored ones. Both are loaded
    // although one changes, because both are written back below.
    if (app) {
        outputBookmark = app->appScopedOutputBookmark;
        thumbBookmark = app->appScopedThumbOutputBookmark;
    }
    (tag == TagThumbnailFolder ? thumbBookmark : outputBookmark) = bookmark;
    // The application gets the new pair before it is stored, so the next call, which starts from
    // these copies, does not bring back an old bookmark.
    if (app) {
        app->appScopedOutputBookmark = outputBookmark;
        app->appScopedThumbOutputBookmark = thumbBookmark;
    }
    // A bookmark that was never set is passed on as an invalid QVariant, not as an empty byte
    // array.
    defaults.setValue(kOutputBookmarkKey, outputBookmark.isNull() ? QVariant() : QVariant(outputBookmark));
    defaults.setValue(kThumbBookmarkKey, thumbBookmark.isNull() ? QVariant() : QVariant(thumbBookmark));
    QString error;
    if (!defaults.synchronize(&error))
        QZ_LOG(lcShell) << QStringLiteral("Cannot store the folder bookmarks: %1").arg(error);
}

// ---- Reveal and shortcuts ------------------------------------------------------------------------------------

QString FolderChoice::revealPathOf(const QString &stored)
{
    static const QString localhost = QStringLiteral("file://localhost");
    if (stored.startsWith(localhost, Qt::CaseInsensitive))
        return QUrl::fromPercentEncoding(stored.mid(localhost.size()).toUtf8());
    if (stored.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return QUrl(stored).toLocalFile();
    // Anything else is taken as a plain path, so a percent sign in a folder name is not decoded.
    return stored;
}

void FolderChoice::revealFolder(int tag)
{
    QString item;
    switch (tag) {
    // For the input the current image is shown, not the input folder; without the hook the item is
    // empty and nothing happens.
    case TagInput: item = m_hooks.currentImagePath ? m_hooks.currentImagePath() : QString(); break;
    case TagWatchFolder:
    case TagOutputFolder:
    case TagThumbnailFolder: item = folderSetting(tag); break;
    default: return;
    }
    if (item.isEmpty())
        return;
    const QString path = revealPathOf(item);
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("revealFolder: %1").arg(path);
    qz::app::revealInFileManager(path);
}

void FolderChoice::clearThumbFolder()
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("clearThumbFolder selected");
    // An empty path means not set, so the next click on the control goes straight to the dialog.
    setFolderSetting(TagThumbnailFolder, QString());
}

void FolderChoice::clearOutputFolder()
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("clearOutputFolder selected");
    setFolderSetting(TagOutputFolder, QString());
    refreshOutputWell();
}

void FolderChoice::showBackupFiles()
{
    const QString backups = wmkResourcePaths::pathToBackUpFiles();
    if (!backups.isEmpty())
        qz::app::revealInFileManager(backups);
}

void FolderChoice::showLibraryFiles()
{
    const QString folder = wmkResourcePaths::proVersionFolderExpanded();
    // The folder may not exist yet, so it is created before being shown. A failure is logged with
    // a beep, and showing it is still tried.
    if (!QDir().mkpath(folder)) {
        QZ_LOG(lcShell) << QStringLiteral("createDirectoryAtPath %1, error :%2").arg(folder, tr("cannot create the folder"));
        ui::beep();
    }
    qz::app::revealInFileManager(folder);
}

void FolderChoice::showPreferencesFiles()
{
    qz::app::revealInFileManager(PreferenceStore::pathForDomain(PreferenceStore::applicationDomain()));
}

void FolderChoice::launchConsole()
{
    const QString logs = QStandardPaths::findExecutable(QStringLiteral("gnome-logs"));
    // The folder below is the fallback both when the log viewer is not installed and when it fails
    // to start.
    if (!logs.isEmpty() && QProcess::startDetached(logs, {}))
        return;
    const QString state = paths::stateHome();
    // Created first so that there is a folder to open even if nothing has been written there yet.
    QDir().mkpath(state);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(state)))
        QZ_LOG(lcShell) << QStringLiteral("Cannot open the log folder %1").arg(state);
}

} // namespace qz::shell
