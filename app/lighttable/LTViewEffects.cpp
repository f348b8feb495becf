// Effect presets on the canvas: the fixed appearance keys each effect number writes into an item,
// and the two small layer styles taken from an item (text alignment, shadow offset).

#include "app/lighttable/LTView.h"

#include "app/lighttable/LTMaskLayer.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"

#include <utility>
#include <vector>

namespace qz::lighttable {

namespace {

using Write = std::pair<QString, QVariant>;

const qz::RgbaColor kClear = qz::RgbaColor::rgb(0, 0, 0, 0);
const qz::RgbaColor kBlack = qz::RgbaColor::rgb(0, 0, 0, 1);
const qz::RgbaColor kWhite = qz::RgbaColor::rgb(1, 1, 1, 1);

// A colour write: the colour string under the name followed by "RGBA".
Write colour(const QString &name, const qz::RgbaColor &value)
{
    QVariantMap stored;
    QuazelGBSettings_RGBAColor::addRGBAColor(name, value, stored);
    return {stored.firstKey(), stored.first()};
}

Write real(const char *key, double value)
{
    return {QString::fromLatin1(key), value};
}

Write integer(const char *key, qint64 value)
{
    return {QString::fromLatin1(key), value};
}

// The shadow of effects 2 and 3, in their order.
std::vector<Write> shadowPreset(const qz::RgbaColor &shadowColour, double direction)
{
    return {colour(QStringLiteral("backgroundColor"), kClear), real("dropshadowRadius", 2.0),
            colour(QStringLiteral("dropshadowColor"), shadowColour), real("dropshadowDirection", direction),
            real("dropshadow", 2.0), integer("CGBlendMode", 1000)};
}

} // namespace

void LTView::applyEffect(qint64 effect, LTMaskLayer *layer)
{
    if (!layer || !layer->source())
        return;
    const ItemRef item = layer->source();
    std::vector<Write> writes;
    switch (effect) {
    case 0:
        writes = {integer("CGBlendMode", 1006)};
        break;
    case 1:
        writes = {real("opacity", 1.0),          colour(QStringLiteral("backgroundColor"), kClear),
                  real("rotation", 0.0),         real("dropshadowRadius", 0.0),
                  real("dropshadow", 0.0),       real("frameThickness", 0.0),
                  integer("CGBlendMode", 1000)};
        break;
    case 2:
        writes = shadowPreset(kBlack, 135.0);
        break;
    case 3:
        writes = shadowPreset(kWhite, 180.0);
        break;
    case 4:
        writes = {colour(QStringLiteral("backgroundColor"), kClear), real("dropshadowRadius", 2.0),
                  real("dropshadowDirection", 135.0), colour(QStringLiteral("dropshadowColor"), kBlack),
                  integer("CGBlendMode", 1000)};
        break;
    case 6:
        writes = {integer("CGBlendMode", 1012)};
        break;
    default:
        if (effect >= 7 && effect <= 20) {
            writes = {colour(QStringLiteral("backgroundColor"), kWhite), integer("frameThickness", 20),
                      integer("cornerRadius", 5), integer("CGBlendMode", 1000)};
        }
        break;
    }
    // Each write notifies at once, and a notice may write further keys of the same item.
    for (const Write &write : writes)
        item->setValue(write.first, write.second);
    if (effect == 4) {
        // Read after the writes above: their notices may have changed the item.
        if (!item->contains(QStringLiteral("outlineColorRGBA")) && !item->contains(QStringLiteral("outlineColor"))) {
            const Write outline = colour(QStringLiteral("outlineColor"), kWhite);
            item->setValue(outline.first, outline.second);
        }
        if (item->value(QStringLiteral("outlineThickness")).toDouble() <= 0.01)
            item->setValue(QStringLiteral("outlineThickness"), 2.0);
    }
    setDocumentEdited(true);
    // The layer may have gone while the notices ran (its item left the canvas).
    if (LTMaskLayer *current = findObjectLayer(item.get()))
        updateWatermarkLocationScaleOffset(current, *item, true);
}

QString LTView::alignmConvert(const qz::ObservableItem *item)
{
    if (!item || !item->contains(QStringLiteral("textAlignment")))
        return QStringLiteral("center");
    switch (item->value(QStringLiteral("textAlignment")).toLongLong()) {
    case 1:
        return QStringLiteral("right");
    case 2:
        return QStringLiteral("center");
    default:
        return QStringLiteral("left");
    }
}

void LTView::applyDropshadow(const qz::ObservableItem *item, LTLayer *layer)
{
    if (!layer)
        return;
    const double d = item ? item->value(QStringLiteral("dropshadowDirection")).toDouble() : 0.0;
    const double v = item ? item->value(QStringLiteral("dropshadow")).toDouble() : 0.0;
    QSizeF offset(v, v);
    if (d == 0)
        offset = QSizeF(0, v);
    else if (d == 45)
        offset = QSizeF(v, v);
    else if (d == 90)
        offset = QSizeF(v, 0);
    else if (d == 135)
        offset = QSizeF(v, -v);
    else if (d == 180)
        offset = QSizeF(0, -v);
    else if (d == 225)
        offset = QSizeF(-v, -v);
    else if (d == 270)
        offset = QSizeF(-v, 0);
    else if (d == 315)
        offset = QSizeF(-v, v);
    layer->setShadowOffset(offset);
    layer->setShadowOpacity(0.5);
}

} // namespace qz::lighttable
