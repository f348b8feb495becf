/*
 * Forwards colour writes and reads on a settings map to RGBAColorString, which decides both the
 * key and the text form. The two writers do identical work, so a colour stored through either is
 * read back the same way, to the six decimals the text keeps.
 */
#include "engine/settings/QuazelGBSettings_RGBAColor.h"

#include "engine/settings/RGBAColorString.h"

namespace qz {

void QuazelGBSettings_RGBAColor::addRGBAColor(const QString &colorName, const qz::RgbaColor &color,
                                              QVariantMap &settings)
{
    settings.insert(RGBAColorString::keyFor(colorName), RGBAColorString::format(color));
}

void QuazelGBSettings_RGBAColor::addRGBAFromCGColor(const QString &colorName, const qz::RgbaColor &color,
                                                    QVariantMap &settings)
{
    settings.insert(RGBAColorString::keyFor(colorName), RGBAColorString::format(color));
}

std::optional<qz::RgbaColor> QuazelGBSettings_RGBAColor::NSColorFromRGBA(const QString &colorName,
                                                                         const QVariantMap &settings)
{
    return RGBAColorString::read(colorName, settings);
}

} // namespace qz
