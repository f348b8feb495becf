#pragma once

// The preview view of every editor window: it paints a background in one of six colours chosen by
// the settings' editorColorIndex, draws the watermarked preview scaled to fit, and turns two sibling
// buttons of its window into hover controls. While the pointer is inside the left or right 72-pixel
// strip, the view paints a white, half-transparent rounded highlight behind the image of the
// matching button (tag -998 left, -999 right, found among the view's siblings), and a click on that
// button's place clicks it.
//
// The fitting is computed in y-up terms (origin bottom left, as the drawing layer works) and turned
// into the widget's y-down rectangle in one place, yUpToWidget. Main thread only.

#include "app/metadata/PictureView.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>

namespace qz {
class QuazelGBSettings;
}

namespace qz::editors {

class EditorImage : public PictureView
{
    Q_OBJECT

public:
    static constexpr qint64 kLeftButtonTag = -998;
    static constexpr qint64 kRightButtonTag = -999;
    // The width of the left and right hover strips and the height of the bottom one.
    static constexpr int kZoneSize = 72;

    enum class Side { Left, Right, Bottom };

    explicit EditorImage(QWidget *parent = nullptr);

    // While the picture to show is on its way the view says so in its middle.
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    // The settings whose editorColorIndex colours the background; the shared object by default.
    void setSettings(const QuazelGBSettings *settings) { m_settings = settings; }

    // The background colour of an editorColorIndex (black for 0 and every unknown value).
    static QColor backgroundColor(quint64 index);

    // Where the image is drawn, in widget coordinates; empty without an image.
    QRect boundsRectToFitImage() const;
    // The same computation in y-up terms: an image of the size in the view bounds.
    static QRectF fitImageYUp(const QSizeF &imageSize, const QRectF &bounds);
    // A y-up rectangle of a view of the height as widget (y-down) coordinates.
    static QRectF yUpToWidget(const QRectF &rect, double viewHeight);

    // The hover zones in widget coordinates (left, right, bottom strip).
    QRect zoneRect(Side side) const;

    bool showLeft() const { return m_showLeft; }
    bool showRight() const { return m_showRight; }
    bool showBottom() const { return m_showBottom; }

    // The sibling button with the tag; null when the view has no such sibling.
    QWidget *sideButton(qint64 tag) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    // Entry into and exit from a hover zone.
    void mouseEntered(Side side);
    void mouseExited(Side side);

private:
    void trackPointer(const QPoint &position);
    // The highlighted button: the right one wins when both flags are set.
    QWidget *highlightedButton() const;
    QRect frameInView(const QWidget *button) const;

    QPointer<QObject> m_delegate;
    const QuazelGBSettings *m_settings = nullptr;
    bool m_showBottom = false;
    bool m_loading = false;
    bool m_showRight = false;
    bool m_showLeft = false;
    // Which zones held the pointer at its last move.
    bool m_inside[3] = {false, false, false};
};

} // namespace qz::editors
