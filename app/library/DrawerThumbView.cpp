#include "app/library/DrawerThumbView.h"

#include "app/metadata/PictureRefusal.h"

#include <QPainter>

namespace qz::shell {

DrawerThumbView::DrawerThumbView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(40, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DrawerThumbView::setImage(const QImage &image)
{
    m_image = image;
    // A picture, or none, in place of the reason a picture was refused.
    showPictureRefusal(this, QString());
    update();
}

QRect DrawerThumbView::imageRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return QRect();
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void DrawerThumbView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), m_image);
}

void DrawerThumbView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace qz::shell
