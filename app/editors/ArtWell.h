#pragma once

// The picture well of the graphic and vector panels: shows one picture fitted into the well,
// keeping its proportions, or nothing. Its tool tip can name the picture's file.

#include <QImage>
#include <QLabel>

namespace qz::editors {

class ArtWell : public QLabel
{
    Q_OBJECT

public:
    explicit ArtWell(QWidget *parent = nullptr);

    // The picture shown; null when the well is empty.
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);
    void clearImage() { setImage(QImage()); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showImage();

    QImage m_image;
};

} // namespace qz::editors
