#pragma once

// A view that strokes an outline frame with rounded corners and leaves a gap in one edge for a
// label drawn across that edge (a group box drawn the y-up way). The frame runs half the label's
// height inside the view's bounds, so the label centred on an edge stays inside the view.
//
// labelLoc: 1 top left, 2 top right, 3 bottom left, 4 bottom right; any other value draws no frame,
// only the label. cornerWH is the corner size in percent of the frame's shorter side; 0 strokes a
// plain rectangle without a gap. Without a label the view draws nothing.
//
//   qz::shell::DrawOutline box(QRectF(0, 0, 240, 120), qz::AttributedString(tr("Output")));
//   box.setLabelLoc(1);

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace qz {
class CgContext;
}

namespace qz::shell {

class DrawOutline : public QWidget
{
public:
    // The view at the frame's place and size with the defaults: no frame (labelLoc 0), red lines
    // 3.5 points wide, corners of 20 percent, no label space.
    DrawOutline(const QRectF &frame, const AttributedString &theLabel, QWidget *parent = nullptr);

    const AttributedString &label() const { return m_label; }
    void setLabel(const AttributedString &label);
    qint64 labelLoc() const { return m_labelLoc; }
    void setLabelLoc(qint64 loc);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    double cornerWH() const { return m_cornerWH; }
    void setCornerWH(double percent);
    double labelSpace() const { return m_labelSpace; }
    void setLabelSpace(double space);
    // The label's size as measured by the last drawing.
    QSizeF labelSize() const { return m_labelSize; }
    void setLabelSize(const QSizeF &size) { m_labelSize = size; }

    // The view's drawing into a y-up context the size of its bounds.
    void drawRect(CgContext &context);
    // Strokes the frame with the current stroke colour and draws the label.
    void drawViaCG(CgContext &context);
    // Adds the frame path for the rectangle; answers the corner size (2 for a plain rectangle).
    float addEffectFrameLine(CgContext &context, const QRectF &rect, double ovalWidth, double ovalHeight);
    // Draws the text in the rectangle (y up), in the default style when no attributes are given.
    void drawLabel(CgContext &context, const QRectF &textRect, const QString &text, const TextAttributes *attributes);

    // The bounds drawn into an image (transparent where nothing is drawn).
    QImage renderImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AttributedString m_label;
    qint64 m_labelLoc = 0;
    QColor m_lineColor = Qt::red;
    double m_lineWidth = 3.5;
    double m_cornerWH = 20.0;
    double m_labelSpace = 0.0;
    QSizeF m_labelSize;
};

} // namespace qz::shell
