// Two fingers over an item move and stretch its layer live: the box the fingers span moves the
// frame's origin and changes its size. Nothing is written into the item, so the next placement
// from its keys brings the former frame back. The cursor is hidden meanwhile and kept over the
// same relative spot of the item.

#include "app/lighttable/LTView.h"

#include "app/lighttable/DualTouchTracker.h"
#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LightTableLog.h"

#include <QCursor>
#include <QGuiApplication>

namespace qz::lighttable {

namespace {

const QString kLayer = QStringLiteral("layer");
const QString kInitialFrame = QStringLiteral("initialFrame");

} // namespace

void LTView::dualTouchesBegan(InputTracker *sender)
{
    auto *dual = dynamic_cast<DualTouchTracker *>(sender);
    if (!dual || m_editingSlide)
        return;
    const QPointF p = dual->initialPoint();
    for (qsizetype i = 0; i < m_backingLayer->sublayerCount(); ++i) {
        LTMaskLayer *layer = itemLayerAt(i);
        if (!layer || !layer->hitTest(p))
            continue;
        dual->setUserInfo(QVariantMap{{kLayer, QVariant::fromValue(static_cast<void *>(layer))},
                                      {kInitialFrame, layer->frame()}});
        dual->setUpdateTrackingAction(&LTView::dualTouchesMoved);
        dual->setEndTrackingAction(&LTView::dualTouchesEnded);
        disableTrackersExcluding(dual);
        if (!m_cursorOverridden) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
            m_cursorOverridden = true;
        }
        return;
    }
}

void LTView::dualTouchesMoved(InputTracker *sender)
{
    auto *dual = dynamic_cast<DualTouchTracker *>(sender);
    if (!dual)
        return;
    const QVariantMap info = dual->userInfo().toMap();
    LTMaskLayer *layer = liveItemLayer(info.value(kLayer).value<void *>());
    if (!layer)
        return;
    const QRectF f0 = info.value(kInitialFrame).toRectF();
    const QPointF o = dual->deltaOrigin();
    const QSizeF s = dual->deltaSize();
    const QRectF f1(f0.x() + o.x(), f0.y() + o.y(), f0.width() + s.width(), f0.height() + s.height());

    setupCAAnimationStack();
    layer->setFrame(f1);
    restoreCAAnimationStack();
    redrawOverlay();

    // The cursor stays over the same relative spot of the item. The warp needs a platform that
    // lets programs move the pointer (X11); elsewhere it does nothing.
    if (f0.width() <= 0 || f0.height() <= 0)
        return;
    const QPointF p0 = dual->initialPoint();
    const double u = (p0.x() - f0.x()) / f0.width();
    const double v = (p0.y() - f0.y()) / f0.height();
    const QPointF p1(f1.x() + u * f1.width(), f1.y() + v * f1.height());
    const QPointF widgetPoint(p1.x(), height() - p1.y());
    QCursor::setPos(mapToGlobal(widgetPoint.toPoint()));
}

void LTView::dualTouchesEnded(InputTracker *sender)
{
    auto *dual = dynamic_cast<DualTouchTracker *>(sender);
    if (!dual)
        return;
    LTMaskLayer *layer = liveItemLayer(dual->userInfo().toMap().value(kLayer).value<void *>());
    commitFrameChangeOfLayerResetCtrls(layer, false, true);
    dual->setUpdateTrackingAction(nullptr);
    dual->setEndTrackingAction(nullptr);
    enableTrackers();
    showCursorHiddenUntilMouseMoves();
}

void LTView::showCursorHiddenUntilMouseMoves()
{
    if (m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    // Shown again, but blank over the canvas until the mouse next moves.
    if (!m_cursorHiddenUntilMove)
        m_trackedMouseBefore = hasMouseTracking();
    m_cursorHiddenUntilMove = true;
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
}

} // namespace qz::lighttable
