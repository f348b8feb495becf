#pragma once

// The stored form of a colour: the text "RGBA:%f,%f,%f,%f" (red, green, blue, alpha; 0 to 1 by
// convention, never clamped) under the colour's name followed by "RGBA". The number form is fixed:
// "." as decimal separator and six decimals, whatever the locale.

#include "platform/text/RgbaColor.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

class RGBAColorString
{
public:
    RGBAColorString() = delete;

    // "backgroundColor" -> "backgroundColorRGBA".
    static QString keyFor(const QString &colorName);

    // "RGBA:1.000000,0.000000,0.000000,1.000000" for opaque red; a grey colour repeats its level.
    static QString format(const qz::RgbaColor &color);

    // Reads the text leniently: white space before each token is skipped, the prefix and the commas
    // may be missing, a number that cannot be read leaves that channel and every later one at 0, and
    // text after the fourth number is ignored. Always a four-component colour.
    static qz::RgbaColor parse(const QString &text);

    // The colour stored under the name: the "RGBA" key, else the plain key read as colour text. No
    // colour when both are absent or the key found does not hold text.
    [[nodiscard]] static std::optional<qz::RgbaColor> read(const QString &colorName, const QVariantMap &settings);
};

} // namespace qz
