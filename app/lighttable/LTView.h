#pragma once

// The light-table canvas: a widget painting one layer list, y up. Its backing layer shows the
// background colour and image; on it lie one item layer (LTMaskLayer) per shown item, in the
// order of the items (sublayer i is item i), and the overlay (LTOverlayLayer) last, which the
// canvas draws itself and which is never hit.
//
// The canvas mirrors a slides controller bound under "slides": every change of the controller's
// arranged items rebuilds every item layer. It observes 26 keys of every shown item and keeps the
// item's layer in step: placement on the displayed image rectangle, effect presets, redrawing,
// and the window's modified mark. Mouse and touch events go only to its three input trackers
// (click, drag, two fingers), which call the canvas's actions. Main thread only.

#include "app/lighttable/LTDetailsSink.h"
#include "app/lighttable/LTHandles.h"
#include "app/lighttable/LTLayer.h"
#include "app/lighttable/LTMark.h"
#include "app/lighttable/LTTextEditorViews.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/lighttable/TrackerEventAdapter.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace qz {
class ObservableItem;
}

namespace qz::lighttable {

class ClickTracker;
class InputTracker;
class LTBackingLayer;
class LTMaskLayer;
class LTOverlayLayer;

class LTView : public QWidget, public LTLayerDelegate
{
    Q_OBJECT

public:
    // The keys of every shown item that the canvas follows, in the order they are registered.
    static const QStringList &observedItemKeys();

    // Builds the layer tree, the trackers and the drop types for a canvas of the frame's size.
    explicit LTView(const QRect &frame, QWidget *parent = nullptr);
    // Removes every slide (and with it every observation and item layer).
    ~LTView() override;

    // ---- bindings ----
    // "slides": follows the key path ("arrangedObjects") of the controller from now on, without
    // an initial notice. Other bindings are refused with a log line.
    void bind(const QString &binding, SlidesArrayController *object, const QString &keyPath);
    void unbind(const QString &binding);
    SlidesArrayController *newObjectCreator() const { return m_newObjectCreator; }

    // ---- slides ----
    qsizetype countOfSlides() const { return m_slides.size(); }
    ItemRef objectInSlidesAtIndex(qsizetype index) const { return m_slides.value(index); }
    QList<ItemRef> slidesAtIndexes(const IndexSet &indexes) const;
    // The items go to the indexes in order (first index first); each gets its layer, placed, at
    // its index, and its 26 observed keys.
    void insertSlides(const QList<ItemRef> &items, const IndexSet &indexes);
    void removeSlidesAtIndexes(const IndexSet &indexes);

    IndexSet selectionIndexes() const { return m_selectionIndexes; }
    void setSelectionIndexes(const IndexSet &indexes);

    // The background image's size in pixels at (0, 0); 800 x 600 without an image.
    QRectF imageRect() const { return m_imageRect; }
    void setImageRect(const QRectF &rect) { m_imageRect = rect; }
    // Where the background image is shown: fitted into the backing layer, centred.
    QRectF makeImageViewRect() const;

    void adjustForInfoArea(bool infoArea);
    void updateOverlayLayer();
    // The background colour of the settings' editorColorIndex (another index keeps the colour).
    void setEditorBGColor(const QVariant &sender = {});

    // The layer of this very item (identity, not equal values); null when it has none.
    LTMaskLayer *findObjectLayer(const qz::ObservableItem *item) const;
    // Places and sizes the item's layer on the displayed image rectangle.
    void updateWatermarkLocationScaleOffset(LTMaskLayer *layer, qz::ObservableItem &item, bool applyScale);

    // ---- effect presets ----
    // Writes the preset of the effect number into the layer's item, marks the window modified and
    // places the layer again.
    void applyEffect(qint64 effect, LTMaskLayer *layer);
    // The text layer alignment of the item's "textAlignment": "center", "right" or "left".
    static QString alignmConvert(const qz::ObservableItem *item);
    // The layer's shadow offset from the item's shadow direction and distance; opacity 0.5.
    static void applyDropshadow(const qz::ObservableItem *item, LTLayer *layer);

    // ---- animation brackets (nothing animates; they bracket interactive changes) ----
    static void setupCAAnimationStack();
    static void restoreCAAnimationStack();
    static bool transactionDisableActions();
    static double transactionAnimationDuration();

    // ---- observation ----
    // A change of the key on the object: the controller's arranged items (the bound key path) or
    // one item's key. context must be kLTOberserverContext.
    void observeValueForKeyPath(const QString &keyPath, QObject *object, int changeKind, const QString &context);

    // ---- events and trackers ----
    void mouseDown(const TrackerEvent &event);
    void mouseDragged(const TrackerEvent &event);
    void mouseUp(const TrackerEvent &event);
    void touchesBeganWithEvent(const TrackerEvent &event);
    void touchesMovedWithEvent(const TrackerEvent &event);
    void touchesEndedWithEvent(const TrackerEvent &event);
    void touchesCancelledWithEvent(const TrackerEvent &event);
    void disableTrackersExcluding(InputTracker *tracker);
    void enableTrackers();
    ClickTracker *getClickTracker() const;
    const std::vector<std::unique_ptr<InputTracker>> &inputTrackers() const { return m_inputTrackers; }

    // The trackers' actions; the selection, move, resize and gesture commands build on them.
    virtual void clickAction(InputTracker *sender);
    virtual void doubleClickAction(InputTracker *sender);
    virtual void beginMouseDrag(InputTracker *sender);
    virtual void dualTouchesBegan(InputTracker *sender);
    // Installed on the trackers while a gesture runs.
    virtual void dragSlides(InputTracker *sender);
    virtual void dragSlidesEnd(InputTracker *sender);
    virtual void resizeSlide(InputTracker *sender);
    virtual void resizeSlideEnd(InputTracker *sender);
    virtual void dualTouchesMoved(InputTracker *sender);
    virtual void dualTouchesEnded(InputTracker *sender);

    // ---- layers ----
    LTBackingLayer *backingLayer() const { return m_backingLayer.get(); }
    LTOverlayLayer *overlayLayer() const { return m_overlayLayer; }
    LTMaskLayer *editingSlide() const { return m_editingSlide; }
    void setEditingSlide(LTMaskLayer *layer) { m_editingSlide = layer; }
    // Draws the overlay's contents (the overlay's delegate).
    void drawLayer(LTLayer *layer, qz::CgContext *context) override;
    // Marks the overlay (or a layer) for display and the widget for painting.
    void redrawOverlay();
    void redrawLayer(LTLayer *layer);
    // Draws the layer now and paints the widget.
    void displayLayerNow(LTLayer *layer);
    // The canvas as painted: every layer composited, y up, rows from the top.
    QImage renderCanvas();

    // Marks the window as modified (what the quit question reads).
    void setDocumentEdited(bool edited);

    // ---- overlay: handles, arrows, details ----
    // Fills the eight handles in one go with the fill colour, then strokes each (width 1).
    void drawDragHandleFrames(const HandleRects &rects, qz::CgContext *context);
    // The arrows from the item's frame to the displayed image's edges with their percentages.
    void drawLocationInfoInContext(qz::CgContext *context, const QRectF &frame, const QVariantMap &item);
    // One label in "Arial", filled, outlined and shadowed, at the origin turned by degrees.
    static void clipText(const QString &text, double size, const QPointF &origin, double angle,
                         qz::CgContext *context);
    // The HTML summary of one item for the details view.
    static QString makeInfoTip(const QVariantMap &item);
    // Not owned; null sends the details nowhere.
    void setDetailsSink(LTDetailsSink *sink) { m_detailsSink = sink; }
    LTDetailsSink *detailsSink() const { return m_detailsSink; }
    // Not owned; null when the window has no toolbar.
    void setToolbarLink(LTToolbarLink *link) { m_toolbarLink = link; }

    // ---- commits of moves and resizes ----
    // dragOnly: writes the layer's place as corner location and offsets into its item; otherwise
    // only redraws the overlay. scaleCustom has no effect.
    void commitFrameChangeOfLayerResetCtrls(LTMaskLayer *layer, bool dragOnly, bool scaleCustom);
    void commitFrameChangeOfLayer(LTMaskLayer *layer);

    // ---- adding items (LTViewDrop.cpp) ----
    // The objects of a drop, by preference: the files whose contents are a readable image, plain
    // text, RTF or HTML; else the plain text; else the styled text (RTF, then HTML). Empty when
    // nothing can be read.
    static LTMarks readMarks(const QMimeData &data);
    // Adds what the drop holds with the window's item defaults, wherever it was dropped. Always
    // succeeds, also when nothing could be read.
    bool performDragOperation(const QMimeData &data, const QPointF &location);
    // One new item per mark, in order, after the existing ones; each first takes every entry of the
    // settings. A file named ".rtf", ".doc", ".txt", ".htm" or ".html" (any case) is read as styled
    // text; any other file is a graphic of its size in points (10 x 10 when it cannot be read).
    void addMark(const LTMarks &marks, const std::optional<QVariantMap> &settings);
    // A plain text as a styled text for a new item: 32 points, or 20 when it is wider or taller
    // than the canvas at 32 (and then even when it does not fit at 20), in black with the
    // settings' shadow.
    qz::AttributedString fittedText(const QString &text, const QVariantMap &settings) const;
    // Ends text editing in the window: the focused control commits what it holds.
    void endEditing();

    // ---- in-place text editing (LTViewTextEdit.cpp) ----
    void setTextEditorViews(const LTTextEditorViews &views) { m_textViews = views; }
    const LTTextEditorViews &textEditorViews() const { return m_textViews; }
    // Opens the editor on the layer's text (the window calls it for a text item it just added); an
    // edit of another item under way is committed first.
    void forceEditing(LTMaskLayer *layer);
    // Opens the editor over the canvas with the text (none keeps what the editor holds), all of it
    // selected, and hides the edited layer; the tracker's single click then ends editing.
    void setupEditText(const std::optional<qz::AttributedString> &text, ClickTracker *tracker);
    // The single click while editing: inside the edited layer or on its handles editing goes on;
    // elsewhere the text is committed and the click selects.
    void endTextEditAction(InputTracker *sender);
    // Commits the editor's text into the item ("string" and its cross-platform forms), marks the
    // window modified and closes the editor.
    void endTextEdit();
    // Closes the editor without writing anything.
    void cancelTextEdit();
    // Ends an edit under way before the watermark is read or the window closes: a changed text is
    // committed (endTextEdit), an editor left as it opened just closes.
    void commitTextEdit();
    // Shows and enables, or hides and disables, the view and its controls.
    static void enableDisbaledSubView(QWidget *view, bool enable);

signals:
    void selectionIndexesChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void observeItem(const ItemRef &item);
    void unobserveItem(const qz::ObservableItem *item);
    void itemChanged(LTMaskLayer *layer, qz::ObservableItem &item, const QString &key);
    void coupleScale(qz::ObservableItem &item, const QString &key);
    void checkKnockOut(qz::ObservableItem &item);
    void logEdited(const qz::ObservableItem &item, const QString &key) const;
    // After a rebuild of the item layers: the edited item's new layer is the edit's target again
    // (hidden under the editor); an item no longer on the canvas ends the edit unwritten.
    void keepEditTarget(const ItemRef &item);
    // The item layer still on the canvas, or null (a rebuild may have dropped it mid-gesture).
    LTMaskLayer *liveItemLayer(void *layer) const;
    LTMaskLayer *itemLayerAt(qsizetype index) const;
    void commitResize(LTMaskLayer *layer, int handle, const QRectF &initialFrame);
    void showDetails(const QString &text, Qt::TextFormat format);
    void showCursorHiddenUntilMouseMoves();

    std::unique_ptr<LTBackingLayer> m_backingLayer;
    LTOverlayLayer *m_overlayLayer = nullptr;
    QList<ItemRef> m_slides;
    IndexSet m_selectionIndexes;
    QPointer<SlidesArrayController> m_newObjectCreator;
    QString m_keyPath;
    QMetaObject::Connection m_slidesConnection;
    std::vector<std::unique_ptr<InputTracker>> m_inputTrackers;
    LTMaskLayer *m_editingSlide = nullptr;
    QRectF m_imageRect{0, 0, 800, 600};
    // One connection per shown item (an item shown twice has two).
    QMultiHash<const qz::ObservableItem *, QMetaObject::Connection> m_observations;
    TrackerEventAdapter m_eventAdapter;
    bool m_mouseDown = false;
    LTDetailsSink *m_detailsSink = nullptr;
    LTToolbarLink *m_toolbarLink = nullptr;
    LTTextEditorViews m_textViews;
    bool m_cursorOverridden = false;
    bool m_cursorHiddenUntilMove = false;
    bool m_trackedMouseBefore = false;
};

} // namespace qz::lighttable
