#pragma once

// The shadow of the drawing state and the blur that makes it.
//
// The offset is in device space (pixels, y up) and is not turned or scaled by the current
// transformation; the blur is in device pixels too. A blur value b is drawn as a Gaussian blur of
// standard deviation sigma = b / 2, the relation the platform's shadows have (a blur of 0 gives a
// hard shadow). Shadows are made from the alpha of what is drawn, times the shadow colour.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSizeF>

namespace qz {

class CgShadow
{
public:
    CgShadow() = default;
    CgShadow(const QSizeF &offset, double blur, const QColor &color);

    // A shadow paints only with a colour of non-zero alpha.
    bool isOn() const;

    QSizeF offset() const { return m_offset; }
    double blur() const { return m_blur; }
    QColor color() const { return m_color; }

    // The Gaussian standard deviation of a blur value.
    static double sigmaForBlur(double blur);
    // How far, in pixels, a blur spreads a shape (zero for a hard shadow).
    static int spread(double blur);

    // The shadow of an ARGB32 premultiplied image: its alpha blurred and tinted with the colour.
    // The result is larger than the source by spread(blur) pixels on every side; *topLeft receives
    // where the result's top-left pixel lies relative to the source's top-left pixel.
    static QImage render(const QImage &source, double blur, const QColor &color, QPoint *topLeft);

    // Blurs an 8-bit coverage plane in place (width x height, rows of stride bytes).
    static void blurAlpha(unsigned char *plane, int width, int height, int stride, double sigma);

private:
    QSizeF m_offset;
    double m_blur = 0.0;
    QColor m_color;
};

} // namespace qz
