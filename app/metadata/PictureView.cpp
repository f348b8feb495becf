/*
 * Stores the picture and repaints; a refusal passed with a non-null image is dropped, clearing any
 * earlier one.
 */
#include "app/metadata/PictureView.h"

#include "app/metadata/PictureRefusal.h"

namespace qz {

PictureView::PictureView(QWidget *parent)
    : QWidget(parent)
{
}

void PictureView::setImage(const QImage &image, const QString &refusal)
{
    m_image = image;
    showPictureRefusal(this, image.isNull() ? refusal : QString());
    update();
}

} // namespace qz
