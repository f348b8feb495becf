#pragma once

// The border editor's art browser: its data source and delegate. It lists one folder of the
// border art tree at a time, from the root "Quazel Borders" in the support folder, which the
// border installer fills from the application's border archive. A folder with a "border1.xml"
// shows exactly the entries of that property list (XML or binary; its root an array):
//   - a dictionary is a vector border set ("fileName", "outputScheme"); the pieces
//     "<folder>/<fileName>_<letter>.bsvg" lie beside it, the letter "c" marking the corner;
//   - a text names a file or sub-folder of the same folder.
// A folder without one shows its own file listing. Below the root the parent entry
// ".Parent Folder." comes last.
//
// Pictures: a set of either scheme shows its corner piece turned into the four corners of a frame
// of 4W x 4H (W x H the corner's natural size); a PNG its own picture, a ".bsvg" file its art in the
// edited item's colours and a folder the folder icon, each at 128 x 128; the parent entry a
// 16 x 16 back arrow. Choosing an entry (selection, or a double click on a ".bsvg" or ".png" entry)
// hands it to the border panel; a double click on a folder opens it. Main thread only.

#include "app/editors/ArtFolderBrowser.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace qz::editors {

class ovkBorderWatermarkViewCtrl;

class WMK4Border : public ArtFolderBrowser
{
    Q_OBJECT

public:
    // The side of the pictures of file and folder entries.
    static constexpr int kPictureSide = 128;
    static inline const QString kBorderListFile = QStringLiteral("border1.xml");

    explicit WMK4Border(QObject *parent = nullptr);
    ~WMK4Border() override;

    // The support folder's "Quazel Borders/", tilde expanded.
    static QString clipartPath();
    // The vector art of the file in the item's colours; null (logged) when it does not load.
    static QImage OVKVImageToNSImage(const QString &path, const QVariantMap &item);
    // The item's "embedded-vector-art" in its colours; null when it has none or it does not parse.
    static QImage OVKVImageToNSImageFromWmkObj(const QVariantMap &item);
    // The path of a set's piece: "<folder>/<name>_<letter>.bsvg".
    static QString borderFilePath(const QString &folder, const QString &name, char fileType);
    // The picture of a set: its corner piece at half size in the four corners of a 4W x 4H frame;
    // null (logged) when the corner does not load.
    static QImage borderSetThumbnail(const QString &folder, const QVariantMap &set);

    // The panel that receives the choices (a border panel; another panel is none).
    ovkBorderWatermarkViewCtrl *wmkTextViewOptions() const { return m_wmkTextViewOptions; }
    void setWmkTextViewOptions(ovkBasesWatermarkViewCtrl *panel) override;
    // Lists the root and reloads the view.
    void loadArtList() override;

    // The entries of the folder shown: set dictionaries and names, with the parent entry.
    const QVariantList &clipArtList() const { return entries(); }
    // Shows the root (installing the border art first when the root is missing); answers the list.
    QVariantList loadClipArtList();
    void loadFileListAtPath(const QString &folder);
    // The entries of a "border1.xml": its array without elements that are neither dictionaries nor
    // texts (each skipped with a log line). None when it cannot be read or holds no array; the
    // reason, or none, is kept in error().
    std::optional<QVariantList> loadBorderList(const QString &path);
    const QString &error() const { return m_error; }

    QString rootPath() const override { return clipartPath(); }

    // ---- ImageBrowserDataSource ---------------------------------------------------------------
    void imageBrowserSelectionDidChange(ImageBrowserView *browser) override;
    void imageBrowserCellWasDoubleClickedAtIndex(ImageBrowserView *browser, qsizetype index) override;

protected:
    std::optional<OVKBSVGItem> makeItem(qsizetype index) override;
    void listFolderAt(const QString &folder) override { loadFileListAtPath(folder); }

private:
    // Hands the entry to the panel: a set, or a file with its picture; the parent entry is not.
    void applyEntry(qsizetype index);
    QVariantMap panelItem() const;

    QPointer<ovkBorderWatermarkViewCtrl> m_wmkTextViewOptions;
    QString m_error;
};

} // namespace qz::editors
