/*
 * Paints an image in nine parts, driven by the paint event: missing pieces are cut first, then
 * laid out by the sizes they really have. The pieces are a cache that depends on the image and the
 * corner size, so each setter empties it before it asks for a repaint. Cutting counts from the
 * bottom left and painting from the top left; the crop method converts between the two.
 */
#include "app/pipeline/Draw9View.h"

#include <QPainter>

#include <cmath>

namespace qz {

Draw9View::Draw9View(QWidget *parent)
    : QWidget(parent)
{
}

Draw9View::Draw9View(const QRect &frame, const QImage &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    setGeometry(frame);
}

void Draw9View::setMImage(const QImage &image)
{
    m_image = image;
    // Pieces cut from the previous image would go on drawing it.
    forgetPieces();
    update();
}

void Draw9View::setCornerWH(double side)
{
    m_cornerWH = side;
    forgetPieces();
    update();
}

void Draw9View::forgetPieces()
{
    for (QImage &piece : m_pieces)
        piece = QImage();
}

QImage Draw9View::copyCroppedImageWithRect(const QRectF &rect) const
{
    if (m_image.isNull())
        return {};
    // Sizes are rounded to whole pixels, and an empty one gives a null piece. With an image 40
    // wide and corners of 20, the middle column is 40 - 2 * 20 = 0 wide and is simply not drawn.
    const QSize size(int(std::lround(rect.width())), int(std::lround(rect.height())));
    if (size.isEmpty())
        return {};
    QImage piece(size, QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    QPainter painter(&piece);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    // Bottom-left image coordinates to the image's top-left rows.
    const double imageHeight = m_image.deviceIndependentSize().height();
    // Shifts the whole image so that the wanted part lands on the small canvas. For height 100 and
    // corner 20, the top row has y = 80 and a shift of -(100 - 80 - 20) = 0; the bottom row has y
    // = 0 and a shift of -80.
    painter.drawImage(QPointF(-rect.x(), -(imageHeight - rect.y() - rect.height())), m_image);
    return piece;
}

void Draw9View::cutPieces()
{
    const QSizeF size = m_image.deviceIndependentSize();
    const double w = size.width(), h = size.height(), c = m_cornerWH;
    // The order must match the Piece enumeration, because the index here is the index into the
    // pieces. The first row is the top one, hence y = h - c.
    const QRectF rects[9] = {
        {0, h - c, c, c}, {c, h - c, w - 2 * c, c}, {w - c, h - c, c, c},
        {0, c, c, h - 2 * c}, {c, c, w - 2 * c, h - 2 * c}, {w - c, c, c, h - 2 * c},
        {0, 0, c, c}, {c, 0, w - 2 * c, c}, {w - c, 0, c, c},
    };
    for (int i = 0; i < 9; ++i) {
        if (m_pieces[i].isNull())
            m_pieces[i] = copyCroppedImageWithRect(rects[i]);
    }
}

void Draw9View::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    cutPieces();
    // Happens when the corner size rounds to nothing; the layout below has no measure without this
    // piece.
    if (m_pieces[TopLeftCorner].isNull())
        return;
    QPainter painter(this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);

    // Corners at their own size, edges and centre filling the rest of the bounds.
    const int W = width(), H = height();
    const int left = m_pieces[TopLeftCorner].width(), top = m_pieces[TopLeftCorner].height();
    const int right = m_pieces[BottomRightCorner].isNull() ? left : m_pieces[BottomRightCorner].width();
    const int bottom = m_pieces[BottomRightCorner].isNull() ? top : m_pieces[BottomRightCorner].height();
    // A widget of 300 by 120 with corners of 20 leaves a middle of 260 by 80. When the widget is
    // narrower than two corners the middle becomes 0, its parts are skipped, and the right
    // corners, painted later, cover part of the left ones.
    const int midW = std::max(0, W - left - right), midH = std::max(0, H - top - bottom);
    const auto draw = [&](Piece which, const QRect &target) {
        if (!m_pieces[which].isNull() && !target.isEmpty())
            painter.drawImage(target, m_pieces[which]);
    };
    draw(TopLeftCorner, QRect(0, 0, left, top));
    draw(TopEdgeFill, QRect(left, 0, midW, top));
    draw(TopRightCorner, QRect(W - right, 0, right, top));
    draw(LeftEdgeFill, QRect(0, top, left, midH));
    draw(CenterFill, QRect(left, top, midW, midH));
    draw(RightEdgeFill, QRect(W - right, top, right, midH));
    draw(BottomLeftCorner, QRect(0, H - bottom, left, bottom));
    draw(BottomEdgeFill, QRect(left, H - bottom, midW, bottom));
    draw(BottomRightCorner, QRect(W - right, H - bottom, right, bottom));
    painter.restore();
}

} // namespace qz
