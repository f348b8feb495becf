/*
 * Shows a caller's widget in a frameless, translucent window whose painted arrow points at a given
 * place. The constructor settles the side, takes the view in as a child and calls layOut, which
 * computes m_bubble and m_tip, places the window and sets its mask. outline() builds the shape
 * from those two and m_side, and the mask, the painting and the popup's hit test share it, so they
 * agree. The view stays the caller's: the destructor runs releaseView to cut it loose.
 */
#include "app/shell/AttachedWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace qz::shell {

const QColor AttachedWindow::kBackgroundColor = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.8f);
const QColor AttachedWindow::kBorderColor = QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.8f);

namespace {

constexpr int kInset = AttachedWindow::kViewMargin + AttachedWindow::kBorderWidth;

// The lent view's size: as the caller sized it, else as it would like to be.
QSize viewSize(const QWidget *view)
{
    if (!view)
        return QSize(0, 0);
    // Qt sets WA_Resized once a widget has been given an explicit size. The constructor resizes
    // the view to this result, so layOut measures the same size again.
    return view->testAttribute(Qt::WA_Resized) ? view->size() : view->sizeHint().expandedTo(view->minimumSize());
}

QSize bubbleSize(const QWidget *view)
{
    return viewSize(view) + QSize(2 * kInset, 2 * kInset);
}

bool vertical(AttachedWindow::Side side)
{
    return side == AttachedWindow::SideBelow || side == AttachedWindow::SideAbove;
}

QSize windowSize(const QSize &bubble, AttachedWindow::Side side)
{
    // A view of 200 by 100 has a bubble of 230 by 130 (15 more on each side), and a window of 230
    // by 146 below the point or 246 by 130 beside it.
    return vertical(side) ? bubble + QSize(0, AttachedWindow::kArrowHeight) : bubble + QSize(AttachedWindow::kArrowHeight, 0);
}

QPoint tipFor(const QPoint &point, AttachedWindow::Side side, int distance)
{
    switch (side) {
    case AttachedWindow::SideAbove:
        return point - QPoint(0, distance);
    case AttachedWindow::SideRight:
        return point + QPoint(distance, 0);
    case AttachedWindow::SideLeft:
        return point - QPoint(distance, 0);
    default:
        return point + QPoint(0, distance);
    }
}

// The screen area that holds the point (the primary screen's when none does).
QRect screenAreaAt(const QPoint &globalPoint)
{
    if (const QScreen *screen = QGuiApplication::screenAt(globalPoint))
        return screen->availableGeometry();
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return QRect();
}

} // namespace

// The parent is the top-level window that holds `window`, not `window` itself. Without one, the
// point is taken as global and the new window has no parent to delete it.
AttachedWindow::AttachedWindow(QWidget *view, QWidget *window, const QPoint &point, Side side, int distance,
                               Behavior behavior)
    : QWidget(window ? window->window() : nullptr,
              (behavior == Behavior::Transient ? Qt::Popup : Qt::Tool) | Qt::FramelessWindowHint
                  | Qt::NoDropShadowWindowHint)
    , m_view(view)
    , m_behavior(behavior)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("attachedWindow"));
    const QPoint global = window ? window->mapToGlobal(point) : point;
    const QSize bubble = bubbleSize(view);
    // An explicit side is kept even where the window does not fit; sideFor is the call that weighs
    // it first. m_side must be final before layOut reads it.
    m_side = side == SideAutomatic ? chooseSide(bubble, global, screenAreaAt(global), distance) : side;
    if (view) {
        const QSize size = viewSize(view);
        view->setParent(this);
        view->resize(size);
        // setParent hides a widget, so the view needs its own show() to appear along with this
        // window.
        view->show();
    }
    layOut(global, distance);
}

AttachedWindow::~AttachedWindow()
{
    // Has to happen here: QWidget's destructor deletes the remaining children, and the view would
    // be among them.
    releaseView();
}

QWidget *AttachedWindow::releaseView()
{
    QWidget *view = m_view.data();
    m_view.clear();
    // A view that the caller has meanwhile put under another parent is left there untouched, and
    // is still returned.
    if (view && view->parent() == this) {
        view->hide();
        view->setParent(nullptr);
    }
    return view;
}

AttachedWindow *AttachedWindow::showAttached(QWidget *view, QWidget *window, const QPoint &point, Side side,
                                             int distance, Behavior behavior)
{
    auto *attached = new AttachedWindow(view, window, point, side, distance, behavior);
    attached->show();
    attached->raise();
    attached->activateWindow();
    // The view's first control that takes the keyboard gets it.
    if (view) {
        // The view comes first, then its descendants at any depth. The TabFocus bit is part of
        // StrongFocus and WheelFocus too, but not of ClickFocus.
        QList<QWidget *> candidates{view};
        candidates += view->findChildren<QWidget *>();
        for (QWidget *candidate : std::as_const(candidates)) {
            if (candidate->focusPolicy() & Qt::TabFocus) {
                candidate->setFocus(Qt::ActiveWindowFocusReason);
                break;
            }
        }
    }
    return attached;
}

AttachedWindow::Side AttachedWindow::chooseSide(const QSize &bubble, const QPoint &globalPoint, const QRect &screen,
                                                int distance)
{
    if (screen.isEmpty())
        return SideBelow;
    for (const Side side : {SideBelow, SideAbove, SideRight, SideLeft}) {
        if (fitsOnSide(bubble, globalPoint, screen, distance, side))
            return side;
    }
    return SideBelow;
}

// Measures the room from the tip to the screen's edge along the arrow. Across it only the size has
// to fit, because layOut slides the window that way to keep it inside.
bool AttachedWindow::fitsOnSide(const QSize &bubble, const QPoint &globalPoint, const QRect &screen, int distance,
                                Side side)
{
    const QSize size = windowSize(bubble, side);
    const QPoint tip = tipFor(globalPoint, side, distance);
    switch (side) {
    case SideBelow:
        // bottom() and right() of a QRect are the last pixel inside, hence the + 1. On a screen
        // 1080 high from 0, a point at y 930 with distance 10 and a window 146 high ends at 1086
        // and fails below; above, it starts at 920 - 146 = 774 and fits.
        return tip.y() + size.height() <= screen.bottom() + 1 && size.width() <= screen.width();
    case SideAbove:
        return tip.y() - size.height() >= screen.top() && size.width() <= screen.width();
    case SideRight:
        return tip.x() + size.width() <= screen.right() + 1 && size.height() <= screen.height();
    case SideLeft:
        return tip.x() - size.width() >= screen.left() && size.height() <= screen.height();
    default:
        return false;
    }
}

AttachedWindow::Side AttachedWindow::sideFor(const QWidget *view, const QWidget *window, const QPoint &point,
                                             Side preferred, int distance)
{
    const QPoint global = window ? window->mapToGlobal(point) : point;
    const QSize bubble = bubbleSize(view);
    const QRect screen = screenAreaAt(global);
    if (preferred != SideAutomatic && (screen.isEmpty() || fitsOnSide(bubble, global, screen, distance, preferred)))
        return preferred;
    return chooseSide(bubble, global, screen, distance);
}

void AttachedWindow::layOut(const QPoint &globalPoint, int distance)
{
    const QSize bubble = bubbleSize(m_view);
    const QSize size = windowSize(bubble, m_side);
    const QPoint tip = tipFor(globalPoint, m_side, distance);
    QPoint topLeft;
    switch (m_side) {
    case SideAbove:
        topLeft = QPoint(tip.x() - size.width() / 2, tip.y() - size.height());
        break;
    case SideRight:
        topLeft = QPoint(tip.x(), tip.y() - size.height() / 2);
        break;
    case SideLeft:
        topLeft = QPoint(tip.x() - size.width(), tip.y() - size.height() / 2);
        break;
    default:
        topLeft = QPoint(tip.x() - size.width() / 2, tip.y());
        break;
    }
    // Across the arrow the window keeps on the screen; the arrow still points at the place, from
    // the bubble's straight edge (outline()).
    const QRect screen = screenAreaAt(globalPoint);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow; a window wider than the screen starts at its left edge. On a screen 1920 wide
    // from 0, a tip at x 1915 and a width of 230 give 1800, pulled back to 1690.
    if (!screen.isEmpty()) {
        if (vertical(m_side))
            topLeft.setX(std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        else
            topLeft.setY(std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }

    switch (m_side) {
    case SideBelow:
        m_bubble = QRect(QPoint(0, kArrowHeight), bubble);
        break;
    case SideRight:
        m_bubble = QRect(QPoint(kArrowHeight, 0), bubble);
        break;
    default:
        m_bubble = QRect(QPoint(0, 0), bubble);
        break;
    }
    // Taken after the clamping, so the tip keeps its place on the screen while the window slides:
    // 1915 - 1690 = 225.
    m_tip = tip - topLeft;
    setGeometry(QRect(topLeft, size));
    // Without a compositing window manager a translucent window shows black where it paints
    // nothing: the mask keeps the window to its outline there too.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    if (m_view)
        m_view->move(m_bubble.topLeft() + QPoint(kInset, kInset));
}

QPoint AttachedWindow::arrowTip() const
{
    return mapToGlobal(m_tip);
}

QRect AttachedWindow::bubbleRect() const
{
    return m_bubble;
}

QPainterPath AttachedWindow::outline() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(m_bubble), kCornerRadius, kCornerRadius);
    // The arrow's base reaches one pixel into the bubble so that the two join without a seam, and
    // stays on the straight part of the edge when the tip lies near a corner (or beyond it).
    const qreal half = kArrowBaseWidth / 2.0;
    // The base's middle stays at least 8 + 10 = 18 from the bubble's ends. In a bubble 230 wide,
    // right() is 229, so a tip at x 225 gets a base centred on 211 and the arrow leans towards the
    // tip.
    const qreal reach = kCornerRadius + half;
    const qreal baseX = std::clamp(qreal(m_tip.x()), m_bubble.left() + reach, std::max(m_bubble.left() + reach, m_bubble.right() - reach));
    const qreal baseY = std::clamp(qreal(m_tip.y()), m_bubble.top() + reach, std::max(m_bubble.top() + reach, m_bubble.bottom() - reach));
    QPolygonF arrow;
    switch (m_side) {
    case SideBelow:
        arrow << QPointF(baseX - half, m_bubble.top() + 1) << QPointF(m_tip) << QPointF(baseX + half, m_bubble.top() + 1);
        break;
    case SideAbove:
        // bottom() already lies one pixel inside the bubble's real edge, so it needs no
        // correction; the same goes for right() below.
        arrow << QPointF(baseX - half, m_bubble.bottom()) << QPointF(m_tip) << QPointF(baseX + half, m_bubble.bottom());
        break;
    case SideRight:
        arrow << QPointF(m_bubble.left() + 1, baseY - half) << QPointF(m_tip) << QPointF(m_bubble.left() + 1, baseY + half);
        break;
    default:
        arrow << QPointF(m_bubble.right(), baseY - half) << QPointF(m_tip) << QPointF(m_bubble.right(), baseY + half);
        break;
    }
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    // United into one shape, so that the border drawn along it does not cross the arrow's base.
    return path.united(tip);
}

void AttachedWindow::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void AttachedWindow::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

QToolButton *AttachedWindow::addCloseButton(std::function<void()> action)
{
    if (!m_closeButton) {
        m_closeButton = new QToolButton(this);
        m_closeButton->setObjectName(QStringLiteral("closeButton"));
        m_closeButton->setText(QStringLiteral("\u00D7"));
        m_closeButton->setToolTip(tr("Close"));
        m_closeButton->setAutoRaise(true);
        m_closeButton->setFocusPolicy(Qt::NoFocus);
        // 10 + 5 - 3 = 12 pixels square and 3 in from the bubble's corner, the button ends at 15,
        // where the view begins.
        m_closeButton->setFixedSize(kBorderWidth + kViewMargin - 3, kBorderWidth + kViewMargin - 3);
        m_closeButton->move(m_bubble.topLeft() + QPoint(3, 3));
        m_closeButton->show();
    }
    // A further call keeps the button and swaps the action. This drops every connection to
    // clicked, including any made elsewhere on the returned button.
    disconnect(m_closeButton, &QToolButton::clicked, nullptr, nullptr);
    connect(m_closeButton, &QToolButton::clicked, this, [action] {
        if (action)
            action();
    });
    return m_closeButton;
}

void AttachedWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    // Source mode writes a colour with its alpha in place of what is there, so the border replaces
    // the background beneath it instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(path, m_background);
    // The border lies inside the outline: a stroke twice as wide, clipped to it.
    painter.setClipPath(path);
    painter.strokePath(path, QPen(m_border, 2 * kBorderWidth));
}

void AttachedWindow::mousePressEvent(QMouseEvent *event)
{
    if (m_behavior == Behavior::Transient) {
        // Outside the window the popup's own handling closes it; outside the painted outline
        // (the corners beside the arrow) counts as outside too.
        if (rect().contains(event->position().toPoint()) && !outline().contains(event->position()))
            close();
        else
            QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Global coordinates, because local ones shift as the window moves. Pressed at (500, 300) with
    // the window at (400, 250), the offset is (100, 50); a cursor at (520, 310) then moves the
    // window to (420, 260).
    m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void AttachedWindow::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is checked too, so a drag whose release never arrived here does not go on.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void AttachedWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace qz::shell
