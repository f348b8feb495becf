#pragma once

// The thumbnail of the watermark library: one image drawn fitted into the view, centred, its aspect
// kept; nothing without an image. It tells when its size changed.

#include "app/metadata/PictureView.h"

namespace qz::shell {

class DrawerThumbView final : public PictureView
{
    Q_OBJECT

public:
    explicit DrawerThumbView(QWidget *parent = nullptr);

    // Where the image is drawn in the view (empty without an image).
    QRect imageRect() const;

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace qz::shell
