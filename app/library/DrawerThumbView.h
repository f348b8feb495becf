#pragma once

// The thumbnail of the watermark library: one image drawn fitted into the view, centred, its aspect
// kept; nothing without an image. It tells when its size changed.

#include <QImage>
#include <QWidget>

namespace qz::shell {

class DrawerThumbView final : public QWidget
{
    Q_OBJECT

public:
    explicit DrawerThumbView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    // Where the image is drawn in the view (empty without an image).
    QRect imageRect() const;

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
};

} // namespace qz::shell
