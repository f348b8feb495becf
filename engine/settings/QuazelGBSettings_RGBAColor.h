#pragma once

// Writing colours into settings dictionaries as colour strings (RGBAColorString), and reading them
// back as text-system colours. Items, preference groups and settings models keep every colour so.

#include "platform/text/RgbaColor.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

class QuazelGBSettings_RGBAColor
{
public:
    QuazelGBSettings_RGBAColor() = delete;

    // Stores the colour's text under the name followed by "RGBA", replacing what was there; an entry
    // under the plain name is left as it is. A colour without components is written as all zeros.
    static void addRGBAColor(const QString &colorName, const qz::RgbaColor &color, QVariantMap &settings);
    // The same for a drawing colour.
    static void addRGBAFromCGColor(const QString &colorName, const qz::RgbaColor &color, QVariantMap &settings);

    // A four-component colour from the "RGBA" key, else from the plain key read as colour text; no
    // colour when neither key holds text.
    static std::optional<qz::RgbaColor> NSColorFromRGBA(const QString &colorName, const QVariantMap &settings);
};

} // namespace qz
