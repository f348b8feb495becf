#pragma once

// The light-table editor window: every item of one watermark is a layer over a background image on
// the canvas, and the window builds the edited watermark back into a document, saves it into the
// watermark list, duplicates, deletes and closes it. Its background is one of the main window's
// input images or one of the built-in backgrounds, stepped through with buttons and swipes and
// shown first in the information panel's small version, then in a larger one made off the main
// thread.
//
//   auto *window = new LTWindowController;      // deleted when it closes
//   window->editWatermarkUID(identifier);       // or setWatermarkName("Untitled Watermark")
//   window->show();
//
// The edited watermark lives only in the window's slides controller until it is saved; the
// window's modified mark (isWindowModified, "[*]" in the title) is its only unsaved state, and the
// application's quit question reads it. Main thread only.

#include "app/lighttable/LTBackgroundLoader.h"
#include "app/lighttable/LTDetailsSink.h"
#include "app/lighttable/LTMark.h"
#include "app/metadata/LightTableInfoSource.h"
#include "app/editors/EditedWatermarkWindow.h"
#include "app/editors/LightTableEditor.h"
#include "app/editors/SwipeGesture.h"
#include "app/sharing/LightTableEditorHost.h"
#include "app/shell/SupportMenuTarget.h"
#include "app/sharing/LightTableSelection.h"

#include <QList>
#include <QMainWindow>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QAction;
class QColor;
class QComboBox;
class QLabel;
class QLayout;
class QMenu;
class QNativeGestureEvent;
class QTextBrowser;
class QTextEdit;
class QToolButton;

namespace qz {
class QZLThumbView;
}

namespace qz::barcodes {
class bcISBNViewController;
class bcQRCodeViewController;
} // namespace qz::barcodes

namespace qz::lighttable {

class EditorToolbarUIController;
class LTSegmentedControl;
class LTTextFormatBar;
class LTView;
class SlidesArrayController;

class LTWindowController final : public QMainWindow,
                                 public LTDetailsSink,
                                 public LightTableInfoSource,
                                 public qz::editors::LightTableEditor,
                                 public qz::shell::LightTableEditorHost,
                                 public qz::shell::SupportMenuTarget,
                                 public qz::editors::EditedWatermarkWindow,
                                 public qz::shell::LightTableSelection
{
    Q_OBJECT
    // More than one item selected: what the side alignments need.
    Q_PROPERTY(bool hasMutipleSelection READ hasMutipleSelection NOTIFY hasMutipleSelectionChanged)

public:
    // Lays the window out and wakes it (awakeFromNib): an empty canvas over the first background.
    explicit LTWindowController(QWidget *parent = nullptr);
    ~LTWindowController() override;

    // ---- item defaults ----
    // The settings every new item starts from: a new map on every call, typed as stored.
    static QVariantMap settingsDefaults();

    QVariantMap itemSettingsDefaults() const override { return settingsDefaults(); }

    // ---- the edited watermark ----
    QWidget *editorWindow() override { return this; }
    QString activeWkUID() const override { return m_activeWkUID; }
    QString watermarkName() const override { return m_watermarkName; }
    void setWatermarkName(const QString &name) override { m_watermarkName = name; }
    // "Watermark Editor: <name>". A title set without the modified mark's "[*]" gets it.
    QString windowTitleForDocumentDisplayName(const QString &name) const override;

    LTView *lightTableView() const { return m_lightTableView; }
    SlidesArrayController *slidesArrayController() const { return m_slidesArrayController; }

    // Loads the saved watermark with the identifier into the canvas; an unknown identifier or a
    // document of the old format gives an alert and loads nothing.
    void editWatermarkUID(const QString &identifier) override;
    // The edited watermark: the header (a new "ID" on the first call of a new watermark) and the
    // items, texts archived and their plain, RTF, colour and font forms written.
    QVariantMap getCurrentEditorWatermark();
    QVariantMap getCurrentEditorWatermark() const override;
    // Stores the watermark into the list when the window is modified (replacing the entry with its
    // "ID" wherever it stands, else appending it) and refreshes the main window's preview. False
    // when the application has no watermark list.
    bool saveWatermarkNoClose();
    void saveWatermarkNoClose(QObject *sender) override;
    // Saves, then closes the window unless Alt is held.
    void saveWatermark() override;
    // Commits the in-place text editing (an edit that changes the text marks the window modified).
    void commitEditing() override { endEditing(); }
    QString editedWatermarkName() const override;
    // A new identity: a new "ID" and the name "<name> copy"; the next save adds a new entry.
    void duplicateWatermark();
    // Asks and deletes the watermark from the list, then closes; Cancel keeps the window as it is.
    void deleteWatermark();
    // The Save / Don't Save / Cancel question of a modified window; true when it may close.
    bool windowShouldClose();
    // Quitting asks the window's own question ("Watermark unsaved").
    QString quitQuestionMessage() const override;

    // ---- the background (LTWindowControllerBackground.cpp) ----
    // The main window's inputs while there are some and the template switch is on, else the
    // built-in backgrounds.
    QList<QVariantMap> currentBGList() const;
    // "<index + 1> of <count>".
    QString currentImageDescription() const;
    QString currentImagePath() const override;
    qint64 inputIndex() const override { return m_inputIndex; }
    // A negative index counts as 0.
    void setInputIndex(qint64 index);
    QUrl imageURL() const { return m_imageURL; }
    QRectF imageRect() const { return m_imageRect; }

    void reloadImageList() { m_inputIndex = 0; }
    // Shows the background at inputIndex: the panel's small version at once, then the larger one.
    void inputImageChanged();
    void nextImputImage();
    void previousImputImage();
    // From a segmented control (its selected segment): 2 next, 1 previous, 0 the first image, others
    // nothing; from any other sender (none): the first image.
    void rewindImputImage(std::optional<int> segment = std::nullopt);
    // From a segmented control: 1 next, 0 previous; anything else nothing.
    void previousOrNextInputImage(std::optional<int> segment);
    // A vertical delta toggles the information panel; a horizontal one steps through the images.
    void swipeWithEvent(double deltaX, double deltaY);
    void showInfoPanel();
    void setInfoPanelPic();
    // Shows the image as the background, or, with none, why there is none in its place (a null
    // image without a reason, of a picture still on its way, keeps the background before and only
    // completes an empty image rectangle to 800 x 600).
    void updateBGTemplateImage(const QImage &image, const QString &refusal = QString());
    // Places every item layer again on the shown image.
    void windowsChangeSize();
    // The running load of the larger background (tests).
    const LTBackgroundLoader::Load &backgroundLoad() const { return m_load; }

    // ---- the items, for the toolbar, the menus and the barcode panels ----
    // Indexes into the saved document's "WatermarkItems".
    QList<qint64> selectedItemIndexes() const override;
    void setSelectedItemsValue(const QString &key, const QVariant &value) override;
    // Marks of QUrl, QString or qz::AttributedString; adding marks the window modified.
    void addMark(const QVariantList &marks, const QVariantMap &settings) override;
    // Rebuild the quick menus from the libraries; both, the graphic menu first.
    void loadupImageMenuItems() override;
    void loadupTextMenuItems();
    void loadupV3PrefsAndLogos();
    QToolButton *quickTextMenu() const { return m_quickTextMenu; }
    QToolButton *quickGraphicMenu() const { return m_quickGraphicMenu; }
    // A menu item: its text, a text tag ("<name>", "<Label+name>" with Alt held) when its parent
    // item is tagged 4 to 10 (LTWindowTextMenus.cpp).
    void newTextWatermark(QAction *sender) override;
    // A button: its title as it is, never a tag.
    void newTextWatermark(QAbstractButton *sender);
    void newGraphicWatermark(QAction *sender) override;
    void revealFolder(QAction *sender) override;
    // Types the item's text tag at the in-place editor's cursor (the tag pop-up under the editor).
    void insertTextInWatermark(QAction *sender);
    // The quick menu back at its first item, its title.
    static void resetQuickMenu(QToolButton *popUp);

    // ---- the graphics library (LTWindowGraphicsLibrary.cpp) ----
    // Copies a chosen picture into the library and adds it as a centred item at its own size.
    void addGraphicsToLibrary();
    // Copies a chosen picture into the library and makes it the picture of every selected item.
    void replaceGraphicsToLibrary();
    // The open panel of both commands, given its title and its name filters (none: any file);
    // answers the chosen file, empty when cancelled. Unset: a QFileDialog.
    using PictureChooser = std::function<QString(QWidget *parent, const QString &title, const QStringList &nameFilters)>;
    void setPictureChooser(PictureChooser chooser) { m_pictureChooser = std::move(chooser); }
    void selectedQRCode(QWidget *toolbarView) override;
    void selectedISBNCode(QWidget *toolbarView) override;

    // ---- commands on the selected items (LTWindowCommands.cpp) ----
    void selectAll();
    void selectAllWaterMark() { selectAll(); }
    // One item after or before the selected one, wrapping at both ends.
    void selectNext();
    void selectPrevious();
    // Makes sure an item is selected before a popover opens (the toolbar passes false).
    void forceSelection(bool forced = false);
    void removeWaterMark();
    // Stacking order: 0 to the top, 1 one step up, 2 one step down, 3 to the bottom.
    void layoutOrderObject(qint64 tag);
    // Alignment: 1 left, 2 right, 3 top, 4 bottom, 5 centre column, 6 middle row.
    void layoutAligment(qint64 tag);
    bool hasMutipleSelection() const;
    // Whether the menu item may be chosen now (and its check mark).
    bool validateMenuItem(QAction *item) const;
    // validateMenuItem for every item of the menu: run when it is about to show.
    void validateMenu(QMenu *menu) const;
    // The menu item's command (what validateMenuItem decides by); empty for none.
    static QString commandOf(const QAction *item);
    static void setCommand(QAction *item, const QString &command);

    // ---- styling and gestures (LTWindowStyling.cpp) ----
    // The sender's tag as "CGBlendMode" of every selected item.
    void effectBlendMode(QAction *sender);
    // The sender's tag as "effect" of every selected item, with the menus' check marks.
    void effectChanged(QAction *sender);
    // The colour of the shared colour dialog on the selected text items, while this window was
    // the last active editor window and no popover is open.
    void changeColor(const QColor &color);
    void changeFont(QObject *sender);
    void fontMenuSelected(QObject *sender);
    // degrees counter-clockwise (the drawers' sense) added to every selected item's "rotation".
    void rotateWithEvent(double degrees);
    // The magnification added to every selected percentage-scaled item's "scale", within 0 to 100.
    void magnifyWithEvent(double magnification);
    // A pinch or a turn on the canvas; true when the event was one.
    bool nativeGestureEvent(const QNativeGestureEvent &event);
    void toggleHandlesShown();
    void ShowEditorHelp();
    // The window's menus: arrangement, style and help (the menu bar's).
    QMenu *arrangeMenu() const { return m_arrangeMenu; }
    QMenu *styleMenu() const { return m_styleMenu; }
    QMenu *effectMenu() const { return m_effectMenu; }
    QMenu *blendModeMenu() const { return m_blendModeMenu; }
    // The effect pop-up that shows the chosen effect (the effect popover's).
    QComboBox *effectsPopUp() const { return m_effectsPopUp; }
    // The tool strip under the canvas and its popovers.
    EditorToolbarUIController *editorToolbarCtrl() const { return m_editorToolbarCtrl; }

    // ---- LightTableInfoSource ----
    QString currentBackgroundPath() const override { return currentImagePath(); }
    qint64 currentInputIndex() const override { return m_inputIndex; }
    qint64 backgroundCount() const override { return currentBGList().size(); }

    // ---- LTDetailsSink ----
    void setDetailsText(const QString &text, Qt::TextFormat format) override;

    // ---- controls (tests and the screenshot) ----
    QLabel *imageDescriptionLabel() const { return m_imageDescription; }
    LTSegmentedControl *rewindControl() const { return m_rewindControl; }
    QTextBrowser *wmkPreviewDetails() const { return m_wmkPreviewDetails; }
    QZLThumbView *wmkPreviewView() const { return m_wmkPreviewView; }
    QWidget *bottomTools() const { return m_bottomTools; }
    QWidget *toolbarView() const { return m_toolbarView; }
    QTextEdit *textViewEditor() const { return m_textViewEditor; }
    LTTextFormatBar *textFormatBar() const { return m_textFormatBar; }
    QToolButton *textTagPopUp() const { return m_textTagPopUp; }

signals:
    // The shown background changed (the small or the larger version).
    void backgroundShown();
    void hasMutipleSelectionChanged();
    // An effect was chosen from the Style menu (the toolbar's effect popover follows it).
    void effectDidChange(qint64 effect);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    // The menus and the toolbar of the commands (LTWindowCommands.cpp, LTWindowStyling.cpp).
    void buildCommandMenus();
    void buildStyleMenus();
    void installEditorToolbar();
    void awakeStyling();
    // The selection as one item at the index, the canvas's overlay refreshed afterwards.
    void selectSingle(qsizetype index);
    void refreshOverlaySoon();
    void awakeFromNib();
    // The quick menus' fixed items, and the strip under the in-place editor (LTWindowTextMenus.cpp,
    // LTWindowGraphicsLibrary.cpp).
    void buildQuickTextMenu(QMenu *menu);
    void buildQuickGraphicMenu(QMenu *menu);
    void buildTextEditorStrip(QLayout *row);
    // Adds the text as a new item on top and opens the in-place editor on it.
    void addTextAndEdit(const LTMark &text);
    // The chosen file of the open panel; empty when cancelled.
    QString choosePicture(const QString &title, const QStringList &nameFilters);
    void windowWillClose();
    void setTitleName(const QString &name);
    void endEditing();
    void clearEdited() { setWindowModified(false); }
    void addStoredItem(qsizetype position, const QVariantMap &item);
    void updateImageDescription();
    // Where each shown item (its slide index) and each unshown one (-1) stands in a saved document.
    QList<qsizetype> documentOrder() const;

    QString m_activeWkUID;
    QString m_watermarkName;
    LTView *m_lightTableView = nullptr;
    SlidesArrayController *m_slidesArrayController = nullptr;
    QWidget *m_bottomTools = nullptr;
    QWidget *m_toolbarView = nullptr;
    QToolButton *m_quickTextMenu = nullptr;
    QToolButton *m_quickGraphicMenu = nullptr;
    // The barcode panels, made at their first use.
    qz::barcodes::bcQRCodeViewController *m_vcQRCode = nullptr;
    qz::barcodes::bcISBNViewController *m_vcISBC = nullptr;
    QTextEdit *m_textViewEditor = nullptr;
    QToolButton *m_textOkButton = nullptr;
    LTTextFormatBar *m_textFormatBar = nullptr;
    QToolButton *m_textTagPopUp = nullptr;
    PictureChooser m_pictureChooser;
    QZLThumbView *m_wmkPreviewView = nullptr;
    QTextBrowser *m_wmkPreviewDetails = nullptr;
    QLabel *m_imageDescription = nullptr;
    LTSegmentedControl *m_rewindControl = nullptr;
    QMenu *m_arrangeMenu = nullptr;
    QMenu *m_styleMenu = nullptr;
    QMenu *m_effectMenu = nullptr;
    QMenu *m_blendModeMenu = nullptr;
    QComboBox *m_effectsPopUp = nullptr;
    EditorToolbarUIController *m_editorToolbarCtrl = nullptr;
    bool m_hadMultipleSelection = false;
    // Stored items with neither a picture nor a text: not shown, written back at their places.
    QList<std::pair<qsizetype, QVariantMap>> m_unshownItems;

    qint64 m_inputIndex = 0;
    QUrl m_imageURL;
    QRectF m_imageRect;
    QRectF m_lightTableViewFrame;
    LTBackgroundLoader::Load m_load;
    // Whether the larger version of the current background was shown; until then the information
    // panel's small version is shown as soon as it is made.
    bool m_largerShown = false;
    QMetaObject::Connection m_quickImage;
    qz::editors::SwipeGesture m_swipe;
};

} // namespace qz::lighttable
