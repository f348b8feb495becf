#pragma once

// What the clip-art browser (WMK4clipart) and the border-art browser (WMK4Border) share: one
// folder of an art tree listed at a time (basePath), its entries (clipArtList: names, and for the
// border browser also border-set dictionaries), the parent entry ".Parent Folder." below the tree's
// root, walking into sub-folders and back, the index of the last selection, and the answers to
// right clicks (an entry is shown in the file manager, the background reloads the browser).
//
// Entry paths are the shown folder joined with the entry's name by a separator, in sub-folders as
// at the root. A double click opens only an entry that is a folder; any other entry that is not
// art does nothing.
//
// As the editors' ArtBrowserSource it makes its own view (an ImageBrowserView named
// "browserImage", which the editor puts into its window) and reloads it whenever it lists the root
// for the editor. Main thread only.

#include "app/editors/ArtBrowserSource.h"
#include "app/editors/ImageBrowserDataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

#include "app/editors/ImageBrowserView.h"

namespace qz::editors {

// The entry that stands for the folder above the one shown.
inline const QString kParentFolderEntry = QStringLiteral(".Parent Folder.");

class ArtFolderBrowser : public QObject, public ImageBrowserDataSource, public ArtBrowserSource
{
    Q_OBJECT

public:
    explicit ArtFolderBrowser(QObject *parent = nullptr);
    ~ArtFolderBrowser() override;

    // The folder shown (an absolute path) and its entries.
    const QString &basePath() const { return m_basePath; }
    const QVariantList &entries() const { return m_entries; }
    // The index of the last selection.
    qint64 indSelected() const { return m_indSelected; }

    // The root of the tree this browser shows (tilde expanded, ending in "/").
    virtual QString rootPath() const = 0;
    // The name without its extension (the part from its last dot on, when that dot is not first).
    static QString nameWithoutExtension(const QString &name);
    // The entry's path: the folder shown joined with the name.
    QString entryPath(const QString &name) const;
    // Whether the folder is the tree's root (however its path is spelt).
    bool isRoot(const QString &folder) const;

    // ---- ArtBrowserSource -------------------------------------------------------------------------
    // The view over this source, made on the first call.
    QListView *browserImage() override;
    // The view as an ImageBrowserView; null until browserImage() made it.
    ImageBrowserView *browserView() const { return m_browserView; }

    // ---- ImageBrowserDataSource ---------------------------------------------------------------
    qsizetype numberOfItemsInImageBrowser(ImageBrowserView *browser) override;
    // An index at or beyond the end reloads the browser and answers no item; else makeItem().
    std::optional<OVKBSVGItem> imageBrowserItemAtIndex(ImageBrowserView *browser, qsizetype index) override;
    // A name entry is shown in the file manager; other entries are ignored.
    void imageBrowserCellWasRightClickedAtIndex(ImageBrowserView *browser, qsizetype index, const QPoint &at) override;
    // Logs and reloads the browser.
    void imageBrowserBackgroundWasRightClicked(ImageBrowserView *browser, const QPoint &at) override;

    // How an entry is shown in the file manager (FileManagerReveal unless set); tests record it.
    using Revealer = std::function<void(const QString &path)>;
    void setRevealer(Revealer revealer) { m_revealer = std::move(revealer); }

protected:
    // The browser item of an existing entry.
    virtual std::optional<OVKBSVGItem> makeItem(qsizetype index) = 0;

    // Makes the folder the one shown, with these entries.
    void setListing(const QString &folder, const QVariantList &entries);
    // The names in the folder, in the order the file system gives them (hidden ones included);
    // false after the log line "contentsOfDirectoryAtPath error <reason>" when it cannot be listed.
    static bool listFolder(const QString &folder, QVariantList &names);
    // The parent entry appended below the root; then a first name beginning with ".DS_" dropped.
    void finishListing(const QString &folder, QVariantList &entries, bool withParent) const;
    // The listing of the folder above the one shown; false (nothing happens) at the root.
    bool openParentFolder();
    // Lists the named entry when it is a folder; false (nothing happens) otherwise.
    bool openEntryFolder(const QString &name);
    // Lists a folder (the browser's own rules).
    virtual void listFolderAt(const QString &folder) = 0;

    // The selection's last steps: the browser scrolled to the index, which is recorded.
    void recordSelection(ImageBrowserView *browser, qsizetype index);
    // The first selected index of the browser, or none.
    static std::optional<qsizetype> firstSelected(ImageBrowserView *browser);
    static void reload(ImageBrowserView *browser);

    QString m_basePath;
    QVariantList m_entries;
    qint64 m_indSelected = 0;

private:
    Revealer m_revealer;
    QPointer<ImageBrowserView> m_browserView;
};

} // namespace qz::editors
