#pragma once

// Shades a height field with a material: the field's slopes become surface normals and each normal
// picks the colour of the shading image at the matching place, the shading image standing for a
// ball of the material seen from the front (its centre faces the viewer, its left edge faces left,
// its top edge faces up). Flat parts take the colour at the centre of the shading image; the
// steeper a slope, the further out its colour comes from.
//
// The normal of a pixel is (-scale * dh/dx, -scale * dh/dy, 1), normalised, with y up and the
// height h from the field's red channel (see HeightFieldFilter); the colour is sampled bilinearly
// at ((nx + 1) / 2, (ny + 1) / 2) of the shading image (y up) and painted with the field's alpha.

#include <QImage>

namespace qz {

class ShadedMaterialFilter
{
public:
    static constexpr double kDefaultScale = 10.0;

    void setInputImage(const QImage &heightField) { m_input = heightField; }
    QImage inputImage() const { return m_input; }
    void setInputShadingImage(const QImage &shading) { m_shading = shading; }
    QImage inputShadingImage() const { return m_shading; }
    void setInputScale(double scale) { m_scale = scale; }
    double inputScale() const { return m_scale; }

    // The shaded image at the size of the height field, Format_RGBA64_Premultiplied. Null when the
    // height field or the shading image is missing.
    QImage outputImage() const;

private:
    QImage m_input;
    QImage m_shading;
    double m_scale = kDefaultScale;
};

} // namespace qz
