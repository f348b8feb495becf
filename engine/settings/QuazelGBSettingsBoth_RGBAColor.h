#pragma once

// Reading colour strings as drawing colours, and splitting a colour into its four channels. Used by
// the drawers and by the code shared with the preview plug-in.

#include "platform/text/RgbaColor.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

class QuazelGBSettingsBoth_RGBAColor
{
public:
    QuazelGBSettingsBoth_RGBAColor() = delete;

    // A four-component colour from the "RGBA" key, else from the plain key read as colour text; no
    // colour when neither key holds text.
    static std::optional<qz::RgbaColor> CGColorRefCreateFromRGBA(const QString &colorName, const QVariantMap &settings);

    // Red, green, blue and alpha: four components as they are; two (grey) as the level three times
    // and the alpha; a colour without components gives 0 in all four.
    static void myGetRGBFromColor(const qz::RgbaColor &color, double &red, double &green, double &blue, double &alpha);
};

} // namespace qz
