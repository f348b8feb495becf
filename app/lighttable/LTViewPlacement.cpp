// Placing an item layer on the displayed image rectangle: the item's natural size, its frame,
// its scale against the image, its offsets as percentages, the box of its rotation, and its place
// on the nine-position grid.

#include "app/lighttable/LTView.h"

#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTRectString.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/settings/ObservableItem.h"
#include "platform/typesetter/Framesetter.h"

#include <cmath>

namespace qz::lighttable {

namespace {

// The item's own size before scaling: its text's size (1 x 10 for an empty text), else its
// graphic's stored size, else 100 x 100.
QSizeF naturalSize(const QVariantMap &values)
{
    const std::optional<qz::AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(values);
    // The key alone makes the item a text: when "string" is present but yields no attributed
    // string, the size is 1 x 10 and the graphic's keys are not consulted.
    const bool hasTextKey = values.contains(QStringLiteral("string"));
    if (text || hasTextKey) {
        if (!text || text->length() == 0)
            return QSizeF(1, 10);
        qz::Framesetter framesetter(*text);
        return framesetter.suggestFrameSize(QSizeF(qz::Framesetter::kUnlimited, qz::Framesetter::kUnlimited));
    }
    const quint64 gw = values.value(QStringLiteral("graphicsWidth")).toULongLong();
    const quint64 gh = values.value(QStringLiteral("graphicsHeight")).toULongLong();
    // Both sides must be non-zero; a missing key reads as 0, so a lone width falls back to 100 x
    // 100.
    if (gw != 0 && gh != 0)
        return QSizeF(double(gw), double(gh));
    return QSizeF(100, 100);
}

} // namespace

// Turns the item's keys into the layer's frame and writes nothing back. The order matters:
// thickness is added first so that it scales with the item, scaling works on the unturned size,
// and the rotation box is taken last because that box is what gets placed.
void LTView::updateWatermarkLocationScaleOffset(LTMaskLayer *layer, qz::ObservableItem &item, bool)
{
    if (!layer)
        return;
    const QRectF R = makeImageViewRect();
    const QVariantMap &d = item.values();

    const float t = d.value(QStringLiteral("frameThickness")).toFloat();
    const float offsetX = d.value(QStringLiteral("offsetX")).toFloat();
    const float offsetY = d.value(QStringLiteral("offsetY")).toFloat();
    const float s = d.value(QStringLiteral("scale")).toFloat();
    const QVariant storedType = d.value(QStringLiteral("scaleType"));
    // Without a stored type, a non-zero scale counts as type 1 (by width) and a zero scale as type
    // 0, which keeps the natural size.
    const qint64 k = storedType.isValid() ? storedType.toLongLong() : (s != 0.0f ? 1 : 0);
    const QVariant storedRotation = d.value(QStringLiteral("rotation"));
    const bool hasRotation = storedRotation.isValid();
    const float r = storedRotation.toFloat();
    const qint64 location = d.value(QStringLiteral("location")).toLongLong();

    const QSizeF natural = naturalSize(layer->source() ? layer->source()->values() : d);
    // The frame thickness counts once, not on both sides.
    double w = natural.width() + t;
    double h = natural.height() + t;

    if (k != 0 && s > 0) {
        // At a quarter turn the item's width runs along the image's height, so the image side to
        // compare with is swapped. Only exactly 90 and 270 count.
        const bool quarterTurn = hasRotation && (r == 90.0f || r == 270.0f);
        double reference = 0;
        double side = 0;
        if (k == 1) {
            reference = w;
            side = quarterTurn ? R.height() : R.width();
        } else {
            reference = h;
            side = quarterTurn ? R.width() : R.height();
        }
        if (reference > 0) {
            // One factor serves both sides, which keeps the aspect. With type 1, scale 50, an
            // image 800 wide and an item 200 x 100, it is 0.5 * (800 / 200) = 2, giving 400 x 200.
            const double factor = (double(s) / 100.0) * (side / reference);
            w *= factor;
            h *= factor;
        }
    }

    // Percentages of the displayed image, whatever "locationUnits" says.
    const float xOffset = offsetX * float(R.width()) / 100.0f;
    const float yOffset = offsetY * float(R.height()) / 100.0f;

    if (hasRotation && r != 0.0f) {
        const double a = double(r) * M_PI / 180.0;
        // Absolute values keep the box positive in every quadrant: 100 x 50 turned by 90 degrees
        // becomes 50 x 100, and by 180 degrees stays 100 x 50.
        const double c = std::abs(std::cos(a));
        const double sn = std::abs(std::sin(a));
        const double turnedW = w * c + h * sn;
        const double turnedH = w * sn + h * c;
        w = turnedW;
        h = turnedH;
    }

    const QPointF origin = DrawWatermarkEffects::v3getLocation(R, quint64(location), w, h,
                                                               QPointF(double(xOffset), double(yOffset)));
    // The frame is the upright box around the turned item, so handles and drags work with that
    // box.
    layer->setFrame(QRectF(origin, QSizeF(w, h)));
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("location %1 image %2 offsets %3, %4 layer %5 text size %6 x %7")
               .arg(location)
               .arg(stringFromRect(R))
               .arg(double(xOffset))
               .arg(double(yOffset))
               .arg(stringFromRect(layer->frame()))
               .arg(natural.width())
               .arg(natural.height());
    redrawOverlay();
}

} // namespace qz::lighttable
