/*
 * Paints the preview into an offscreen y-up bitmap and copies the exposed part to the widget,
 * while pointer events decide which sibling button is highlighted. Move, leave and press all go
 * through trackPointer, which turns positions into enter and exit calls; these set the hover flags
 * and ask for a repaint. Painting and clicking both read the flags through highlightedButton, so a
 * click goes to the button that is shown.
 */
#include "app/editors/EditorImage.h"

#include "app/editors/ViewTag.h"
#include "app/metadata/LoadingNotice.h"
#include "app/metadata/QZLThumbView.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/graphics/CgContext.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace qz::editors {

namespace {

// The image a button shows, at the size of its frame.
QImage buttonImage(const QWidget *button, const QSize &size)
{
    const auto *b = qobject_cast<const QAbstractButton *>(button);
    if (!b || b->icon().isNull() || size.isEmpty())
        return QImage();
    return b->icon().pixmap(size).toImage();
}

} // namespace

EditorImage::EditorImage(QWidget *parent)
    : PictureView(parent)
{
    // Without tracking, moves would arrive only while a mouse button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    // Qt no longer erases the background before painting, so paintEvent has to fill the exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor EditorImage::backgroundColor(quint64 index)
{
    switch (index) {
    case 1:
        return QColor::fromRgbF(1, 1, 1);
    case 2:
        return QColor::fromRgbF(0.9f, 0.9f, 0);
    case 3:
        return QColor::fromRgbF(0, 0.129f, 0.494f);
    case 4:
        return QColor::fromRgbF(0.2f, 0.262f, 0.03f);
    case 5:
        return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    default:
        return QColor::fromRgbF(0, 0, 0);
    }
}

QRectF EditorImage::fitImageYUp(const QSizeF &imageSize, const QRectF &bounds)
{
    return QZLThumbView::fitImageYUp(imageSize, bounds);
}

// In a view 400 high, a y-up rectangle at y 50 and 100 high gets the widget top 400 - 50 - 100 =
// 250; applying it again gives 50.
QRectF EditorImage::yUpToWidget(const QRectF &rect, double viewHeight)
{
    return QRectF(rect.x(), viewHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QRect EditorImage::boundsRectToFitImage() const
{
    if (image().isNull())
        return QRect();
    const QRectF yUp = fitImageYUp(image().size(), QRectF(0, 0, width(), height()));
    return yUpToWidget(yUp, height()).toRect();
}

// In a view of 600 by 400 the right strip starts at x 528 and the bottom one at widget y 328.
// Strips overlap in the corners, and left and right do so in a view narrower than 144.
QRect EditorImage::zoneRect(Side side) const
{
    // Left (x, y, 72, H), right (W - 72, y, 72, H) and bottom (x, y, W, 72), y up.
    QRectF yUp;
    switch (side) {
    case Side::Left:
        yUp = QRectF(0, 0, kZoneSize, height());
        break;
    case Side::Right:
        yUp = QRectF(width() - kZoneSize, 0, kZoneSize, height());
        break;
    case Side::Bottom:
        yUp = QRectF(0, 0, width(), kZoneSize);
        break;
    }
    return yUpToWidget(yUp, height()).toRect();
}

QWidget *EditorImage::sideButton(qint64 tag) const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    QWidget *found = findByTag<QWidget>(parent, tag);
    return found == this ? nullptr : found;
}

QWidget *EditorImage::highlightedButton() const
{
    if (m_showRight)
        return sideButton(kRightButtonTag);
    if (m_showLeft)
        return sideButton(kLeftButtonTag);
    return nullptr;
}

// A button's geometry is relative to its parent, hence the mapping; mapFrom needs that parent to
// be an ancestor of this view, as it is for a sibling.
QRect EditorImage::frameInView(const QWidget *button) const
{
    const QWidget *parent = button->parentWidget();
    const QPoint topLeft = parent ? mapFrom(parent, button->geometry().topLeft()) : button->geometry().topLeft();
    return QRect(topLeft, button->size());
}

void EditorImage::paintEvent(QPaintEvent *event)
{
    const double dpr = devicePixelRatioF();
    // Rounding up keeps a fractional edge covered: a width of 333 at ratio 1.5 is 499.5, so 500
    // pixels.
    const int pixelsWide = int(std::ceil(width() * dpr)), pixelsHigh = int(std::ceil(height() * dpr));
    std::unique_ptr<CgContext> cg = CgContext::createBitmap(pixelsWide, pixelsHigh);
    if (!cg)
        return;
    cg->scaleCTM(dpr, dpr);
    const double H = height();
    auto toYUp = [H](const QRectF &r) { return yUpToWidget(r, H); }; // the flip is its own inverse

    const quint64 index = (m_settings ? m_settings : QuazelGBSettings::sharedInstance())->editorColorIndex();
    cg->setFillColor(backgroundColor(index));
    cg->fillRect(toYUp(event->rect()));

    // Fitted to the whole view, not the exposed rectangle, so a partial repaint puts the image in
    // the same place.
    if (!image().isNull())
        cg->drawImage(fitImageYUp(image().size(), QRectF(0, 0, width(), height())), image());

    if (QWidget *button = highlightedButton()) {
        const QRect frame = frameInView(button);
        cg->saveGState();
        cg->beginPath();
        cg->addRoundedRect(toYUp(QRectF(frame).adjusted(-2, -2, 2, 2)), 8, 8);
        cg->setRGBFillColor(1, 1, 1, 0.5);
        cg->setAlpha(1);
        cg->fillPath();
        // Drops the highlight's fill colour and alpha before the button's picture is drawn over
        // it.
        cg->restoreGState();
        const QImage picture = buttonImage(button, frame.size());
        if (!picture.isNull())
            cg->drawImage(toYUp(frame), picture);
    }

    QImage canvas = cg->makeImage();
    canvas.setDevicePixelRatio(dpr);
    QPainter painter(this);
    // The source rectangle is in bitmap pixels, the target in widget units: at ratio 2, an exposed
    // 30 by 40 at (10, 20) is read as 60 by 80 from (20, 40). The ratio set on the canvas brings
    // it back to 30 by 40.
    painter.drawImage(event->rect().topLeft(), canvas, QRectF(QPointF(event->rect().topLeft()) * dpr,
                                                              QSizeF(event->rect().size()) * dpr));
    if (m_loading)
        paintLoadingNotice(painter, rect());
}

void EditorImage::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    update();
}

void EditorImage::mouseEntered(Side side)
{
    if (side == Side::Left)
        m_showLeft = true;
    else if (side == Side::Right)
        m_showRight = true;
    update();
}

void EditorImage::mouseExited(Side side)
{
    if (side == Side::Left)
        m_showLeft = false;
    else if (side == Side::Right)
        m_showRight = false;
    update();
}

void EditorImage::trackPointer(const QPoint &position)
{
    const Side sides[] = {Side::Left, Side::Right, Side::Bottom};
    for (Side side : sides) {
        bool &inside = m_inside[int(side)];
        // The test against rect() matters in a view narrower than a strip: at width 50 the right
        // strip would start at x -22.
        const bool now = rect().contains(position) && zoneRect(side).contains(position);
        if (now == inside)
            continue;
        inside = now;
        if (now)
            mouseEntered(side);
        else
            mouseExited(side);
    }
}

void EditorImage::mouseMoveEvent(QMouseEvent *event)
{
    trackPointer(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void EditorImage::leaveEvent(QEvent *event)
{
    // This point lies outside the view, so each zone still marked as entered gets its exit and the
    // highlight goes.
    trackPointer(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

void EditorImage::mousePressEvent(QMouseEvent *event)
{
    // Hover state follows the pointer even when the press is the first event seen at that place.
    trackPointer(event->position().toPoint());
    QWidget *button = highlightedButton();
    if (button && frameInView(button).contains(event->position().toPoint())) {
        if (auto *clickable = qobject_cast<QAbstractButton *>(button)) {
            clickable->click();
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace qz::editors
