#pragma once

// A view that draws an image stretched to its size in nine parts, so that the corners keep their
// size: corner squares of side cornerWH at their own size, the edges stretched along one axis and
// the centre along both, without antialiasing.
//
//   auto *frame = new Draw9View(QRect(0, 0, 300, 120), bubble, parent);   // cornerWH 20
//
// The pieces are cut from the image on the first drawing and kept; a new image or corner size cuts
// them again.

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <array>

namespace qz {

class Draw9View : public QWidget
{
    Q_OBJECT

public:
    explicit Draw9View(QWidget *parent = nullptr);
    Draw9View(const QRect &frame, const QImage &image, QWidget *parent = nullptr);

    QImage mImage() const { return m_image; }
    void setMImage(const QImage &image);
    double cornerWH() const { return m_cornerWH; }
    void setCornerWH(double side);

    // A new image of the rectangle's size holding that part of the image; the rectangle is in image
    // coordinates with the origin at the bottom left. A null image without an image.
    QImage copyCroppedImageWithRect(const QRectF &rect) const;

    enum Piece {
        TopLeftCorner, TopEdgeFill, TopRightCorner,
        LeftEdgeFill, CenterFill, RightEdgeFill,
        BottomLeftCorner, BottomEdgeFill, BottomRightCorner,
    };
    // A cut piece (null before the first drawing).
    QImage piece(Piece which) const { return m_pieces[which]; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void cutPieces();
    void forgetPieces();

    QImage m_image;
    double m_cornerWH = 20;
    std::array<QImage, 9> m_pieces;
};

} // namespace qz
