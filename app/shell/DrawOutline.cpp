/*
 * Draws a rounded frame with a text label set into a gap in its top or bottom edge. Each paint
 * renders the whole picture into a bitmap with y pointing up and copies that to the widget.
 * drawViaCG measures the label first, because addEffectFrameLine sizes the gap from m_labelSize,
 * and then uses the corner size returned to place the text in the gap.
 */
#include "app/shell/DrawOutline.h"

#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qz::shell {

namespace {

// The smallest rectangle with whole-number corners that holds the rectangle.
QRectF integral(const QRectF &rect)
{
    const double left = std::floor(rect.left());
    const double bottom = std::floor(rect.top());   // y up: top() is the smallest y
    const double right = std::ceil(rect.left() + rect.width());
    const double top = std::ceil(rect.top() + rect.height());
    return QRectF(left, bottom, right - left, top - bottom);
}

} // namespace

DrawOutline::DrawOutline(const QRectF &frame, const AttributedString &theLabel, QWidget *parent)
    : QWidget(parent)
    , m_label(theLabel)
{
    setGeometry(frame.toAlignedRect());
}

void DrawOutline::setLabel(const AttributedString &label)
{
    m_label = label;
    update();
}

// 1 is top left, 2 top right, 3 bottom left and 4 bottom right.
void DrawOutline::setLabelLoc(qint64 loc)
{
    m_labelLoc = loc;
    update();
}

void DrawOutline::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void DrawOutline::setLineWidth(double width)
{
    m_lineWidth = width;
    update();
}

// The corner radius as a percentage of the frame's shorter side; 0 gives square corners.
void DrawOutline::setCornerWH(double percent)
{
    m_cornerWH = percent;
    update();
}

void DrawOutline::setLabelSpace(double space)
{
    m_labelSpace = space;
    update();
}

void DrawOutline::drawRect(CgContext &context)
{
    // Without a label nothing is drawn, not even the frame.
    if (m_label.isEmpty())
        return;
    context.saveGState();
    context.setStrokeColor(m_lineColor);
    context.setFillColor(m_lineColor);
    drawViaCG(context);
    context.restoreGState();
}

void DrawOutline::drawViaCG(CgContext &context)
{
    m_labelSize = measuredSize(m_label);
    // The label is centred on the frame's line, so the frame moves in by half the label's height
    // to leave room for the other half.
    const double h = m_labelSize.height() / 2.0;
    const QRectF bounds(0, 0, width(), height());
    const QRectF r = integral(bounds.adjusted(h, h, -h, -h));

    context.beginPath();
    context.setLineWidth(m_lineWidth);
    const double corner = addEffectFrameLine(context, r, m_cornerWH, m_cornerWH);
    context.setAlpha(1.0);
    context.strokePath();

    // y up: top() is the bottom edge, top() + height() the top edge.
    const double edge = (m_labelLoc == 3 || m_labelLoc == 4) ? r.top() : r.top() + r.height();
    // With a frame 200 wide from x 0, a corner of 10, a label 50 wide and a space of 5, the label
    // starts at 15 on the left or at 200 - 10 - 50 - 10 = 130 on the right.
    double x = 0;
    if (m_labelLoc == 1 || m_labelLoc == 3)
        x = r.left() + corner + m_labelSpace;
    else
        x = r.left() + r.width() - corner - m_labelSize.width() - 2 * m_labelSpace;
    const QRectF labelRect(x, edge - h, m_labelSize.width(), m_labelSize.height());
    drawLabel(context, labelRect, m_label.string(), nullptr);
}

float DrawOutline::addEffectFrameLine(CgContext &context, const QRectF &rect, double ovalWidth, double ovalHeight)
{
    // Square corners get the whole rectangle without a gap. Leaving here also avoids dividing by a
    // corner size of 0 below.
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return 2.0f;
    }
    const float shorter = std::min(float(rect.width()), float(rect.height()));
    // For a frame of 200 by 50 and 20 percent, c is 10. In units of c the frame is then 20 by 5
    // and every corner has radius 1.
    const float c = float(ovalWidth) * shorter / 100.0f;
    context.saveGState();
    context.translateCTM(rect.left(), rect.top());
    context.scaleCTM(c, c);

    // Differs from c only above 100 percent, where the corner would outgrow the side.
    const float cw = std::min(c, float(rect.width()));
    const float ch = std::min(c, float(rect.height()));
    const double w = float(rect.width()) / cw;
    const double hgt = float(rect.height()) / ch;
    // In the same example (10 + 50 + 10) / 10 = 7, so a gap on the left runs from 1 to 7 units, or
    // 10 to 70, around a label from 15 to 65.
    const double gapEnd = (cw + m_labelSize.width() + 2 * m_labelSpace) / cw;
    const double rightSpace = m_labelSpace / cw;

    // Each corner: an arc of radius 1 from the middle of one side towards the middle of the next,
    // counter-clockwise (y up), leaving the gap on the label's edge.
    const auto topLeft = [&] { context.addArcToPoint(0, hgt, 0, hgt / 2, 1); };
    const auto bottomLeft = [&] { context.addArcToPoint(0, 0, w / 2, 0, 1); };
    const auto bottomRight = [&] { context.addArcToPoint(w, 0, w, hgt / 2, 1); };
    const auto topRight = [&] { context.addArcToPoint(w, hgt, w / 2, hgt, 1); };
    // Each path starts at one end of the gap, goes round all four corners and stops at the other
    // end. It is left open, since closing it would draw a line through the label.
    switch (m_labelLoc) {
    case 1:
        context.moveToPoint(1, hgt);
        topLeft();
        bottomLeft();
        bottomRight();
        topRight();
        context.addLineToPoint(gapEnd, hgt);
        break;
    case 2:
        context.moveToPoint(w - gapEnd - rightSpace, hgt);
        topLeft();
        bottomLeft();
        bottomRight();
        topRight();
        break;
    case 3:
        context.moveToPoint(gapEnd, 0);
        bottomRight();
        topRight();
        topLeft();
        bottomLeft();
        break;
    case 4:
        context.moveToPoint(w - 1, 0);
        bottomRight();
        topRight();
        topLeft();
        bottomLeft();
        context.addLineToPoint(w - gapEnd - rightSpace, 0);
        break;
    default:
        break;
    }
    // Undone before drawViaCG strokes, so the scaling by c does not apply to the line width.
    context.restoreGState();
    return cw;
}

void DrawOutline::drawLabel(CgContext &context, const QRectF &textRect, const QString &text,
                            const TextAttributes *attributes)
{
    const AttributedString plain(text, attributes ? *attributes : TextAttributes());
    Framesetter(plain).createFrame(textRect).draw(context);
}

QImage DrawOutline::renderImage()
{
    // At least one pixel each way, so a widget of no size still asks for a valid bitmap.
    auto context = CgContext::createBitmap(std::max(1, width()), std::max(1, height()));
    if (!context)
        return QImage();
    drawRect(*context);
    return context->makeImage();
}

void DrawOutline::paintEvent(QPaintEvent *)
{
    const QImage image = renderImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}

} // namespace qz::shell
