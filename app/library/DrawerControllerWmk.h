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
//   DrawerControllerWmk drawer(window, window->drawerDock());
//   drawer.setMainWindowHooks({...});
//   drawer.awakeFromNib();

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "app/library/DropboxFileClient.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "engine/pipeline/DrawWatermark.h"

namespace qz {
class PreviewDrawing;
}

class QAction;
class QDockWidget;
class QMainWindow;
class QLineEdit;
class QMenu;
class QSplitter;
class QTextBrowser;
class QWidget;

namespace qz {
class QuazelFiltering;
}

namespace qz::editors {
class WMK4Editor;
class WMK4EditorBorder;
class WMK4EditorGraphic;
class WMK4EditorMetadata;
class WMK4EditorQRCode;
class WMK4EditorText;
class WMK4EditorVector;
class WMK4EditorXLine;
} // namespace qz::editors

namespace qz::shell {

class DrawerThumbView;
class QzlkArrayController;
class WatermarkDropTable;

class DrawerControllerWmk final : public QObject, public DropboxFileClientDelegate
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
        // Close the main window's preview panel, and show it for the current watermark.
        std::function<void()> closePreview;
        std::function<void(QObject *sender)> previewWatermark;
    };

    // The choices the library's export and import ask of the user; unset: the file dialogs.
    struct FileChoosers {
        // The folder the export writes into; none when cancelled.
        std::function<std::optional<QString>()> exportFolder;
        // The watermark files to import; empty when cancelled.
        std::function<QStringList()> importFiles;
    };
    void setFileChoosers(FileChoosers choosers) { m_choosers = std::move(choosers); }
    // Where the modifier keys are read when an action runs; the keyboard's state by default.
    void setModifierReader(std::function<Qt::KeyboardModifiers()> reader) { m_modifierReader = std::move(reader); }

    // What the thumbnail renderer is asked to draw.
    struct ThumbnailRequest {
        QString path;
        // The picture at the path, decoded on a worker (null when it could not be decoded).
        DrawWatermark::PreviewSource source;
        QVariantMap watermark;
        std::optional<QVariantMap> iptc;
        QString outputFormat;
        bool resize = false;
        double resizeWidth = 0;
        double resizeHeight = 0;
    };
    // Draws the watermark on the request's decoded picture with the renderer and filter given and
    // answers the image at the output's size (null when it could not be drawn). Called on a worker,
    // with the worker's own renderer, once the picture has been decoded there; the latest request
    // wins. The request is handed over, so that its picture becomes the drawing's bitmap without
    // a copy where it can. Installed by the single-image preview; until then the drawer logs and
    // shows no thumbnail.
    using ThumbnailRenderer = std::function<QImage(DrawWatermark &renderer, QuazelFiltering &filter,
                                                   ThumbnailRequest request)>;
    static void setThumbnailRenderer(ThumbnailRenderer renderer);

    // Opens the watermark with the identifier in its editor; until the editors exist, logged.
    using EditWatermarkHandler = std::function<void(const QString &identifier)>;
    static void setEditWatermarkHandler(EditWatermarkHandler handler);

    // Replaces the IPTC/XMP panel's list with these item dictionaries; until the panel can, logged.
    using LoadIPTCListHandler = std::function<void(const QVariantList &dictionaries)>;
    static void setLoadIPTCListHandler(LoadIPTCListHandler handler);

    // The window's dock becomes the drawer; the list controller is made here and registered.
    DrawerControllerWmk(QMainWindow *parentWindow, QDockWidget *drawerDock, QObject *parent = nullptr);
    // Stores the drawer's content width.
    ~DrawerControllerWmk() override;

    void setMainWindowHooks(MainWindowHooks hooks) { m_hooks = std::move(hooks); }

    // ---- Start-up and geometry (DrawerControllerWmk.cpp) ---------------------------------------------
    void awakeFromNib();
    void readyToRun();
    bool hasLoaded() const { return m_hasLoaded; }
    // True while the thumbnail's picture is being decoded.
    bool isLoadingThumbnail() const;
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

    // ---- Library actions (DrawerControllerWmkActions.cpp, ...Sharing.cpp) ----------------------------
    // The action of every button and menu item of the library; the sender's tag says which.
    void myWatermarkActions(QObject *sender);
    // The action of a tag; the sender goes on to the actions that take one (Preview).
    void myWatermarkActionsWithTag(qint64 tag, QObject *sender = nullptr);
    // A push button's or menu action's own tag; for anything else its selected item's (a combo
    // box's current item: its data, else the "tag" property).
    static qint64 actionTag(QObject *sender);
    // Enables and titles the items of a menu about to open, by the menu's title: its object name
    // where it has one ("OtherViews", "Dropbox", "Via E-mail", ...), else its shown title.
    void menuNeedsUpdate(QMenu *menu);
    // Hands the files to the system sharing service of the name; this system has none, so it
    // reports that the service is not configured.
    void shareUsingAirDrop(const QList<QUrl> &files, const QString &serviceName);
    // Asks the Dropbox client to list the watermark folder (only while linked).
    void getWatermarkList();
    // The private temporary folders of shared and uploaded watermark files.
    static QString airDropFolder();
    static QString dropboxFolder();
    // The Dropbox folder of the watermarks.
    static QString dropboxWatermarkFolder() { return QStringLiteral("/Apps/Quazel/Watermarks"); }
    // The temporary file of a watermark in the folder: its "Name" (a "/" as a space) with "qzk4".
    static QString temporaryWatermarkPath(const QString &folder, const QVariantMap &watermark);
    // The IPTC/XMP panel's item list as dictionaries (empty without a panel).
    static QVariantList panelIPTCDictionaries();

    // The drawer's own editor windows, made by the new-watermark actions.
    editors::WMK4EditorText *wmkEditor() const { return m_wmkEditor.get(); }
    editors::WMK4EditorXLine *wmkEditorXLine() const { return m_wmkEditorXLine.get(); }
    editors::WMK4EditorGraphic *wmkEditorGraphic() const { return m_wmkEditorGraphic.get(); }
    editors::WMK4EditorVector *wmkEditorVector() const { return m_wmkEditorVector.get(); }
    editors::WMK4EditorMetadata *wmkEditorMetadata() const { return m_wmkEditorMetadata.get(); }
    editors::WMK4EditorQRCode *wmkEditorQRCode() const { return m_wmkEditorQRCode.get(); }
    editors::WMK4EditorBorder *wmkEditorBorder() const { return m_wmkEditorBorder.get(); }

    // ---- DropboxFileClientDelegate ---------------------------------------------------------------------
    void uploadedFile(const QString &destinationPath, const QString &sourcePath) override;
    void uploadFileFailed(const DropboxError &error) override;
    void deletedPath(const QString &path) override;
    void deletePathFailed(const DropboxError &error) override;
    void searchFailed(const DropboxError &error) override;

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
    // Opens the watermark in its editor (the application's editor windows).
    static void openWatermarkInEditor(const QString &identifier);
    // The selected watermarks when the action starts, highest arranged index first.
    QVariantList selectionWalk() const;
    void commonEnding();
    void deleteSelected();
    void exportSelected();
    void importWatermarks();
    void shareSelected(qint64 tag);
    void dropboxCopies(qint64 tag);
    void embedIPTC();
    void newWatermarkOfTag(qint64 tag);
    Qt::KeyboardModifiers modifiers() const;
    QWidget *sheetWindow() const;

    void buildContent();
    // The buttons and menus under the table, each sending myWatermarkActions with its tag.
    QWidget *buildActionBar();
    void buildHeaderMenu();
    void askAboutEmbeddedIPTC(const QVariantMap &watermark);
    void updateSummary(const QVariantMap &watermark);
    void updateThumbnail(const QVariantMap &watermark);
    QString currentImagePath() const;

    QPointer<QMainWindow> m_parentWindow;
    QPointer<QDockWidget> m_drawerDock;
    // The decode of the picture the thumbnail is drawn on; it outlives every other member.
    std::unique_ptr<PreviewDrawing> m_thumbnailLoad;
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
    FileChoosers m_choosers;
    std::function<Qt::KeyboardModifiers()> m_modifierReader;
    std::unique_ptr<editors::WMK4EditorText> m_wmkEditor;
    std::unique_ptr<editors::WMK4EditorXLine> m_wmkEditorXLine;
    std::unique_ptr<editors::WMK4EditorGraphic> m_wmkEditorGraphic;
    std::unique_ptr<editors::WMK4EditorVector> m_wmkEditorVector;
    std::unique_ptr<editors::WMK4EditorMetadata> m_wmkEditorMetadata;
    std::unique_ptr<editors::WMK4EditorQRCode> m_wmkEditorQRCode;
    std::unique_ptr<editors::WMK4EditorBorder> m_wmkEditorBorder;
    std::unique_ptr<DropboxFileClient> m_dropboxClient;
    bool m_dropboxClientMade = false;
    int m_contentWidth = 585;
    bool m_hasLoaded = false;
    bool m_completePosting = false;
    bool m_commandHandling = false;
    bool m_sizingDrawer = false;
};

} // namespace qz::shell
