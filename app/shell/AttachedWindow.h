#pragma once

// A small frameless window that points at a place in another window with a painted arrow: the one
// form of every popover and attached window of the application. It lends a view of the caller,
// stays open when the user clicks elsewhere (it closes only when asked, or by its close button),
// follows its parent window to the front, and is moved by dragging its background. A transient one
// (a popup) closes instead when the user clicks outside it or presses Escape, and does not move.
//
//   auto *attached = AttachedWindow::showAttached(passView, infoPanel, clickPoint,
//                                                 AttachedWindow::SideAutomatic, 10);
//   attached->addCloseButton([this] { closeAttachedWindow(); });
//   ...
//   delete attached;   // hands passView back to its owner, hidden and without a parent
//
// Geometry: the view sits inside a rounded bubble, `viewMargin` from a border of `borderWidth`;
// the arrow of `arrowHeight` sits on the side that faces the point, its tip `distance` from it.
// Colours, margins and heights default to the application's look and may be changed before the
// window is shown. Main thread only.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace qz::shell {

class AttachedWindow : public QWidget
{
    Q_OBJECT

public:
    // Where the window stands relative to the point it points at.
    enum Side {
        SideAutomatic = -1, // the first of below, above, right, left that fits on the screen
        SideBelow = 0,      // under the point, the arrow on its top edge pointing up
        SideAbove = 1,
        SideRight = 2,
        SideLeft = 3,
    };

    enum class Behavior {
        Attached,   // stays until closed; dragged by its background
        Transient,  // a popup: an outside click or Escape closes it
    };

    static const QColor kBackgroundColor; // white 0.7, alpha 0.8
    static const QColor kBorderColor;     // white 0.8, alpha 0.8
    static constexpr int kViewMargin = 5;
    static constexpr int kBorderWidth = 10;
    static constexpr int kArrowHeight = 16;
    static constexpr int kArrowBaseWidth = 20;
    static constexpr int kCornerRadius = 8;

    // Lends the view (reparented into this window) and places the window so that its arrow points
    // at `point` (in `window`'s coordinates) from `side` at `distance`. The window is a child of
    // `window` (deleted with it); it is not shown yet.
    AttachedWindow(QWidget *view, QWidget *window, const QPoint &point, Side side, int distance,
                   Behavior behavior = Behavior::Attached);
    // Gives the view back: hidden and without a parent, unless it was deleted meanwhile.
    ~AttachedWindow() override;

    // Makes the window, shows it above `window` and makes it the active window.
    static AttachedWindow *showAttached(QWidget *view, QWidget *window, const QPoint &point, Side side = SideAutomatic,
                                        int distance = 10, Behavior behavior = Behavior::Attached);

    QWidget *view() const { return m_view; }
    // Hands the view back now (hidden, without a parent) and answers it; null when it is gone.
    QWidget *releaseView();
    // The side chosen (never SideAutomatic).
    Side side() const { return m_side; }
    // The arrow's tip in global coordinates, as placed (moving the window moves it along).
    QPoint arrowTip() const;
    // The bubble (without the arrow) in this window's coordinates.
    QRect bubbleRect() const;

    // A small close button in the bubble's top left corner; pressing it runs the action.
    QToolButton *addCloseButton(std::function<void()> action);
    QToolButton *closeButton() const { return m_closeButton; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &color);

    // The area the window paints (bubble and arrow), in this window's coordinates.
    QPainterPath outline() const;

    // The side a window of the size takes to point at the global point on the screen's free area.
    static Side chooseSide(const QSize &bubble, const QPoint &globalPoint, const QRect &screen, int distance);
    // Whether a window of the size fits on the screen on that side of the point.
    static bool fitsOnSide(const QSize &bubble, const QPoint &globalPoint, const QRect &screen, int distance, Side side);
    // The side a window lending the view takes to point at `point` (in `window`'s coordinates):
    // `preferred` where it fits on the screen there, else the automatic choice.
    static Side sideFor(const QWidget *view, const QWidget *window, const QPoint &point, Side preferred, int distance);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layOut(const QPoint &globalPoint, int distance);

    QPointer<QWidget> m_view;
    Side m_side = SideBelow;
    QColor m_background = kBackgroundColor;
    QColor m_border = kBorderColor;
    QRect m_bubble;
    // The arrow's tip in this window's coordinates.
    QPoint m_tip;
    QToolButton *m_closeButton = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    Behavior m_behavior = Behavior::Attached;
};

} // namespace qz::shell
