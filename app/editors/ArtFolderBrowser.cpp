/*
 * Holds one listed folder of an art tree and answers an image browser view from it: the item
 * count, the item at an index and the response to right clicks. The shown folder and its entries
 * are the shared state, and entry paths are built from them on demand. Moving up or down works out
 * a target folder and passes it to the subclass's listFolderAt. For that listing, listFolder
 * collects the names and finishListing, which tests the first of them, comes after it. The view
 * points back to this object, so the destructor detaches it.
 */
#include "app/editors/ArtFolderBrowser.h"

#include "app/editors/EditorsLog.h"
#include "app/editors/ImageBrowserView.h"
#include "app/metadata/FileManagerReveal.h"

#include <QDir>
#include <QFileInfo>

namespace qz::editors {

namespace {

QString cleanFolder(const QString &folder)
{
    // Makes different spellings comparable: "/art/x/../" and "/art" both become "/art". Symbolic
    // links are not resolved.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

ArtFolderBrowser::ArtFolderBrowser(QObject *parent)
    : QObject(parent)
{
}

ArtFolderBrowser::~ArtFolderBrowser()
{
    // The view may outlive its source (the editor's window goes last): it asks nothing more. A
    // view no window took goes with its source.
    if (m_browserView) {
        // The guarded pointer turns null by itself when a window has already deleted the view, so
        // a view reached here still exists.
        m_browserView->setDataSource(nullptr);
        if (!m_browserView->parent())
            delete m_browserView.data();
    }
}

QListView *ArtFolderBrowser::browserImage()
{
    // Also true after the earlier view was deleted elsewhere, in which case a fresh one is made
    // and connected.
    if (!m_browserView) {
        m_browserView = new ImageBrowserView;
        m_browserView->setObjectName(QStringLiteral("browserImage"));
        m_browserView->setMinimumHeight(150);
        m_browserView->setDataSource(this);
    }
    return m_browserView;
}

QString ArtFolderBrowser::entryPath(const QString &name) const
{
    return QDir(m_basePath).filePath(name);
}

QString ArtFolderBrowser::nameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "rose.v2.svg" gives "rose.v2", while ".hidden" has its only dot at 0 and stays whole.
    return dot > 0 ? name.left(dot) : name;
}

bool ArtFolderBrowser::isRoot(const QString &folder) const
{
    return cleanFolder(folder) == cleanFolder(rootPath());
}

// ---- Listing ----------------------------------------------------------------------------------------------

void ArtFolderBrowser::setListing(const QString &folder, const QVariantList &entries)
{
    // Folder and entries change together because entryPath joins an entry's name to the folder;
    // the view is not told here.
    m_basePath = folder;
    m_entries = entries;
}

bool ArtFolderBrowser::listFolder(const QString &folder, QVariantList &names)
{
    // The checks come first because entryList returns an empty list for a folder it cannot read,
    // which would look like an empty folder.
    const QFileInfo info(folder);
    QString reason;
    if (!info.exists())
        reason = QStringLiteral("The folder \"%1\" doesn't exist.").arg(folder);
    else if (!info.isDir())
        reason = QStringLiteral("\"%1\" is not a folder.").arg(folder);
    else if (!info.isReadable() || !info.isExecutable())
        reason = QStringLiteral("You don't have permission to view the contents of \"%1\".").arg(folder);
    if (!reason.isEmpty()) {
        QZ_LOG(lcEditors) << QStringLiteral("contentsOfDirectoryAtPath error %1").arg(reason);
        return false;
    }
    const QStringList found = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Names are added after whatever the caller's list already holds, which is not cleared.
    for (const QString &name : found)
        names.append(name);
    return true;
}

void ArtFolderBrowser::finishListing(const QString &folder, QVariantList &entries, bool withParent) const
{
    // The parent entry goes last, so it is first only when there are no other entries; even then
    // the test below keeps it, as it does not begin with ".DS_".
    if (withParent && !isRoot(folder))
        entries.append(kParentFolderEntry);
    // Only the first name is tested: the file manager's own file sorts there.
    if (!entries.isEmpty() && entries.first().typeId() == QMetaType::QString
        && entries.first().toString().startsWith(QLatin1String(".DS_")))
        entries.removeFirst();
}

bool ArtFolderBrowser::openParentFolder()
{
    if (isRoot(m_basePath))
        return false;
    // Cleaning first matters: path() of "/art/birds/" would give "/art/birds" again, whereas
    // "/art/birds" gives "/art".
    const QString above = QFileInfo(cleanFolder(m_basePath)).path();
    listFolderAt(above);
    return true;
}

bool ArtFolderBrowser::openEntryFolder(const QString &name)
{
    const QString folder = entryPath(name);
    if (!QFileInfo(folder).isDir())
        return false;
    listFolderAt(folder);
    return true;
}

// ---- The browser's questions -----------------------------------------------------------------------------

qsizetype ArtFolderBrowser::numberOfItemsInImageBrowser(ImageBrowserView *)
{
    return m_entries.size();
}

std::optional<OVKBSVGItem> ArtFolderBrowser::imageBrowserItemAtIndex(ImageBrowserView *browser, qsizetype index)
{
    // The view can hold an index from an earlier, longer listing; reloading makes it ask for the
    // count again.
    if (index < 0 || index >= m_entries.size()) {
        reload(browser);
        return std::nullopt;
    }
    return makeItem(index);
}

void ArtFolderBrowser::imageBrowserCellWasRightClickedAtIndex(ImageBrowserView *, qsizetype index, const QPoint &)
{
    // Entries that are not strings, such as dictionaries, have no file name to build a path from.
    if (index < 0 || index >= m_entries.size() || m_entries.at(index).typeId() != QMetaType::QString)
        return;
    const QString path = entryPath(m_entries.at(index).toString());
    // A set revealer replaces the file manager call entirely, so the failure line is logged only
    // for the default route.
    if (m_revealer)
        m_revealer(path);
    else if (!app::revealInFileManager(path))
        QZ_LOG(lcEditors) << QStringLiteral("Could not show %1 in the file manager").arg(path);
}

void ArtFolderBrowser::imageBrowserBackgroundWasRightClicked(ImageBrowserView *browser, const QPoint &at)
{
    QZ_LOG(lcEditors) << QStringLiteral("aBrowser  backgroundWasRightClickedWithEvent %1 - %2")
                             .arg(browser ? QString::fromLatin1(browser->metaObject()->className()) : QStringLiteral("(none)"),
                                  QStringLiteral("right click at %1, %2").arg(at.x()).arg(at.y()));
    reload(browser);
}

// ---- Helpers -----------------------------------------------------------------------------------------------

void ArtFolderBrowser::recordSelection(ImageBrowserView *browser, qsizetype index)
{
    if (browser)
        browser->scrollIndexToVisible(index);
    // Recorded even when there is no browser to scroll, and without a range check, so the index
    // may no longer fit after another folder is listed.
    m_indSelected = index;
}

std::optional<qsizetype> ArtFolderBrowser::firstSelected(ImageBrowserView *browser)
{
    const QList<qsizetype> selected = browser ? browser->selectionIndexes() : QList<qsizetype>();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first();
}

void ArtFolderBrowser::reload(ImageBrowserView *browser)
{
    if (browser)
        browser->reloadData();
}

} // namespace qz::editors
