/*
 * Turns numeric codes into fixed display names by using the code, less its starting value, as a
 * position in a constant table. The order of the entries is therefore the meaning of the codes,
 * and an entry inserted in the middle renames those after it. Codes outside a table get a default
 * or an empty text, and for locations and effects a log line as well.
 */
#include "engine/drawing/DrawLocationNames.h"

#include "engine/drawing/DrawingLog.h"
#include "engine/settings/WatermarkLocation.h"

#include <array>

namespace qz {

namespace {

// Row by row, so the index is row x 3 + column: 5 = 1 x 3 + 2 is "Center,Right".
const std::array<const char16_t *, qz::kWatermarkLocationCount> kLocationNames = {
    u"Top,Left",    u"Top,Center",    u"Top,Right",    u"Center,Left", u"Center,Center",
    u"Center,Right", u"Bottom,Left", u"Bottom,Center", u"Bottom,Right",
};

// Entry i belongs to blend index 1000 + i, which puts "Inverse" (entry 13) at 1013.
const std::array<const char16_t *, 18> kTransferModeNames = {
    u"Normal",     u"PlusDarker", u"PlusLighter", u"Darken", u"Lighten",  u"ColorDodge",
    u"ColorBurn",  u"SoftLight",  u"HardLight",   u"Hue",    u"Saturation", u"Color",
    u"Luminosity", u"Inverse",    u"Multiply",    u"Screen", u"Overlay",  u"XOR",
};

// Names repeat (entries 7 to 20 are the same), so a name cannot be mapped back to its number.
const std::array<const char16_t *, 23> kEffectNames = {
    u"Burnt effect",    u"No effect",       u"Engraved effect", u"Shadow effect",   u"Outline effect",
    u"Shadow effect",   u"Embossed effect", u"Textured effect", u"Textured effect", u"Textured effect",
    u"Textured effect", u"Textured effect", u"Textured effect", u"Textured effect", u"Textured effect",
    u"Textured effect", u"Textured effect", u"Textured effect", u"Textured effect", u"Textured effect",
    u"Textured effect", u"Embossed effect", u"Engraved effect",
};

const std::array<const char16_t *, 13> kKindNames = {
    u"Text",      u"Arc Text", u"Graphic", u"Vector Graphics (SVG)", u"Borders",     u"QR Code", u"Signature",
    u"Inkveil (invisible text)", u"EXIF Tags", u"Crop", u"Filter", u"Banner Text", u"X Lines",
};

} // namespace

QString DrawLocationNames::v3getLocationName(quint64 index)
{
    if (index < kLocationNames.size())
        return QString::fromUtf16(kLocationNames[index]);
    // The log shows the low 16 bits alone, so 65545 is reported as 9; the range test above used
    // the full index.
    QZ_LOG(lcDrawing) << QString::asprintf("Bad location %hu - default to Top,Left", static_cast<unsigned short>(index & 0xFFFF));
    return QString::fromUtf16(kLocationNames[0]);
}

QString DrawLocationNames::getTransferModeName(quint64 blendIndex)
{
    if (blendIndex == 99)
        return QStringLiteral("Inverse");
    if (blendIndex >= 1000 && blendIndex <= 1017)
        return QString::fromUtf16(kTransferModeNames[blendIndex - 1000]);
    return QStringLiteral("Normal");
}

QString DrawLocationNames::getEffectName(quint64 effect)
{
    if (effect < kEffectNames.size())
        return QString::fromUtf16(kEffectNames[effect]);
    if (effect == 99)
        return QStringLiteral("Inverse effect");
    QZ_LOG(lcDrawing) << QString::asprintf("Bad getEffectName %u", unsigned(effect & 0xFFFF));
    return QString();
}

QString DrawLocationNames::getNameForiOSType(int kind)
{
    // The kind is signed and counted from 1, so zero and negatives must be refused before the
    // subtraction and the cast to an unsigned position.
    if (kind >= 1 && kind <= int(kKindNames.size()))
        return QString::fromUtf16(kKindNames[std::size_t(kind - 1)]);
    return QString();
}

} // namespace qz
