// Selecting items by clicking, moving the selected items by dragging one of them, resizing one
// item by a handle, and writing the result into the item's keys (where the layer's placement and
// the saved watermark take it from).

#include "app/lighttable/LTView.h"

#include "app/lighttable/ClickTracker.h"
#include "app/lighttable/DragTracker.h"
#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTRectString.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/settings/ObservableItem.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace qz::lighttable {

namespace {

// Keys of the drag tracker's user info, written by beginMouseDrag and read back by the move and
// resize handlers.
const QString kLayer = QStringLiteral("layer");
const QString kInitialPosition = QStringLiteral("initialPosition");
const QString kInitialFrame = QStringLiteral("initialFrame");
const QString kResizeIndex = QStringLiteral("resizeIndex");

// Only the bare address is stored and nothing here keeps the layer alive, so handlers must resolve
// it through liveItemLayer before use.
QVariant layerValue(LTMaskLayer *layer)
{
    return QVariant::fromValue(static_cast<void *>(layer));
}

// The offset in whole percent of the side, truncated toward zero.
qint64 percentOf(double distance, double side)
{
    if (side <= 0)
        return 0;
    // The distance loses its fraction before the division too: 3.9 of 16 counts as 3 / 16 and
    // gives 18, not 24.
    return qint64(std::trunc(std::trunc(distance) / side * 100.0));
}

// An absent or zero type means the item cannot be resized: both resize handlers then leave its
// frame and keys alone.
bool hasScaleType(const qz::ObservableItem &item)
{
    const QVariant type = item.value(QStringLiteral("scaleType"));
    return type.isValid() && type.toLongLong() != 0;
}

} // namespace

// Looks a pointer remembered by a drag up among the current sublayers and gives null once it is no
// longer there, so a layer removed in mid-drag is skipped.
LTMaskLayer *LTView::liveItemLayer(void *layer) const
{
    if (!layer)
        return nullptr;
    const qsizetype index = m_backingLayer->indexOfSublayer(static_cast<LTLayer *>(layer));
    return index < 0 ? nullptr : itemLayerAt(index);
}

// Null for a sublayer that is not an item layer, which is why callers test the result. Selection
// indexes are sublayer indexes and go through here as well.
LTMaskLayer *LTView::itemLayerAt(qsizetype index) const
{
    return dynamic_cast<LTMaskLayer *>(m_backingLayer->sublayerAt(index));
}

// ---- click ----

void LTView::clickAction(InputTracker *sender)
{
    auto *click = dynamic_cast<ClickTracker *>(sender);
    if (!click)
        return;
    // 1. Field editing in the window ends.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != this && window()->isAncestorOf(focus))
        focus->clearFocus();
    // 2. The view's points are the backing layer's.
    const QPointF p = click->location();

    // 3. A handle of a selected item keeps the selection (a drag from it resizes).
    for (const qsizetype index : std::as_const(m_selectionIndexes)) {
        if (LTMaskLayer *layer = itemLayerAt(index)) {
            // Tested before the search for a hit, because a point on a handle may also lie over
            // another item or empty canvas, and the selection would change before the resize could
            // start.
            const HandleRects rects = dragHandleRects(layer->frame());
            if (LTHitTestHandles(&rects, p) >= 0)
                return;
        }
    }

    // 4. The back-most item layer under the point.
    qsizetype hit = -1;
    for (qsizetype i = 0; i < m_backingLayer->sublayerCount(); ++i) {
        if (LTMaskLayer *layer = itemLayerAt(i); layer && layer->hitTest(p)) {
            hit = i;
            break;
        }
    }

    // A click on empty canvas clears the whole selection, with or without the Command key.
    if (hit < 0) {
        setSelectionIndexes({});
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
            << QStringLiteral("clickAction: no object at %1, %2").arg(p.x()).arg(p.y());
        redrawOverlay();
        return;
    }

    // Command toggles the hit item and leaves the others as they are. A plain click on an
    // unselected item selects it alone; on an already selected one it changes nothing, so several
    // selected items can be dragged together.
    if (click->modifiers() & kTrackerCommandKeyMask) {
        IndexSet copy = m_selectionIndexes;
        if (copy.contains(hit))
            copy.removeAll(hit);
        else
            copy.append(hit);
        setSelectionIndexes(copy);
    } else if (!m_selectionIndexes.contains(hit)) {
        setSelectionIndexes({hit});
    }
    window()->setFocus(Qt::MouseFocusReason);
    redrawOverlay();
}

// ---- drag start ----

void LTView::beginMouseDrag(InputTracker *sender)
{
    auto *drag = dynamic_cast<DragTracker *>(sender);
    // No move or resize starts while a text is being edited.
    if (!drag || m_editingSlide)
        return;
    // Tested where the drag began, not where the pointer is now. If no selected item lies there,
    // no actions are installed and the other trackers stay enabled.
    const QPointF p = drag->initialPoint();
    for (const qsizetype index : std::as_const(m_selectionIndexes)) {
        LTMaskLayer *layer = itemLayerAt(index);
        if (!layer)
            continue;
        const HandleRects rects = dragHandleRects(layer->frame());
        // Handles go before the body of the same layer, so a point that belongs to both starts a
        // resize.
        const int handle = LTHitTestHandles(&rects, p);
        if (handle >= 0) {
            // A resize stores one map, a move stores a list of maps; each pair of handlers expects
            // its own shape.
            drag->setUserInfo(QVariantMap{{kLayer, layerValue(layer)},
                                          {kInitialFrame, layer->frame()},
                                          {kResizeIndex, handle}});
            drag->setUpdateTrackingAction(&LTView::resizeSlide);
            drag->setEndTrackingAction(&LTView::resizeSlideEnd);
            // The matching end handler enables the trackers again.
            disableTrackersExcluding(drag);
            return;
        }
        // containsPoint works in the layer's own coordinates, hence the conversion from the
        // backing layer's.
        if (layer->containsPoint(layer->convertPointFromSuperlayer(p))) {
            // Every selected layer is recorded with its starting centre, not just the one under
            // the pointer, so the group keeps its arrangement while it moves.
            QVariantList entries;
            for (const qsizetype selected : std::as_const(m_selectionIndexes)) {
                if (LTMaskLayer *moved = itemLayerAt(selected))
                    entries.append(QVariantMap{{kLayer, layerValue(moved)}, {kInitialPosition, moved->frame().center()}});
            }
            drag->setUserInfo(entries);
            drag->setUpdateTrackingAction(&LTView::dragSlides);
            drag->setEndTrackingAction(&LTView::dragSlidesEnd);
            disableTrackersExcluding(drag);
            return;
        }
    }
}

// ---- move ----

void LTView::dragSlides(InputTracker *sender)
{
    auto *drag = dynamic_cast<DragTracker *>(sender);
    if (!drag)
        return;
    const QPointF d = drag->delta();
    if (m_toolbarLink && m_toolbarLink->attachedTag() != LTToolbarLink::kLocationPopoverTag)
        m_toolbarLink->toolbarSelectedItemIsLocation(this);

    // Must be paired with restoreCAAnimationStack; the loop in between skips missing layers with
    // continue, not return, so the restore is always reached.
    setupCAAnimationStack();
    const QVariantList entries = drag->userInfo().toList();
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        LTMaskLayer *layer = liveItemLayer(map.value(kLayer).value<void *>());
        if (!layer)
            continue;
        QRectF frame = layer->frame();
        // The delta is added to the starting centre, not to the current frame. Running this twice
        // with the same delta therefore gives the same place, which dragSlidesEnd relies on.
        frame.moveCenter(map.value(kInitialPosition).toPointF() + d);
        layer->setFrame(frame);
        // The item's keys follow the drag on every update, not only at its end.
        commitFrameChangeOfLayerResetCtrls(layer, true, false);
    }
    restoreCAAnimationStack();
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("dragSlides: delta %1, %2").arg(d.x()).arg(d.y());
    redrawOverlay();
}

// Applies the final delta through dragSlides, commits each layer still present, and then returns
// the tracker to its idle state.
void LTView::dragSlidesEnd(InputTracker *sender)
{
    auto *drag = dynamic_cast<DragTracker *>(sender);
    if (!drag)
        return;
    dragSlides(drag);
    const QVariantList entries = drag->userInfo().toList();
    for (const QVariant &entry : entries) {
        if (LTMaskLayer *layer = liveItemLayer(entry.toMap().value(kLayer).value<void *>()))
            commitFrameChangeOfLayerResetCtrls(layer, true, false);
    }
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor) << QStringLiteral("dragSlidesEnd");
    // beginMouseDrag fills these only when it hits a selected item, so leftovers would act on the
    // next drag that starts elsewhere.
    drag->setUserInfo({});
    drag->setUpdateTrackingAction(nullptr);
    drag->setEndTrackingAction(nullptr);
    enableTrackers();
}

// ---- commits ----

void LTView::commitFrameChangeOfLayer(LTMaskLayer *)
{
    redrawOverlay();
}

// Translates the layer's frame back into "location" and the two offsets; the size keys stay
// untouched. Without dragOnly, as at the end of a two-finger gesture, or without a layer or
// source, it only redraws.
void LTView::commitFrameChangeOfLayerResetCtrls(LTMaskLayer *layer, bool dragOnly, bool)
{
    if (!layer || !dragOnly || !layer->source()) {
        redrawOverlay();
        return;
    }
    const QRectF R = makeImageViewRect();
    const QRectF f = layer->frame();
    const double ex = f.x() - R.x();
    const double ey = f.y() - R.y();
    const double halfW = std::trunc(R.width() / 2);
    const double halfH = std::trunc(R.height() / 2);

    // The centre decides the quadrant; on the horizontal mid-line it is lower on the left half and
    // upper on the right half.
    const bool left = ex + f.width() / 2 <= halfW;
    // y counts upward from the image's bottom edge, so a small value means the lower half.
    const double cy = ey + f.height() / 2;
    const bool lower = left ? cy <= halfH : cy < halfH;
    // A move always ends at a corner of the grid: 0 upper left, 2 upper right, 6 lower left, 8
    // lower right.
    const qint64 location = lower ? (left ? 6 : 8) : (left ? 0 : 2);

    // Offsets are measured inward from the chosen corner's edges. On an image 800 wide, an item
    // 100 wide at 600 has its centre at 650, so it counts from the right: 800 - 600 - 100 = 100,
    // stored as 12 percent.
    const double horizontal = left ? ex : R.width() - ex - f.width();
    const double vertical = lower ? ey : R.height() - ey - f.height();
    // A frame reaching past the edge gives a negative offset; the limit keeps it within 75 percent
    // either way.
    const qint64 offsetX = std::clamp<qint64>(percentOf(horizontal, R.width()), -75, 75);
    const qint64 offsetY = std::clamp<qint64>(percentOf(vertical, R.height()), -75, 75);

    qz::ObservableItem &item = *layer->source();
    item.setValue(QStringLiteral("location"), location);
    item.setValue(QStringLiteral("offsetX"), offsetX);
    item.setValue(QStringLiteral("offsetY"), offsetY);
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QString::asprintf("DragEnd: Xoffset %u, Yoffset %u", unsigned(offsetX), unsigned(offsetY));
    redrawOverlay();
}

// ---- resize ----

void LTView::resizeSlide(InputTracker *sender)
{
    auto *drag = dynamic_cast<DragTracker *>(sender);
    if (!drag || m_editingSlide)
        return;
    const QVariantMap info = drag->userInfo().toMap();
    LTMaskLayer *layer = liveItemLayer(info.value(kLayer).value<void *>());
    if (!layer || !layer->source() || !hasScaleType(*layer->source()))
        return;
    // Computed from the initial frame and the whole delta, so repeated updates do not build on
    // each other.
    const QRectF frame = resizedFrame(info.value(kInitialFrame).toRectF(), info.value(kResizeIndex).toInt(),
                                      drag->delta());
    setupCAAnimationStack();
    // Only the layer changes here; the item's keys wait for commitResize, which resizeSlideEnd
    // calls.
    layer->setFrame(frame);
    restoreCAAnimationStack();
    redrawOverlay();
}

// Applies the last delta, then commits. The cleanup runs even when the layer is gone or cannot be
// resized, since otherwise the other trackers would stay disabled.
void LTView::resizeSlideEnd(InputTracker *sender)
{
    auto *drag = dynamic_cast<DragTracker *>(sender);
    if (!drag)
        return;
    resizeSlide(drag);
    const QVariantMap info = drag->userInfo().toMap();
    LTMaskLayer *layer = liveItemLayer(info.value(kLayer).value<void *>());
    if (layer && layer->source() && hasScaleType(*layer->source()))
        commitResize(layer, info.value(kResizeIndex).toInt(), info.value(kInitialFrame).toRectF());
    drag->setUserInfo({});
    drag->setUpdateTrackingAction(nullptr);
    drag->setEndTrackingAction(nullptr);
    enableTrackers();
}

// The layer and its source must not be null; resizeSlideEnd checks both. Derives the location,
// offsets and scale from the released frame.
void LTView::commitResize(LTMaskLayer *layer, int handle, const QRectF &initialFrame)
{
    qz::ObservableItem &item = *layer->source();
    const QRectF R = makeImageViewRect();
    const QRectF f = layer->frame();
    const qint64 L = item.value(QStringLiteral("location")).toLongLong();
    const double ex = f.x() - R.x();
    const double ey = f.y() - R.y();
    const double halfW = std::trunc(R.width() / 2);
    const double halfH = std::trunc(R.height() / 2);

    // A middle handle moving along the axis a centre location leaves free keeps the location.
    const bool stays = ((handle == 1 || handle == 5) && (L == 1 || L == 7))
                       || ((handle == 3 || handle == 7) && (L == 3 || L == 5));
    // The frame's origin decides here, whereas a move goes by the centre: at 350 with width 200 on
    // an image 800 wide, a resize counts as left and a move as right.
    bool left = ex <= halfW;
    bool lower = left ? ey <= halfH : ey < halfH;
    // With the location kept, the offset along its fixed axis must be measured from the edge that
    // location names, wherever the frame's origin now lies. The other axis keeps the choice made
    // above.
    if (stays) {
        if (L == 3)
            left = true;
        else if (L == 5)
            left = false;
        else if (L == 7)
            lower = true;
        else if (L == 1)
            lower = false;
    }
    const double horizontal = left ? ex : R.width() - ex - f.width();
    const double vertical = lower ? ey : R.height() - ey - f.height();
    // Limited only from below, unlike the offsets of a move.
    const qint64 offsetX = std::max<qint64>(percentOf(horizontal, R.width()), -75);
    const qint64 offsetY = std::max<qint64>(percentOf(vertical, R.height()), -75);

    // "scale" as the placement reads it back: the same scale type, the same side of the image and
    // the same rotation, so the released size is the size placed again. The frame keeps its
    // aspect while a handle moves, so it scales with the factor the placement applies.
    const double oldScale = item.value(QStringLiteral("scale")).toDouble();
    float scale = 0;
    // The ratio of widths holds for any scale type or rotation: scale 40 with a width going from
    // 200 to 300 becomes 60. It needs a previous scale and a width to start from; otherwise the
    // scale is measured against the image.
    if (oldScale > 0 && initialFrame.width() > 0) {
        scale = float(oldScale * f.width() / initialFrame.width());
    } else {
        const qint64 type = item.value(QStringLiteral("scaleType")).toLongLong();
        const double r = item.value(QStringLiteral("rotation")).toDouble();
        const bool quarterTurn = r == 90.0 || r == 270.0;
        // The height is measured when exactly one of "type 2" and "quarter turn" holds. With type
        // 1 at 270 degrees, a frame 150 high on an image 600 high gives 25.
        const double measured = (type == 2) != quarterTurn ? f.height() : f.width();
        const double side = (type == 2) != quarterTurn ? R.height() : R.width();
        scale = side > 0 ? float(measured / side * 100.0) : 0.0f;
    }

    // A kept centre location is left as stored; any other becomes the corner whose edges the
    // offsets were measured from.
    if (!stays)
        item.setValue(QStringLiteral("location"), lower ? (left ? qint64(6) : qint64(8)) : (left ? qint64(0) : qint64(2)));
    item.setValue(QStringLiteral("offsetX"), offsetX);
    item.setValue(QStringLiteral("offsetY"), offsetY);
    // Stored with its fraction, while the offsets are whole percents.
    item.setValue(QStringLiteral("scale"), scale);
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("resizeSlideEnd: %1 location %2 offsets %3, %4 scale %5")
               .arg(stringFromRect(f))
               .arg(item.value(QStringLiteral("location")).toLongLong())
               .arg(offsetX)
               .arg(offsetY)
               .arg(double(scale));
    redrawOverlay();
}

} // namespace qz::lighttable
