#pragma once

// The controller of every watermark editor window. Each item kind has its own editor class
// derived from it with its own option panel; the window holds that panel, the preview view
// (EditorImage) with its two side buttons, and the buttons of the window.
//
// An editor edits one watermark document at a time (the one handed to setupWMK4ForEdit, or a new
// document of its kind). The panel edits item 0 of it in place, through the editor's
// EditedWatermark, and after every change calls WMK4UpdateSelectedObject, which writes the item
// back, marks the window modified and redraws the preview: the document rendered by the shared
// renderer onto the main window's current input image. Further items of the document pass through
// unchanged. The preview is rendered only when the image path changes or the SHA-1 of the
// document's XML property list differs from the last rendered one.
//
// Calling order: the owner makes the editor and calls awakeFromNib() (a new document of the kind),
// then setupWMK4ForEdit() with the document to edit and loadImage() with the main window's current
// image path. An editor is reused: the next setupWMK4ForEdit replaces its document.
// Main thread only.

#include "app/editors/EditedWatermark.h"
#include "app/editors/SwipeGesture.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <initializer_list>
#include <optional>

namespace qz {
class PreviewDrawing;
class DrawWatermark;
}

class QAbstractButton;
class QFont;
class QVBoxLayout;
class QWidget;

namespace qz::editors {

class EditorImage;
class EditorOptionPanel;

class WMK4Editor : public QObject
{
    Q_OBJECT

public:
    // Tags of the window's controls (the side buttons carry EditorImage's -998 and -999).
    enum ControlTag : qint64 {
        TagPreviousButton = 1,
        TagNextButton = 2,
        TagBackgroundButton = 3,
        TagExportButton = 4,
        TagSaveButton = 5,
        TagRefreshButton = 6,
    };

    // The editor takes the panel's view into its window, which it makes here (not shown).
    explicit WMK4Editor(EditorOptionPanel *panel, QObject *parent = nullptr);
    ~WMK4Editor() override;

    // ---- Set-up (WMK4Editor.cpp) -------------------------------------------------------------------
    // The wake-up: the colour panel and the preview view are prepared, the panel gets the editor,
    // and a new document of the kind is set up. The per-kind editors replace it.
    virtual void awakeFromNib();
    // Reads the property-list file at the path and edits it (a file that cannot be read: a new
    // document).
    virtual void setupWMK4Path(const QString &path);
    // A new one-item document of the kind with the kind's defaults; the base logs and answers none.
    virtual std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType);
    // Loads the document into the editor, or a new document of the editor's kind when given none.
    // A given document starts unedited (its modified mark comes with the first change); a new one
    // is not saved yet, so the window starts marked modified and closing or quitting asks first.
    virtual void setupWMK4ForEdit(const std::optional<QVariantMap> &document);
    // Loads a new watermark the caller made (newTextSettings()) as setupWMK4ForEdit() loads a
    // document, and marks the window modified as for a new document of the kind.
    void setupNewWatermark(const QVariantMap &document);
    // Asked before another watermark replaces the one being edited: what is still being typed is
    // committed and, when the window holds unsaved changes, the window's own close question asks
    // to save them (saved or discarded: true; the user goes on editing: false, and the editor stays
    // as it was). The new document the editor woke up with is replaced without a question until it
    // is changed: its owner hands the editor the watermark to edit right after the wake-up.
    [[nodiscard]] bool mayReplaceDocument();
    // Commits what is still being typed in the option panel (it marks the window modified when it
    // changes the watermark).
    void commitEditing();
    // The name of the watermark the window holds (the panel's document).
    QString editedWatermarkName() const;
    void forceWmkType(qint64 type);

    // ---- Write-back and preview (WMK4Editor.cpp, WMK4EditorPreview.cpp) -----------------------------
    void WMK4UpdateSelectedObject();
    void updateImageWatermarked();
    // Shows the document drawn on the picture at the path. A picture not decoded yet is decoded on
    // a worker (at a reduced size when the preview is resized) and drawn when it arrives; the last
    // path asked for wins.
    void loadImage(const QString &path);
    // True while the preview's picture is being decoded.
    bool isLoadingImage() const;
    void refreshSyncImage();
    void syncImage();

    // ---- Actions (WMK4EditorActions.cpp) ----------------------------------------------------------------
    // Save & Close: saves, then closes the window.
    void saveWatermark();
    // Save (Ctrl+S): commits what is still being typed and saves; the window stays open.
    void saveWatermarkNoClose();
    void ExportWatermarkedPicture();
    void nextImputImage();
    void previousImputImage();
    // A swipe by the deltas: positive horizontal shows the next image, negative the previous.
    void swipeWithEvent(double deltaX, double deltaY);
    void setEditorNextBGColor();
    void backgroundOnOff(bool on);
    // The shared colour panel's colour changed: redraw.
    void changeColor();
    // The shared font panel's font changed: handed to the panel.
    void changeFont(const QFont &font);
    // The keyboard viewer has no counterpart here: nothing happens.
    void showKeyboard();
    // Starts a character map (gnome-characters or gucharmap) when one is installed.
    void showCharacters();

    // ---- Fields ---------------------------------------------------------------------------------------
    qint64 objIndex() const { return m_objIndex; }
    EditorImage *imageView() const { return m_imageView; }
    QWidget *window() const { return m_window.get(); }
    EditorOptionPanel *wmkTextViewOptions() const { return m_panel; }
    EditedWatermark *editedWatermark() { return &m_watermark; }
    // The document being edited (item 0 with its current values); empty without one.
    QVariantMap currentSettings() const { return m_watermark.document(); }
    bool hasCurrentSettings() const { return m_watermark.hasDocument(); }
    QString wmkPath() const { return m_wmkPath; }
    QString previewImagePath() const { return m_previewImagePath; }
    void setPreviewImagePath(const QString &path) { m_previewImagePath = path; }
    QString cachedImagePath() const { return m_cachedImagePath; }
    QImage cachedSrcImage() const { return m_cachedSrcImage; }
    QVariantMap cachedMetadata() const { return m_cachedMetadata; }
    QVariantMap cachedFileInfo() const { return m_cachedFileInfo; }
    QString cachedWMKHash() const { return m_cachedWMKHash; }
    QAbstractButton *sideButton(qint64 tag) const;
    // Puts a view (an art browser) under the preview, above the window's buttons.
    void addViewUnderPreview(QWidget *view);

    // The SHA-1 of the document's XML property list, 40 lowercase hexadecimal digits.
    static QString documentDigest(const QVariantMap &document);
    // The items as the write-back logs them: a hidden-text item's texts replaced by their lengths.
    static QString itemsForLog(const QVariantList &items);
    // The window of the active editor, for the shared colour and font panels; null when none.
    static WMK4Editor *activeEditor();

protected:
    // What one preview render is given.
    struct PreviewRender {
        QString path;
        QString fileName;
        QVariantMap document;
        qint64 imageNumber = 0;
        qint64 imageCount = 0;
        bool resize = false;
        double resizeWidth = 0;
        double resizeHeight = 0;
    };
    // Called on the main thread when a preview of the document was drawn (on a worker, onto the
    // picture decoded for the editor) and is shown; the drawn image is null when nothing came back.
    virtual void previewDrawn(const PreviewRender &request);
    // The document a set-up given none edits: the base asks newTextSettings for a banner text
    // reading "sample text" with an empty name.
    virtual std::optional<QVariantMap> newDocumentForSetup();
    // Cleans up item 0 of a document being set up and answers its kind (-1 unknown).
    virtual qint64 cleanUpItem(QVariantMap &item);
    // The per-kind editors' own wake-up, in two halves around their art browser: the window is
    // shown in front (without taking the focus from another application's window); then the panel
    // gets the editor and a new document of the kind is set up. The base's steps on the colour
    // panel and the preview view are left out.
    void orderFrontRegardless();
    void wakeWithPanel();
    // The colour repairs: a "foregroundColor" or "dropshadowColor" stored with opacity 0 is stored
    // again with opacity 1 (an absent colour stays absent).
    static void repairClearColors(QVariantMap &item);
    // The shadow copy: an item with "dropshadow" but no "dropshadowText" gets the value under both.
    static void copyShadowToText(QVariantMap &item);
    // Removes the keys from the item.
    static void removeKeys(QVariantMap &item, std::initializer_list<QString> keys);
    // Removes the archived forms of the item's text ("string", "string_RTF", "string_HTML",
    // "string_NNCoder"); the plain text stays.
    static void removeArchivedText(QVariantMap &item);
    // The kind the panel's changeToType gets, from the document and the kind cleanUpItem answered
    // (-1 also when the document has no item); the base passes the item's kind on.
    virtual qint64 panelKind(const QVariantMap &document, qint64 itemKind);
    // The last step of the set-up: the panel's text view takes the keyboard focus.
    virtual void finishSetup();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void placeSideButtons();
    void setWindowTitleFromName(const QString &name);
    bool handleWheel(QEvent *event);

    EditorOptionPanel *m_panel = nullptr;
    EditedWatermark m_watermark;
    // The decode of the preview's picture; it outlives the window, whose last focus change still
    // asks for a preview.
    std::unique_ptr<PreviewDrawing> m_imageLoad;
    std::unique_ptr<QWidget> m_window;
    EditorImage *m_imageView = nullptr;
    QWidget *m_previewArea = nullptr;
    QVBoxLayout *m_previewColumn = nullptr;
    qint64 m_objIndex = 0;
    // The document is the new one of the wake-up, unchanged.
    bool m_wokenDocument = false;
    QString m_wmkPath;
    QString m_previewImagePath;
    QString m_cachedImagePath;
    QImage m_cachedSrcImage;
    QVariantMap m_cachedMetadata;
    QVariantMap m_cachedFileInfo;
    QString m_cachedWMKHash;
    // The decode the cached picture was made by: its path and the box it was fitted into.
    QString m_cachedDecodeKey;
    // Swipes and the horizontal wheel scrolling that stands in for them.
    SwipeGesture m_swipe;
};

} // namespace qz::editors
