// Drawing one prepared watermark item into an output bitmap, and the context set-up it uses.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/drawing/TileGrid.h"
#include "engine/drawing/borderDraw.h"
#include "engine/drawing/objectDraw.h"
#include "engine/drawing/vector/VectorImage.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"

#include <cmath>

namespace qz {

namespace {

// The effects for which processOneWMKObject takes over the driver's rendering of the text as the
// item's own graphic.
bool isEmbossEffect(quint64 effect)
{
    return effect == 2 || effect == 6 || effect == 21 || effect == 22;
}

// A flip is on only when it is stored as the boolean true.
bool storedTrue(const QVariantMap &item, const QString &key)
{
    // The type is tested first because QVariant would also turn the number 1 or the text "true"
    // into true; stored like that, a flip counts as off.
    const QVariant v = item.value(key);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// A colour of vector art: a colour with alpha exactly 0 is taken opaque; none gives the fallback.
QColor vectorColour(const QVariantMap &item, const QString &name, const QColor &fallback)
{
    QColor colour = DrawItemValue::color(item, name);
    if (!colour.isValid())
        return fallback;
    if (colour.alphaF() == 0.0)
        colour.setAlphaF(1.0);
    return colour;
}

} // namespace

void DrawWatermark::loadCoreEfects(const QString &)
{
    // Built once per object: processOneWMKObject calls this for every item it draws, and later
    // calls end here with the filter already in place.
    if (sharpenFilter)
        return;
    sharpenValue = 100;
    UnsharpMaskFilter filter;
    filter.inputRadius = sharpenValue;
    sharpenFilter = filter;
}

void DrawWatermark::setupWaterMarkEffect(qz::CgContext *context)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return;
    }
    DrawWatermarkEffects::setBlendMode(context, blendMode);
    // Set for every effect, not just for 4, so that a stroke mode left on the context by earlier
    // text does not carry over.
    context->setTextDrawingMode(effect == 4 ? qz::CgTextDrawingMode::FillStroke : qz::CgTextDrawingMode::Fill);
}

void DrawWatermark::setupDropShadow(qz::CgContext *context)
{
    myShadowOffset = objectDraw::applyDropShadow(context, shadowOffset, dropshadowDirection, dropshadowRadius,
                                                 dropshadowColor);
}

// Works out offsets and padding, then sends vector art to drawVectorArt and every other kind to
// m_driver, and afterwards copies the driver's findings back into this object. The item must have
// been prepared before, since kind, units and m_itemDrawable are read from members and not from
// the map.
void DrawWatermark::processOneWMKObject(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    // Cleared ahead of every return, so that a reason left by the previous item is not reported
    // for this one.
    m_itemNoRoom.clear();
    m_itemTooSmallToSee.clear();
    if (!bitmap) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return;
    }
    loadCoreEfects();
    const double W = rect.width();
    const double H = rect.height();
    // Units of 0 mean percent of the page: offsets 10 and 5 on a 2000 x 1000 page give (200, 50).
    // Other units are used as they stand.
    offsetPT = locationUnits == 0 ? QPointF(W * double(offsetX) / 100.0, H * double(offsetY) / 100.0)
                                  : QPointF(double(offsetX), double(offsetY));
    // Read afresh for each item, because drawVectorArt overwrites the member with the scaled
    // value.
    padding = DrawItemValue::number(item, kWmkItemTextboxPadding);

    if (!m_itemDrawable) {
        // An image item without its graphic, or a text item without text: nothing of its own.
        QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
            << QStringLiteral("Item of kind %1 has nothing to draw.").arg(wmkIOStype);
        return;
    }

    const qint32 kind = wmkIOStype;
    // Vector art needs offsetPT and padding from above but not the driver, so it leaves before any
    // driver state or m_previousItemGraphic is touched.
    if (kind == WatermarkTypeVectorClipArt) {
        drawVectorArt(rect, bitmap, item);
        return;
    }
    if (kind != WatermarkTypeBorder && kind != WatermarkTypeCrossingLines && kind != WatermarkTypeBannerText
        && kind != WatermarkTypeArcText) {
        // In percent the vertical padding follows the height and the horizontal the width: 5 on a
        // 2000 x 1000 page gives paddingV 50 and paddingH 100.
        if (locationUnits == 0) {
            paddingV = H * padding / 100.0;
            paddingH = W * padding / 100.0;
        } else {
            paddingV = padding;
            paddingH = padding;
        }
    }

    // The driver draws the item with the text as its tags were replaced for this image.
    m_driver.setAttributedString(attributedString);
    // Kept only to compare cache keys after the drawing; a QImage copy shares its pixels, so this
    // costs next to nothing.
    const QImage before = m_driver.watermarkGraphic();
    m_driver.processOneWMKObject(rect, bitmap, driverItem(item));
    m_itemNoRoom = m_driver.noRoom();
    m_itemTooSmallToSee = m_driver.tooSmallToSee();

    if (kind == WatermarkTypeBorder) {
        if (auto *b = dynamic_cast<borderDraw *>(border()))
            b->setGw(double(b->watermarkGraphic().height()));
    } else if ((kind == WatermarkTypeText || kind == WatermarkTypeArcText || kind == WatermarkTypeBannerText)
               && attributedString && isEmbossEffect(effect)) {
        // The engraved or embossed rendering of the text becomes the item's graphic.
        const QImage rendered = m_driver.watermarkGraphic();
        // A different key means the driver made a new image during this call. With the same key
        // the item keeps the graphic it had.
        if (!rendered.isNull() && rendered.cacheKey() != before.cacheKey()) {
            watermarkGraphic = rendered;
            if (kind == WatermarkTypeBannerText) {
                watermarkGraphicWidth = quint64(rendered.width());
                watermarkGraphicHeight = quint64(rendered.height());
            }
        }
    }
    m_previousItemGraphic = watermarkGraphic.isNull() ? 0 : watermarkGraphic.cacheKey();
}

// Parses the art, settles its size, finds the places through the callbacks of a MarkLayout and
// draws one copy at each. It relies on processOneWMKObject having just set offsetPT and the
// unscaled padding.
void DrawWatermark::drawVectorArt(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    const QByteArray data = item.value(kEmbeddedVectorArtTag_iOS).toByteArray();
    if (data.isEmpty())
        return;
    const double W = rect.width();
    const double H = rect.height();
    // One value serves all four sides, taken from the width: 5 on a page 2000 wide gives 100. The
    // member is changed in place, so a second pass without reading it again would scale it twice.
    if (locationUnits == 0)
        padding = W * padding / 100.0;

    VectorImage art;
    art.setViewRect(QRectF());
    art.setDrawShadowOnce(false);
    art.setStrokeWidth(1);
    const int rc = art.parseBSVGData(data);
    if (rc != 0) {
        QZ_LOG(lcPipeline) << QStringLiteral("vector graphics data error rc=%1").arg(rc);
        return;
    }
    art.setStrokeWidth(DrawItemValue::floatNumber(item, QStringLiteral("lineWidth"), 1.0f));
    art.setStrokeColor(vectorColour(item, kLTViewWmkPropertyTextColor, QColor(Qt::black)));
    art.setFillColor(vectorColour(item, kLTViewWmkPropertyBackgroundColor, QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3)));
    art.setFlip(true);
    double w = art.GetSize().width();
    double h = art.GetSize().height();

    // Type 1 fits the width and type 2 the height, keeping the proportions: art of 300 x 200 at
    // 100 percent on a page 1200 wide gets s = 4 and becomes 1200 x 800. Any other type gives 0,
    // and the size check below then ends the drawing.
    if (scaleWithInUse) {
        const bool whole = ScaleWithinPercentage == 100;
        const double targetW = whole ? W : W * fitByScale;
        const double targetH = whole ? H : H * fitByScale;
        const double natural = scaleType == 1 ? w : h;
        const double s = natural > 0 ? (scaleType == 1 ? targetW / w : scaleType == 2 ? targetH / h : 0.0) : 0.0;
        w = std::floor(w * s);
        h = std::floor(h * s);
    }
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(w > 0) || !(h > 0)) {
        QZ_LOG(lcPipeline) << QStringLiteral("Vector art of size %1 x %2 is not drawn.").arg(w).arg(h);
        return;
    }

    const bool flipV = storedTrue(item, kvFlip_iOS);
    const bool flipH = storedTrue(item, khFlip_iOS);
    const bool repeat = repeatWatermark;
    // The size is positive by now, so only a negative gap can fail here: art 50 wide with a gap of
    // -50 has a pitch of 0, and the tiles would never advance.
    if (repeat && !(float(w) + float(tileGap) > 0 && float(h) + float(tileGap) > 0)) {
        QZ_LOG(lcPipeline) << QStringLiteral("Vector art tiles of pitch %1 x %2 are not drawn.")
                                  .arg(float(w) + float(tileGap))
                                  .arg(float(h) + float(tileGap));
        return;
    }

    // The art at size (aw, ah): a single copy in its box (the art the padding inside it), a tile
    // on its own; both turned and flipped about the box's centre.
    double aw = w, ah = h;
    // Art of 100 x 50 with padding 10 has a box of 120 x 70 and starts at (10, 10) in it; as a
    // tile its box is 100 x 50 and it starts at (0, 0).
    const auto box = [&] { return repeat ? QSizeF(aw, ah) : QSizeF(aw + 2 * padding, ah + 2 * padding); };
    const auto artAt = [&] { return repeat ? QPointF(0, 0) : QPointF(padding, padding); };
    qz::MarkLayout mark;
    // Measures the ink through the same turn and flip that the drawing loop applies, so the fit is
    // judged on what will be painted. The two must be changed together.
    mark.layOutAt = [&](double factor) {
        aw = w * factor;
        ah = h * factor;
        const QRectF ink = art.inkBounds(artAt().x(), artAt().y(), float(aw), float(ah));
        return ink.isEmpty() ? QRectF() : objectDraw::rotationFlipTransform(box(), flipV, flipH, rotation, box()).mapRect(ink);
    };
    mark.places = [&]() -> QList<QPointF> {
        if (repeat)
            return qz::rendererTilePlaces(qz::RendererTiles::VectorArt, rect, offsetPT, QSizeF(aw, ah), tileGap,
                                          m_driver.fitsIntoImage());
        return {DrawWatermarkEffects::v3getLocation(rect, location, box().width(), box().height(), offsetPT)};
    };
    mark.drawableSmaller = [&] { return aw >= 1.0 && ah >= 1.0; };
    // Tiles are limited to the room between the offsets, a single copy to the whole page.
    mark.largestCopy = repeat ? qz::roomBetweenOffsets(rect, offsetPT).size() : rect.size();
    QList<QPointF> places;
    if (m_driver.fitsIntoImage()) {
        const qz::FittedMark fitted = qz::fitMark(rect, mark);
        if (!fitted.drawn) {
            QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
                << QStringLiteral("Vector art of %1 x %2 has no room in %3 x %4").arg(w).arg(h).arg(W).arg(H);
            m_itemNoRoom = QStringLiteral("the vector art does not fit inside the image");
            return;
        }
        places = fitted.places;
    } else {
        // No fitting: aw and ah still hold the full size w x h, so the places are found for that
        // size.
        places = mark.places();
    }

    for (const QPointF &origin : std::as_const(places)) {
        if (repeat)
            textLocation = origin;
        // Saved and restored for each copy, since the move and the turn add up in the context's
        // matrix and each tile would otherwise start from the one before. The move comes first so
        // that the turn is about the centre of the box at its own place.
        bitmap->saveGState();
        bitmap->setAlpha(opacity);
        bitmap->translateCTM(origin.x(), origin.y());
        objectDraw::applyRotationFlipTranslate(bitmap, box(), flipV, flipH, rotation, box());
        art.Draw(bitmap, artAt().x(), artAt().y(), float(aw), float(ah));
        bitmap->restoreGState();
    }
}

} // namespace qz
