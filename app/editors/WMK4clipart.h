#pragma once

// The clip-art browser's data source and delegate: it lists the clip-art folder
// "~/Pictures/Quazel Vectors Clipart/" and its sub-folders, shows each ".bsvg" piece drawn in the
// colours of the item the vector panel edits (96 x 96 pictures, titles without extension), and
// hands a chosen piece to the panel (ovkVectorWatermarkViewCtrl::imbedBSVG).
//
// Listing: the names in the order the file system gives them; below the root the parent entry
// ".Parent Folder." last; a first name beginning with ".DS_" dropped. A folder that cannot be
// listed shows nothing, not even the parent entry. Selecting an entry embeds it when it is a
// ".bsvg" file; double-clicking one embeds it too, double-clicking a folder opens it and the parent
// entry goes up one folder. The vector editor makes one, gives it the panel and its browser view.
// Main thread only.

#include "app/editors/ArtFolderBrowser.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace qz::editors {

class ovkVectorWatermarkViewCtrl;

class WMK4clipart : public ArtFolderBrowser
{
    Q_OBJECT

public:
    // The size of the browser's pictures, which a choice in the browser records as the art's size.
    static constexpr int kPictureSide = 96;

    explicit WMK4clipart(QObject *parent = nullptr);
    ~WMK4clipart() override;

    // "~/Pictures/Quazel Vectors Clipart/" with "~" expanded through the folder map.
    static QString clipartPath();
    // The piece in the file drawn in the item's colours; null (logged) when it does not load.
    static QImage OVKVImageToNSImage(const QString &path, const QVariantMap &item);
    // The item's embedded art drawn in its colours; null when it has none or it does not parse.
    static QImage OVKVImageToNSImageFromWmkObj(const QVariantMap &item);

    // The panel that receives the chosen art (a vector panel; another panel is none); the panel
    // learns of this browser too.
    ovkVectorWatermarkViewCtrl *wmkTextViewOptions() const { return m_wmkTextViewOptions; }
    void setWmkTextViewOptions(ovkBasesWatermarkViewCtrl *panel) override;
    // Lists the root and reloads the view.
    void loadArtList() override;
    // The pictures are drawn again (once, after the current event) in the colours the panel's item
    // has now: the panel asks so for a new document, and a change of the item's colours does.
    void redrawPictures();

    // The entry names of the folder shown, with the parent entry.
    QStringList clipArtList() const;
    // Shows the root folder and answers its list.
    QStringList loadClipArtList();
    void loadFileListAtPath(const QString &folder);

    QString rootPath() const override { return clipartPath(); }

    // ---- ImageBrowserDataSource ---------------------------------------------------------------
    void imageBrowserSelectionDidChange(ImageBrowserView *browser) override;
    void imageBrowserCellWasDoubleClickedAtIndex(ImageBrowserView *browser, qsizetype index) override;

protected:
    std::optional<OVKBSVGItem> makeItem(qsizetype index) override;
    void listFolderAt(const QString &folder) override { loadFileListAtPath(folder); }

private:
    // The item's values the pictures are drawn in (none without a panel or item).
    QVariantMap panelItem() const;
    // Embeds the entry through the panel when it is a ".bsvg" file.
    void embedEntry(qsizetype index);

    QPointer<ovkVectorWatermarkViewCtrl> m_wmkTextViewOptions;
    bool m_redrawPending = false;
};

} // namespace qz::editors
