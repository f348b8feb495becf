/*
 * Reads a named colour from a settings map by handing the lookup to RGBAColorString, and copies a
 * colour's four channels into separate doubles, so callers need neither the key rules nor the
 * colour class's interface.
 */
#include "engine/settings/QuazelGBSettingsBoth_RGBAColor.h"

#include "engine/settings/RGBAColorString.h"

namespace qz {

std::optional<qz::RgbaColor> QuazelGBSettingsBoth_RGBAColor::CGColorRefCreateFromRGBA(const QString &colorName,
                                                                                      const QVariantMap &settings)
{
    return RGBAColorString::read(colorName, settings);
}

void QuazelGBSettingsBoth_RGBAColor::myGetRGBFromColor(const qz::RgbaColor &color, double &red, double &green,
                                                       double &blue, double &alpha)
{
    red = color.red();
    green = color.green();
    blue = color.blue();
    alpha = color.alpha();
}

} // namespace qz
