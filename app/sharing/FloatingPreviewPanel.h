#pragma once

// The floating preview panel: a small utility window above the other windows that shows one image
// in a thumbnail view, with a strip of buttons at its top right. It is never smaller than 200 by
// 200 points, can be dragged by its background, and keeps its frame across launches under a name
// ("watermarkPreview") in the preference domain.
//
//   auto *panel = new FloatingPreviewPanel(title);
//   panel->setContentRect(QRect(0, 0, 640, 480));
//   panel->setFrameUsingName("watermarkPreview");   // the saved frame wins over the content size
//   panel->setLoading(true);                         // until the picture is there
//   panel->imageView()->setImage(image);
//   panel->setLoading(false);
//   ...
//   panel->saveFrameUsingName("watermarkPreview");  // before it is put away
//
// Closing it with its close button only hides it. Its owner deletes it.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace qz {
class QZLThumbView;
}

namespace qz::shell {

class LRTitlebarAccessoryViewController;

class FloatingPreviewPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumSide = 200;
    // Room left free above and below the image inside the content area.
    static constexpr int kImageInset = 16;

    explicit FloatingPreviewPanel(const QString &title, QWidget *parent = nullptr);

    // The image view: the first control of the content area, resizing with the panel.
    QZLThumbView *imageView() const { return m_imageView; }
    // The area below the button strip that holds the image view.
    QWidget *contentView() const { return m_content; }
    // The strip at the top that holds the accessory controls.
    QWidget *titlebarStrip() const { return m_strip; }

    // Sizes the panel so that its content area has the rectangle's size (never below 200 by 200 for
    // the whole panel).
    void setContentRect(const QRect &rect);

    // Adds the controller's view at the right of the strip, left of the ones added before.
    void addTitlebarAccessoryViewController(LRTitlebarAccessoryViewController *controller);

    // Frames kept in the preference domain under "NSWindow Frame <name>" as "x y width height".
    // Applies the frame saved under the name; false when none (or an unusable one) is saved.
    bool setFrameUsingName(const QString &name);
    // Stores the panel's current frame under the name (written with the next synchronisation).
    void saveFrameUsingName(const QString &name) const;
    static QString frameKey(const QString &name);
    // The frame saved under the name; an invalid rectangle when none is.
    static QRect savedFrame(const QString &name);

    // The zoom button's action: fills the screen, or returns to the size before.
    void zoom();

    // While its picture is on its way (decoded and drawn on a worker, maybe waiting for memory
    // that a run holds) the panel says so over its image view; setting an image ends that.
    void setLoading(bool loading);
    bool isLoading() const;
    // In place of a picture: why it has none, when it cannot be read (PictureRefusal.h).
    // The next picture set takes the reason away.
    void showRefusal(const QString &refusal);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_stripLayout = nullptr;
    QWidget *m_content = nullptr;
    QZLThumbView *m_imageView = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace qz::shell
