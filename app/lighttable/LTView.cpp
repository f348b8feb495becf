/*
 * Keeps two lists in step, the items in m_slides and the layers under the backing layer, and
 * carries events to the trackers and layers to the screen. Inserting and removing edit both lists
 * with the same indexes, while the overlay stays behind the item layers as the last sublayer.
 * Mouse and touch events become TrackerEvent records that go to each tracker in turn, and the
 * trackers call back the actions set in the constructor. Drawing is deferred: changes mark layers
 * or call update(), and the next paint composites the whole tree into one bitmap.
 */
#include "app/lighttable/LTView.h"

#include "app/lighttable/ClickTracker.h"
#include "app/lighttable/DragTracker.h"
#include "app/lighttable/DualTouchTracker.h"
#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTOverlayLayer.h"
#include "app/lighttable/LTRectString.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>

namespace qz::lighttable {

namespace {

// The transaction flags the animation brackets save and set, and their two saved slots.
struct AnimationTransaction {
    bool disableActions = false;
    double animationDuration = 0.25;
};
// Both are shared by all canvases in the process, not held per view, so one canvas's bracket is
// seen by another. Nothing here locks them.
AnimationTransaction g_transaction;
AnimationTransaction g_savedTransaction;

} // namespace

// The list is built on the first call and kept, so the returned reference stays valid. Keys
// outside it, such as an item's "graphicsPath", change without the canvas being told.
const QStringList &LTView::observedItemKeys()
{
    static const QStringList keys{
        QStringLiteral("frame"), QStringLiteral("effect"), QStringLiteral("cornerRadius"),
        QStringLiteral("frameThickness"), QStringLiteral("opacity"), QStringLiteral("knockOutWhite"),
        QStringLiteral("rotation"), QStringLiteral("repeat"), QStringLiteral("scale"), QStringLiteral("scaleType"),
        QStringLiteral("offsetX"), QStringLiteral("offsetY"), QStringLiteral("location"),
        QStringLiteral("dropshadow"), QStringLiteral("dropshadowDirection"), QStringLiteral("dropshadowRadius"),
        QStringLiteral("string"), QStringLiteral("foregroundColorRGBA"), QStringLiteral("dropshadowColorRGBA"),
        QStringLiteral("borderColorRGBA"), QStringLiteral("backgroundColorRGBA"), QStringLiteral("outlineColorRGBA"),
        QStringLiteral("outlineThickness"), QStringLiteral("textFontName"), QStringLiteral("textFontSize"),
        QStringLiteral("textAlignment")};
    return keys;
}

LTView::LTView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // Done before any layer exists. A widget not yet shown gets its resize event only when it is
    // shown, and by then resizeEvent finds both layers built.
    setGeometry(frame);

    // 1. The backing layer.
    m_backingLayer = std::make_unique<LTBackingLayer>();
    m_backingLayer->setFrame(QRectF(frame));
    // White is the fallback: setEditorBGColor leaves the colour alone when the settings' index is
    // not 0 to 4.
    m_backingLayer->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    m_backingLayer->setOpaque(true);
    m_backingLayer->setMasksToBounds(true);
    // 2. Its colour.
    setEditorBGColor();
    // 3. The overlay.
    auto overlay = std::make_unique<LTOverlayLayer>();
    overlay->setFrame(m_backingLayer->frame());
    overlay->setOpaque(false);
    overlay->setDelegate(this);
    overlay->setBackgroundColor(QColor::fromRgbF(0, 1, 0, 0));
    // The backing layer owns the overlay from here on and m_overlayLayer only points to it. It is
    // added while there are no items, so item layers inserted later at their item index come
    // before it.
    m_overlayLayer = static_cast<LTOverlayLayer *>(m_backingLayer->addSublayer(std::move(overlay)));
    // 4. No slides, no selection.
    m_slides.clear();
    setSelectionIndexes({});
    // 5. The trackers, in the order they see events.
    auto click = std::make_unique<ClickTracker>();
    click->setView(this);
    // The actions are virtual, and a call through a member pointer still dispatches virtually, so
    // a subclass that overrides clickAction gets the click without setting up the trackers again.
    click->setAction(&LTView::clickAction);
    click->setDoubleAction(&LTView::doubleClickAction);
    auto drag = std::make_unique<DragTracker>();
    drag->setView(this);
    drag->setBeginTrackingAction(&LTView::beginMouseDrag);
    auto dual = std::make_unique<DualTouchTracker>();
    dual->setView(this);
    dual->setBeginTrackingAction(&LTView::dualTouchesBegan);
    // The click tracker has to stay first, because getClickTracker looks only at the front of this
    // list.
    m_inputTrackers.push_back(std::move(click));
    m_inputTrackers.push_back(std::move(drag));
    m_inputTrackers.push_back(std::move(dual));
    // 6. Drops (files and texts) and touches.
    setAcceptDrops(true);
    // Without this attribute Qt does not deliver touch events to the widget and event() would
    // never see TouchBegin.
    setAttribute(Qt::WA_AcceptTouchEvents);

    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("LTView initWithFrame: %1 layer: %2")
               .arg(stringFromRect(QRectF(frame)), stringFromRect(m_backingLayer->frame()));
}

LTView::~LTView()
{
    // The override cursor belongs to the whole application, so one left set here would outlive the
    // canvas.
    if (m_cursorOverridden)
        QGuiApplication::restoreOverrideCursor();
    // Cut before the members go. QObject drops its connections only in its own destructor, when
    // the layers and slides that the slot works on no longer exist.
    if (m_slidesConnection)
        disconnect(m_slidesConnection);
    IndexSet all;
    for (qsizetype i = 0; i < m_slides.size(); ++i)
        all.append(i);
    // Goes through the ordinary removal so that the observations end together with the layers.
    removeSlidesAtIndexes(all);
}

// ---- bindings ----

void LTView::bind(const QString &binding, SlidesArrayController *object, const QString &keyPath)
{
    if (binding != kLTViewSlides) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("LTView: no binding named %1").arg(binding);
        return;
    }
    // A canvas follows one controller at a time: binding again replaces the earlier connection,
    // and binding null just ends it.
    if (m_slidesConnection)
        disconnect(m_slidesConnection);
    m_newObjectCreator = object;
    m_keyPath = keyPath;
    if (!object)
        return;
    // With this canvas as the context object, Qt also drops the connection when either side is
    // destroyed.
    m_slidesConnection = connect(object, &SlidesArrayController::arrangedObjectsChanged, this,
                                 [this, object](int kind) {
                                     observeValueForKeyPath(SlidesArrayController::kArrangedObjects, object, kind,
                                                            kLTOberserverContext);
                                 });
}

void LTView::unbind(const QString &binding)
{
    // Only the notices stop. The controller stays in m_newObjectCreator, so addMark can still
    // create items through it.
    if (binding == kLTViewSlides && m_slidesConnection) {
        disconnect(m_slidesConnection);
        m_slidesConnection = {};
    }
}

// ---- slides ----

QList<ItemRef> LTView::slidesAtIndexes(const IndexSet &indexes) const
{
    QList<ItemRef> items;
    // Indexes outside the list are skipped, so the result can be shorter than the index set and
    // its positions need not match the set's.
    for (qsizetype i : normalizedIndexSet(indexes)) {
        if (i >= 0 && i < m_slides.size())
            items.append(m_slides[i]);
    }
    return items;
}

void LTView::insertSlides(const QList<ItemRef> &items, const IndexSet &indexes)
{
    const IndexSet at = normalizedIndexSet(indexes);
    // The shorter of the two lists decides, and surplus items or indexes are ignored.
    const qsizetype n = std::min(items.size(), at.size());
    // Layers first, then the items by the same indexes. With X, Y shown, inserting A, B at {0, 2}
    // gives the layers A, X, B, Y, overlay, and the second loop turns m_slides into A, X, B, Y.
    // Each index counts in the list as it stands after the earlier insertions.
    for (qsizetype i = 0; i < n; ++i) {
        const ItemRef &item = items[i];
        if (!item)
            continue;
        auto layer = std::make_unique<LTMaskLayer>();
        layer->setPageBounds(QRectF(geometry()));
        // The source is what findObjectLayer compares, so a layer without it could not be found
        // for its item.
        layer->setSource(item);
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
            << QStringLiteral("LTView insert item at %1: %2").arg(at[i]).arg(item->values().keys().join(u','));
        updateWatermarkLocationScaleOffset(layer.get(), *item, true);
        m_backingLayer->insertSublayer(std::move(layer), at[i]);
        observeItem(item);
    }
    for (qsizetype i = 0; i < n; ++i) {
        // An index past the end is clamped and appends.
        if (items[i])
            m_slides.insert(std::clamp<qsizetype>(at[i], 0, m_slides.size()), items[i]);
    }
    update();
}

void LTView::removeSlidesAtIndexes(const IndexSet &indexes)
{
    // Three passes over one set of indexes: end the observations, drop the items, drop the layers.
    // The observations come first, while the indexes still lead to the right items.
    const IndexSet at = normalizedIndexSet(indexes);
    for (qsizetype i : at) {
        if (i >= 0 && i < m_slides.size())
            unobserveItem(m_slides[i].get());
    }
    // Walked from the back so that a removal does not shift the indexes still to come. Removing
    // {0, 2} from A, B, C takes C and then A; from the front, index 2 would already be out of
    // range.
    for (auto it = at.crbegin(); it != at.crend(); ++it) {
        if (*it >= 0 && *it < m_slides.size())
            m_slides.removeAt(*it);
    }
    for (auto it = at.crbegin(); it != at.crend(); ++it) {
        LTLayer *layer = m_backingLayer->sublayerAt(*it);
        // The index just past the last item layer is the overlay's, and it must survive because
        // m_overlayLayer keeps pointing to it.
        if (layer && layer != m_overlayLayer) {
            // m_editingSlide does not own its layer and would dangle once the layer is destroyed.
            if (layer == m_editingSlide)
                m_editingSlide = nullptr;
            m_backingLayer->removeSublayerAt(*it);
        }
    }
    update();
}

void LTView::setSelectionIndexes(const IndexSet &indexes)
{
    // Compared in normalized form. An unchanged selection emits nothing, so a listener that sets
    // the same selection again does not start a loop.
    const IndexSet normal = normalizedIndexSet(indexes);
    // Element by element: Qt's own comparison hands a null buffer to memcmp for an empty list.
    if (std::ranges::equal(normal, m_selectionIndexes))
        return;
    m_selectionIndexes = normal;
    emit selectionIndexesChanged();
}

// ---- geometry and colour ----

QRectF LTView::makeImageViewRect() const
{
    const QSizeF b = m_backingLayer ? m_backingLayer->bounds().size() : QSizeF(0, 0);
    const QSizeF i = m_imageRect.size();
    // Keeps the divisions below away from zero. The answer is then an empty rectangle at the
    // centre of the backing layer.
    if (i.width() <= 0 || i.height() <= 0) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("LTView: the image rectangle is empty");
        return QRectF(QPointF(b.width() / 2, b.height() / 2), QSizeF(0, 0));
    }
    // The smaller ratio wins so that both sides fit. An 800 x 600 image in a 400 x 400 layer gives
    // min(0.5, 0.67) = 0.5, a size of 400 x 300 and the origin (0, 50).
    const double f = std::min(b.width() / i.width(), b.height() / i.height());
    const QSizeF size(i.width() * f, i.height() * f);
    return QRectF(QPointF((b.width() - size.width()) / 2, (b.height() - size.height()) / 2), size);
}

void LTView::adjustForInfoArea(bool)
{
    const QRectF frame(geometry());
    m_backingLayer->setFrame(frame);
    m_backingLayer->setBorderWidth(2);
    // The overlay reaches 16 further than the view in each direction: 816 x 616 for a view of 800
    // x 600. resizeEvent preserves that margin.
    m_overlayLayer->setFrame(QRectF(0, 0, frame.width() + 16, frame.height() + 16));
    redrawOverlay();
}

void LTView::updateOverlayLayer()
{
    adjustForInfoArea(true);
}

void LTView::setEditorBGColor(const QVariant &)
{
    switch (QuazelGBSettings::sharedInstance()->editorColorIndex()) {
    case 0:
        m_backingLayer->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 1));
        break;
    case 1:
        m_backingLayer->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
        break;
    case 2:
        m_backingLayer->setBackgroundColor(QColor::fromRgbF(0.9f, 0.9f, 0, 1));
        break;
    case 3:
        m_backingLayer->setBackgroundColor(QColor::fromRgbF(0, 0, 0.9f, 0.9f));
        break;
    case 4:
        m_backingLayer->setBackgroundColor(QColor::fromRgbF(0, 0.9f, 0, 0.9f));
        break;
    default:
        break;
    }
    update();
}

// Item layers are told from the overlay by their type. For an item shown twice, the layer with the
// lower index is returned.
LTMaskLayer *LTView::findObjectLayer(const qz::ObservableItem *item) const
{
    if (!item)
        return nullptr;
    for (qsizetype i = 0; i < m_backingLayer->sublayerCount(); ++i) {
        auto *layer = dynamic_cast<LTMaskLayer *>(m_backingLayer->sublayerAt(i));
        if (layer && layer->source().get() == item)
            return layer;
    }
    return nullptr;
}

// ---- animation brackets ----

void LTView::setupCAAnimationStack()
{
    // There is one saved slot, so setup and restore must come in pairs and not nest: a second
    // setup would save the zero duration over the original one.
    g_savedTransaction = g_transaction;
    g_transaction.disableActions = false;
    g_transaction.animationDuration = 0.0;
}

void LTView::restoreCAAnimationStack()
{
    g_transaction = g_savedTransaction;
}

bool LTView::transactionDisableActions()
{
    return g_transaction.disableActions;
}

double LTView::transactionAnimationDuration()
{
    return g_transaction.animationDuration;
}

// ---- events and trackers ----

void LTView::mouseDown(const TrackerEvent &event)
{
    for (const auto &tracker : m_inputTrackers)
        tracker->mouseDown(event);
}

void LTView::mouseDragged(const TrackerEvent &event)
{
    for (const auto &tracker : m_inputTrackers)
        tracker->mouseDragged(event);
}

void LTView::mouseUp(const TrackerEvent &event)
{
    for (const auto &tracker : m_inputTrackers)
        tracker->mouseUp(event);
}

void LTView::touchesBeganWithEvent(const TrackerEvent &event)
{
    for (const auto &tracker : m_inputTrackers)
        tracker->touchesBeganWithEvent(event);
}

void LTView::touchesMovedWithEvent(const TrackerEvent &event)
{
    for (const auto &tracker : m_inputTrackers)
        tracker->touchesMovedWithEvent(event);
}

void LTView::touchesEndedWithEvent(const TrackerEvent &event)
{
    for (const auto &tracker : m_inputTrackers)
        tracker->touchesEndedWithEvent(event);
}

void LTView::touchesCancelledWithEvent(const TrackerEvent &event)
{
    for (const auto &tracker : m_inputTrackers)
        tracker->touchesCancelledWithEvent(event);
}

void LTView::disableTrackersExcluding(InputTracker *tracker)
{
    // Passing null disables every tracker. They stay disabled until enableTrackers is called, so a
    // gesture that takes over has to call it at its end.
    for (const auto &t : m_inputTrackers) {
        if (t.get() != tracker)
            t->setIsEnabled(false);
    }
}

void LTView::enableTrackers()
{
    for (const auto &t : m_inputTrackers)
        t->setIsEnabled(true);
}

ClickTracker *LTView::getClickTracker() const
{
    return m_inputTrackers.empty() ? nullptr : dynamic_cast<ClickTracker *>(m_inputTrackers.front().get());
}

void LTView::mousePressEvent(QMouseEvent *event)
{
    m_mouseDown = true;
    mouseDown(m_eventAdapter.press(*event, *this));
    event->accept();
}

void LTView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Where the toolkit delivered the second press already, this is the same press again.
    if (!m_mouseDown) {
        // Pressed state is shared with mousePressEvent, so the trackers get one mouseDown per
        // physical press whichever event brings it.
        m_mouseDown = true;
        mouseDown(m_eventAdapter.press(*event, *this));
    }
    event->accept();
}

void LTView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_cursorHiddenUntilMove) {
        // The cursor hidden after a two-finger gesture shows again at the first move.
        m_cursorHiddenUntilMove = false;
        unsetCursor();
        setMouseTracking(m_trackedMouseBefore);
    }
    // Moves without a button are not drags. They can arrive while mouse tracking is on to wait for
    // the hidden cursor's first move.
    if (event->buttons() != Qt::NoButton)
        mouseDragged(m_eventAdapter.move(*event, *this));
    event->accept();
}

void LTView::mouseReleaseEvent(QMouseEvent *event)
{
    m_mouseDown = false;
    mouseUp(m_eventAdapter.release(*event, *this));
    event->accept();
}

bool LTView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const TrackerEvent record = TrackerEventAdapter::touches(*touch, *this);
        // One touch event describes all fingers, each with its own state, so the kind of call is
        // worked out from the points instead of the event type.
        bool pressed = false;
        bool released = false;
        for (const QEventPoint &point : touch->points()) {
            pressed = pressed || point.state() == QEventPoint::State::Pressed;
            released = released || point.state() == QEventPoint::State::Released;
        }
        if (pressed)
            touchesBeganWithEvent(record);
        if (released)
            touchesEndedWithEvent(record);
        // A move is reported only when no finger went down or up. If one finger lifts while the
        // other moves, the trackers get the ended call alone.
        if (!pressed && !released)
            touchesMovedWithEvent(record);
        // Qt sends the updates of a touch sequence only to a widget that accepted its TouchBegin.
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        touchesCancelledWithEvent(TrackerEventAdapter::touches(*static_cast<QTouchEvent *>(event), *this));
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

// ---- drawing ----

void LTView::redrawOverlay()
{
    redrawLayer(m_overlayLayer);
}

void LTView::redrawLayer(LTLayer *layer)
{
    if (layer)
        layer->setNeedsDisplay();
    update();
}

void LTView::displayLayerNow(LTLayer *layer)
{
    if (layer)
        layer->display();
    update();
}

QImage LTView::renderCanvas()
{
    const QSizeF size = m_backingLayer->bounds().size();
    // At least 1 x 1, so that a collapsed view still asks for a valid bitmap. If none can be made
    // the image is null, and painting it draws nothing.
    auto context = qz::CgContext::createBitmap(std::max(1, int(size.width())), std::max(1, int(size.height())));
    if (!context)
        return {};
    m_backingLayer->composite(context.get());
    return context->makeImage();
}

void LTView::paintEvent(QPaintEvent *)
{
    const QImage canvas = renderCanvas();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), canvas);
}

void LTView::resizeEvent(QResizeEvent *event)
{
    // The backing layer and the overlay follow the view's size.
    const QSizeF delta = QSizeF(size()) - QSizeF(event->oldSize().isValid() ? event->oldSize() : size());
    QRectF backing = m_backingLayer->frame();
    backing.setSize(QSizeF(size()));
    m_backingLayer->setFrame(backing);
    QRectF overlay = m_overlayLayer->frame();
    // Grown by the difference and not set to the view's size, which keeps the overlay's margin:
    // from 800 x 600 to 900 x 700, an overlay of 816 x 616 becomes 916 x 716. Without a valid old
    // size the difference is zero.
    overlay.setSize(overlay.size() + delta);
    m_overlayLayer->setFrame(overlay);
    redrawOverlay();
    QWidget::resizeEvent(event);
}

void LTView::setDocumentEdited(bool edited)
{
    if (QWidget *w = window())
        w->setWindowModified(edited);
}

} // namespace qz::lighttable
