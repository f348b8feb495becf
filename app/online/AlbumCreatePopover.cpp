#include "app/online/AlbumCreatePopover.h"

#include <QEvent>
#include <QWidget>

namespace qz::online {

namespace {

// The arrow's tip stays this far from the control.
constexpr int kDistance = 2;

shell::AttachedWindow::Side sideOf(Qt::Edge edge)
{
    switch (edge) {
    case Qt::LeftEdge:
        return shell::AttachedWindow::SideLeft;
    case Qt::TopEdge:
        return shell::AttachedWindow::SideAbove;
    case Qt::BottomEdge:
        return shell::AttachedWindow::SideBelow;
    case Qt::RightEdge:
        break;
    }
    return shell::AttachedWindow::SideRight;
}

// The middle of the control's side the window stands on, in the control's window's coordinates.
QPoint anchorOn(const QWidget *control, shell::AttachedWindow::Side side)
{
    const QRect r = control->rect();
    QPoint local;
    switch (side) {
    case shell::AttachedWindow::SideLeft:
        local = QPoint(r.left(), r.center().y());
        break;
    case shell::AttachedWindow::SideAbove:
        local = QPoint(r.center().x(), r.top());
        break;
    case shell::AttachedWindow::SideBelow:
        local = QPoint(r.center().x(), r.bottom() + 1);
        break;
    default:
        local = QPoint(r.right() + 1, r.center().y());
        break;
    }
    return control->mapTo(control->window(), local);
}

} // namespace

AlbumCreatePopover::AlbumCreatePopover(QWidget *contentView, QObject *parent)
    : QObject(parent)
    , m_contentView(contentView)
    , m_contentSize(contentView ? contentView->size() : QSize())
{
}

AlbumCreatePopover::~AlbumCreatePopover()
{
    delete m_window.data();   // hands the form back
    delete m_contentView.data();
}

bool AlbumCreatePopover::isShown() const
{
    return m_window && m_window->isVisible();
}

void AlbumCreatePopover::showRelativeTo(QWidget *control, Qt::Edge edge)
{
    if (!control || !m_contentView)
        return;
    close();
    if (m_contentSize.isValid())
        m_contentView->resize(m_contentSize);
    QWidget *window = control->window();
    shell::AttachedWindow::Side side = sideOf(edge);
    side = shell::AttachedWindow::sideFor(m_contentView, window, anchorOn(control, side), side, kDistance);
    // The arrow points at the middle of the side the window ends up on.
    m_window = shell::AttachedWindow::showAttached(m_contentView, window, anchorOn(control, side), side, kDistance,
                                                   shell::AttachedWindow::Behavior::Transient);
    m_window->setObjectName(QStringLiteral("albumCreatePopover"));
    m_window->installEventFilter(this);
}

void AlbumCreatePopover::close()
{
    if (m_window)
        m_window->close();
    takeBack();
}

bool AlbumCreatePopover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
        // Not during the window's own event handling: it is deleted once the event is done.
        QMetaObject::invokeMethod(this, [this] { takeBack(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AlbumCreatePopover::takeBack()
{
    shell::AttachedWindow *window = m_window.data();
    if (!window || window->isVisible())
        return;
    m_window.clear();
    window->removeEventFilter(this);
    window->releaseView();
    window->deleteLater();
    emit closed();
}

} // namespace qz::online
