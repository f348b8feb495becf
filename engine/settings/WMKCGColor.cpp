/*
 * Reads the four channels and builds a new RGB colour from them; the free function only forwards.
 */
#include "engine/settings/WMKCGColor.h"

namespace qz {

qz::RgbaColor WMKCGColor::CGColor(const qz::RgbaColor &color)
{
    return qz::RgbaColor::rgb(color.red(), color.green(), color.blue(), color.alpha());
}

qz::RgbaColor CGColorCreateFromNSColor(const qz::RgbaColor &color)
{
    return WMKCGColor::CGColor(color);
}

} // namespace qz
