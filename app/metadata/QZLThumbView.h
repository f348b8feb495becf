#pragma once

// The small image view of the information panel, the progress panel and other windows: one image
// fitted into the view on a black (or clear) background, drawn without smoothing, and mouse clicks
// and drags reported to a delegate as fractions of the shown image.
//
//   auto *view = new QZLThumbView(parent);
//   view->setImage(thumbnail);            // a null image clears the view (and a refusal shown)
//   view->setDelegate(&tracker);          // gets mouseDown/mouseUp with 0..1 fractions
//
// Rectangles and fractions use the view's own coordinates with the origin at the bottom left and y
// counting up, as the callers' image coordinates do: a click near the bottom edge of the image
// gives a yPos near 0. Sizes are in device-independent pixels of the image.

#include "app/metadata/PictureView.h"

#include <QImage>
#include <QRectF>

class QMouseEvent;

namespace qz {

// What a thumbnail view tells about the mouse. Every operation is optional: the fraction forms
// (mouseDownXPos, mouseUpXPos) fall back to the plain forms, which do nothing unless overridden.
class QZLThumbViewDelegate
{
public:
    virtual ~QZLThumbViewDelegate() = default;
    // The first press and every drag, with the position as fractions of the image (0..1 inside).
    virtual void mouseDownXPos(QMouseEvent *event, float xPos, float yPos);
    virtual void mouseUpXPos(QMouseEvent *event, float xPos, float yPos);
    virtual void mouseDown(QMouseEvent *event) { Q_UNUSED(event) }
    virtual void mouseUp(QMouseEvent *event) { Q_UNUSED(event) }
};

class QZLThumbView : public PictureView
{
    Q_OBJECT

public:
    explicit QZLThumbView(QWidget *parent = nullptr);


    // While the picture the view is to show is on its way, the view says so in its middle (over
    // the image it shows meanwhile, if any).
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }

    bool backgroundClear() const { return m_backgroundClear; }
    void setBackgroundClear(bool clear);

    // Not owned; may be null.
    QZLThumbViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QZLThumbViewDelegate *delegate) { m_delegate = delegate; }

    // Where the image is drawn in the view: its own size centred when it fits, else scaled to fit
    // keeping its aspect, made integral and inset by 1. Bottom-left origin. Empty without image.
    QRectF boundsRectToFitImage() const;
    // An image of that size fitted into the bounds, both in y-up terms: kept at its size and
    // centred when it fits, else scaled to the bounds with the scaled side in single precision;
    // made integral outward and inset by 1. Empty for an empty image.
    static QRectF fitImageYUp(const QSizeF &imageSize, const QRectF &bounds);
    // Where the image lies for mouse positions within a frame: scaled down (never up) to fit and
    // centred on whole pixels. Bottom-left origin.
    QRectF imageRectForFrame(const QRectF &frame) const;

    // The view's bounds with the origin at the bottom left.
    QRectF bounds() const { return QRectF(0, 0, width(), height()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSizeF imageSize() const;
    void trackMouse(QMouseEvent *event, bool up);

    bool m_backgroundClear = false;
    bool m_loading = false;
    QZLThumbViewDelegate *m_delegate = nullptr;
};

} // namespace qz
