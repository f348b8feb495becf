/*
 * Paints the image of the base view, working out the target rectangle from the current widget size
 * at each paint, so a resize leaves no stored geometry to update.
 */
#include "app/library/DrawerThumbView.h"

#include <QPainter>

namespace qz::shell {

DrawerThumbView::DrawerThumbView(QWidget *parent)
    : PictureView(parent)
{
    setMinimumSize(40, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRect DrawerThumbView::imageRect() const
{
    if (image().isNull() || width() <= 0 || height() <= 0)
        return QRect();
    // A 400x200 image in a 100x100 view is fitted to 100x50 and placed at (0, 25).
    const QSize fitted = image().size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void DrawerThumbView::paintEvent(QPaintEvent *)
{
    if (image().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), image());
}

void DrawerThumbView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace qz::shell
