#pragma once

// A height field from a mask: the light parts of the mask are inside, the dark parts outside, and
// the field rises smoothly from the mask's edges towards its inside over about `inputRadius`
// pixels. It is the first half of the shaded relief of textured boxes (see ShadedMaterialFilter).
//
// The mask is read by its luminance (of the premultiplied pixels, so a half-transparent white counts
// as a half-light grey); the height is that luminance blurred with a Gaussian of sigma radius / 2,
// with everything outside the image counting as dark. The result keeps the coverage (alpha) of the
// mask, so a later shading only paints where the mask painted.

#include <QImage>

namespace qz {

class HeightFieldFilter
{
public:
    static constexpr double kDefaultRadius = 10.0;

    void setInputRadius(double radius) { m_radius = radius; }
    double inputRadius() const { return m_radius; }
    void setInputImage(const QImage &mask) { m_input = mask; }
    QImage inputImage() const { return m_input; }

    // The field at the size of the mask, as Format_RGBA32FPx4 (not premultiplied): red, green and
    // blue hold the height (0 to 1), alpha the mask's coverage. Null without an input image.
    QImage outputImage() const;

private:
    double m_radius = kDefaultRadius;
    QImage m_input;
};

} // namespace qz
