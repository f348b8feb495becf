/*
 * Keeps the picture at full size and derives the shown pixmap from it on each change or resize, so
 * repeated resizing does not lower its quality.
 */
#include "app/editors/ArtWell.h"

#include <QPixmap>

namespace qz::editors {

ArtWell::ArtWell(QWidget *parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(120, 96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(110);
}

void ArtWell::setImage(const QImage &image)
{
    m_image = image;
    showImage();
}

void ArtWell::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showImage();
}

void ArtWell::showImage()
{
    if (m_image.isNull()) {
        clear();
        return;
    }
    // Leaves a margin of 4 pixels on each side.
    const QSize room = contentsRect().size() - QSize(8, 8);
    QImage shown = m_image;
    // Smaller pictures are not enlarged. The 1 x 1 minimum keeps the target size valid when the
    // margin uses up all the room.
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
}

} // namespace qz::editors
