#pragma once

// The watermark library beside the main window: a dock on the right ("the drawer") with the search
// field, the table of the watermark list, the names of the selection, and for the current watermark
// its HTML summary and a thumbnail of the current input image with that watermark drawn on it.
//
// Start-up (awakeFromNib) has the settings load the preferences and the watermark list, builds the
// drawer, observes the selection of every table, restores the remembered selection, and defers
// readyToRun to the event loop; from then on every selection change makes the selected watermarks
// the current watermark ("CurrentWatermark") and refreshes the summary and thumbnail, while the
// drawer is shown. Double-clicking a row opens the watermark in its editor (a read-only one is
// duplicated first).
//
// What the drawer needs of the main window controller and of parts built elsewhere (the preview
// panel, the IPTC/XMP panel, the editor registry, the single-image renderer) reaches it through
// the hooks below; a hook that is not set does the headless thing and logs where that matters.
// Main thread only.
//
//   DrawerControllerWmk drawer(window);
//   drawer.setMainWindowHooks({...});
//   drawer.awakeFromNib();

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class DrawWatermark;
class MainWindow;
class QAction;
class QDockWidget;
class QLineEdit;
class QSplitter;
class QTextBrowser;
class QWidget;

namespace qz {
class QuazelFiltering;
}

namespace qz::shell {

class DrawerThumbView;
class QzlkArrayController;
class WatermarkDropTable;

class DrawerControllerWmk final : public QObject
{
    Q_OBJECT

public:
    // The main window controller's services.
    struct MainWindowHooks {
        // The current input image; unset: the sample image among the resources.
        std::function<QString()> currentImagePath;
        // The image the preview panel shows now, or a null image.
        std::function<QImage()> getExistingPreviewImage;
        // Re-render the preview panel for the new current watermark.
        std::function<void()> wmkChangedUpdatePreview;
        // Select the main window's tab with the tag (toolbar and page).
        std::function<void(qint64)> selectTabTag;
    };

    // What the thumbnail renderer is asked to draw.
    struct ThumbnailRequest {
        QString path;
        QVariantMap watermark;
        std::optional<QVariantMap> iptc;
        QString outputFormat;
        bool resize = false;
        double resizeWidth = 0;
        double resizeHeight = 0;
    };
    // Draws the watermark on the image at the path with the drawer's own renderer and filter and
    // answers the image (null when it could not be drawn). Installed by the single-image preview;
    // until then the drawer logs and shows no thumbnail.
    using ThumbnailRenderer = std::function<QImage(DrawWatermark &renderer, QuazelFiltering &filter,
                                                   const ThumbnailRequest &request)>;
    static void setThumbnailRenderer(ThumbnailRenderer renderer);

    // Opens the watermark with the identifier in its editor; until the editors exist, logged.
    using EditWatermarkHandler = std::function<void(const QString &identifier)>;
    static void setEditWatermarkHandler(EditWatermarkHandler handler);

    // Replaces the IPTC/XMP panel's list with these item dictionaries; until the panel can, logged.
    using LoadIPTCListHandler = std::function<void(const QVariantList &dictionaries)>;
    static void setLoadIPTCListHandler(LoadIPTCListHandler handler);

    // The window's dock becomes the drawer; the list controller is made here and registered.
    explicit DrawerControllerWmk(MainWindow *parentWindow, QObject *parent = nullptr);
    // Stores the drawer's content width.
    ~DrawerControllerWmk() override;

    void setMainWindowHooks(MainWindowHooks hooks) { m_hooks = std::move(hooks); }

    // ---- Start-up and geometry (DrawerControllerWmk.cpp) ---------------------------------------------
    void awakeFromNib();
    void readyToRun();
    bool hasLoaded() const { return m_hasLoaded; }
    void setupUpperRightDrawer();
    void setRightDrawerOffsets();
    void openUpperRightDrawer();
    // Closed: opens and refreshes the selection display; open: closes.
    void toggleUpperRightDrawer();
    bool isDrawerOpen() const;
    // A resize of the drawer's content by the user: the width is stored.
    void drawerWillResizeContents(double width);
    // The content width the drawer keeps (stored at exit).
    int contentWidth() const { return m_contentWidth; }
    // The stored "WatermarkDrawerWidth", 585 below 200.
    static int storedDrawerWidth();

    // ---- Search, columns, date style ----------------------------------------------------------------
    void controlTextDidChange();
    void updateSearchFilter();
    // Date style by tag: 201 short, 202 medium, any other full.
    void setDateFormats(int tag);
    // Hides or shows a column by tag: 101 Enabled, 102 Modified, 103 ReadOnly, 104 Sharing,
    // 105 IPTC/XMP, 106 DropBox, 108 Type.
    void hideShowColumns(int tag);
    // The table column of a tag, -1 for none.
    static int columnOfTag(int tag);

    // ---- Selection (DrawerControllerWmkSelection.cpp) ------------------------------------------------
    bool selectionShouldChangeInTableView() const { return true; }
    void tableViewSelectionDidChange();
    // The confirmation text of an IPTC item list: one "title: value" line per item with a value.
    static QString iptcString(const QVariantList &items);
    // The thumbnail view grew or shrank.
    void splitViewDidResizeSubviews();

    // ---- Name and editing (DrawerControllerWmkEdit.cpp) ----------------------------------------------
    // The "Name" of the one selected watermark; a null text unless exactly one is selected.
    QString watermarkName() const;
    void setWatermarkName(const QString &name);
    void doDoubleClickAction();
    // Opens the selected watermarks in their editors, last row first; read-only ones are duplicated.
    void doEdit();
    // Brings an editor window to the front and makes it active.
    void finishEditorSetup(QWidget *editorWindow);

    // ---- Widgets ------------------------------------------------------------------------------------
    QzlkArrayController *myWatermarksArrayCtrl() const { return m_arrayCtrl; }
    QDockWidget *upperRightDrawer() const;
    QWidget *rightDrawerView() const { return m_rightDrawerView; }
    WatermarkDropTable *myWatermarkTblView() const { return m_table; }
    QLineEdit *searchField() const { return m_searchField; }
    QLineEdit *selectedWtm() const { return m_selectedWtm; }
    QTextBrowser *wmkPreviewDetails() const { return m_previewDetails; }
    DrawerThumbView *wmkPreviewView() const { return m_previewView; }
    QAction *columnAction(int tag) const;
    QAction *dateFormatAction(int tag) const;

signals:
    void watermarkNameChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildContent();
    void buildHeaderMenu();
    void askAboutEmbeddedIPTC(const QVariantMap &watermark);
    void updateSummary(const QVariantMap &watermark);
    void updateThumbnail(const QVariantMap &watermark);
    QString currentImagePath() const;

    QPointer<MainWindow> m_parentWindow;
    QzlkArrayController *m_arrayCtrl = nullptr;
    QWidget *m_rightDrawerView = nullptr;
    QLineEdit *m_searchField = nullptr;
    WatermarkDropTable *m_table = nullptr;
    QLineEdit *m_selectedWtm = nullptr;
    QSplitter *m_splitter = nullptr;
    QTextBrowser *m_previewDetails = nullptr;
    DrawerThumbView *m_previewView = nullptr;
    QList<QAction *> m_columnActions;
    QList<QAction *> m_dateActions;
    MainWindowHooks m_hooks;
    int m_contentWidth = 585;
    bool m_hasLoaded = false;
    bool m_completePosting = false;
    bool m_commandHandling = false;
    bool m_sizingDrawer = false;
};

} // namespace qz::shell
