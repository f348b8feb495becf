#pragma once

// The built-in linear RGB profile: 544 bytes of ICC version 2.2 display-profile data with the
// sRGB primaries and D65 white point (adapted to D50 by the Bradford matrix) and one gamma 1.0
// curve shared by the three channels.

#include <QByteArray>

namespace qz::shell {

QByteArray linearRGBProfileData();

} // namespace qz::shell
