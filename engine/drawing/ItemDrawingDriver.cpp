#include "engine/drawing/ItemDrawingDriver.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/CharacterTextDraw.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/graphics/CgContext.h"
#include "platform/graphics/CgImage.h"
#include "platform/typesetter/Framesetter.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

enum Kind {
    KindText = 1,
    KindArcText = 2,
    KindGraphic = 3,
    KindVector = 4,
    KindBorder = 5,
    KindQRCode = 6,
    KindSignature = 7,
    KindBannerText = 12,
    KindXLines = 13,
};

bool isEmbossEffect(quint64 effect)
{
    return effect == 2 || effect == 6 || effect == 21 || effect == 22;
}

// The lines of a text: it breaks only at its line and paragraph breaks; a final break ends the
// last line.
int lineCount(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
        if (lineBreak && i + 1 < text.size())
            ++lines;
    }
    return lines;
}

// Whether an arc or banner drawer has characters to draw.
bool hasCharacters(const WatermarkItemDrawer *drawer)
{
    const auto *characters = dynamic_cast<const CharacterTextDraw *>(drawer);
    return characters && !characters->text().isEmpty();
}

// The height of one line of an arc or banner drawer's characters, in its font; 0 without.
double characterLineHeight(const WatermarkItemDrawer *drawer)
{
    const auto *characters = dynamic_cast<const CharacterTextDraw *>(drawer);
    if (!characters || characters->text().isEmpty())
        return 0.0;
    return qz::measuredSize(QStringLiteral("X"), characters->richStrAttributes()).height();
}

// Whether a box placed at the item's location with the offset (or, repeated, two tiles of it and
// the gap across and one up, inside the offsets on both sides) lies inside rect. Offsets pointing
// outwards count as none.
bool boxInsideImage(const QSizeF &box, const QRectF &rect, QPointF offset, qint64 location, bool repeat, double gap)
{
    offset = QPointF(std::max(0.0, offset.x()), std::max(0.0, offset.y()));
    // Every other row of tiles is shifted by half a tile: two tiles must fit across.
    if (repeat)
        return 2 * box.width() + gap <= rect.width() - 2 * offset.x() && box.height() + gap <= rect.height() - 2 * offset.y();
    const QRectF image(0, 0, rect.width(), rect.height());
    const QPointF origin = DrawWatermarkEffects::v3getLocation(image, quint64(location), box.width(), box.height(), offset);
    return origin.x() >= 0.0 && origin.y() >= 0.0 && origin.x() + box.width() <= image.width()
           && origin.y() + box.height() <= image.height();
}

} // namespace

bool ItemDrawingDriver::boxInside(const QSizeF &box, const QRectF &rect, const QPointF &offset, bool repeat,
                                  double gap) const
{
    return boxInsideImage(box, rect, offset, m_common.locationIndex(), repeat, gap);
}

ItemDrawingDriver::ItemDrawingDriver(DrawerFactories factories)
    : m_factories(std::move(factories))
{
}

ItemDrawingDriver::~ItemDrawingDriver() = default;

WatermarkItemDrawer *ItemDrawingDriver::drawerFor(std::unique_ptr<WatermarkItemDrawer> &slot,
                                                  const DrawerFactory &factory, const char *role)
{
    if (!slot && factory)
        slot = factory();
    if (!slot)
        QZ_LOG(lcDrawing) << QStringLiteral("No %1 drawer to draw with.").arg(QLatin1String(role));
    return slot.get();
}

bool ItemDrawingDriver::embossed() const
{
    return isEmbossEffect(m_common.effect());
}

QImage ItemDrawingDriver::createImageWithKnockoutWhite(const QImage &image, const QString &debugText)
{
    if (image.isNull())
        return QImage();
    const QImage masked = qz::CgImage::createWithMaskingColors(image, {254, 255, 254, 255, 254, 255});
    if (masked.isNull()) {
        QString description;
        QDebug(&description).nospace() << image;
        QZ_LOG(lcDrawing) << QStringLiteral("knockOutWhite failed on %1\nImage may have an alpha component or masking color "
                                            "associated with it.\nUse Preview to convert via exporting image without "
                                            "alpha. Mask %2, AlphaInfo %3, (%4)")
                                 .arg(debugText)
                                 .arg(int(qz::CgImage::isMask(image)))
                                 .arg(qz::CgImage::alphaInfo(image))
                                 .arg(description);
        return image.copy();
    }
    return masked;
}

std::optional<QImage> ItemDrawingDriver::graphicFromPath(const QVariantMap &item) const
{
    const QString stored = DrawItemValue::string(item, kWmkItemGraphicsPath);
    if (stored.isEmpty()) {
        QZ_LOG(lcDrawing) << QStringLiteral("Graphics failed to load: '%1'").arg(stored);
        return std::nullopt;
    }
    QString path = wmkResourcePaths::myFixPathToFullOSPath(stored);
    if (!QFileInfo::exists(path) && path.startsWith(QStringLiteral("/Applications"))) {
        const QString marker = QStringLiteral("/Contents/Resources/");
        const qsizetype at = path.indexOf(marker);
        if (at >= 0)
            path = wmkResourcePaths::resourcesFolder() + QLatin1Char('/') + path.mid(at + marker.size());
    }
    QImage image(path);
    if (image.isNull()) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Graphics failed to load: '%1'").arg(path);
        return std::nullopt;
    }
    return image;
}

bool ItemDrawingDriver::preloadSelectedWatermarkItem(const QVariantMap &item)
{
    const qint64 kind = DrawItemValue::integer(item, kWmkItemWatermarkType);
    WatermarkItemDrawer *text = drawerFor(m_textDrawing, m_factories.text, "text");
    WatermarkItemDrawer *graphic = drawerFor(m_bitmapGraphic, m_factories.graphic, "image");
    switch (kind) {
    case KindText:
        if (text)
            text->wmk4LoadObject(item);
        break;
    case KindArcText:
        if (WatermarkItemDrawer *arc = drawerFor(m_arc, m_factories.arc, "arc text"))
            arc->wmk4LoadObject(item);
        break;
    case KindBannerText:
        if (WatermarkItemDrawer *bar = drawerFor(m_bar, m_factories.bar, "banner text"))
            bar->wmk4LoadObject(item);
        break;
    case KindBorder:
        if (WatermarkItemDrawer *b = drawerFor(m_border, m_factories.border, "border"))
            b->wmk4LoadObject(item);
        // The renderer's blend mode, effect and opacity for these kinds are the item's own, not
        // those of the item prepared before it.
        m_common.wmk4LoadObject(item);
        return true;
    case KindXLines:
        if (WatermarkItemDrawer *x = drawerFor(m_xLine, m_factories.xLine, "crossing-lines"))
            x->wmk4LoadObject(item);
        m_common.wmk4LoadObject(item);
        return true;
    default:
        break;
    }

    m_common.wmk4LoadObject(item);
    if (kind == KindText || kind == KindArcText || kind == KindBannerText) {
        m_outlineColor = DrawItemValue::color(item, kLTViewWmkPropertyOutlineColor);
        m_outlineThickness = DrawItemValue::number(item, kLTViewWmkPropertyOutlineThickness);
    }
    if (m_attributedText) {
        m_attributedString = m_attributedText(item);
    } else {
        std::optional<qz::AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(item);
        m_attributedString = text ? std::make_shared<const qz::AttributedString>(std::move(*text)) : AttributedStringRef();
    }

    if (kind == KindGraphic || kind == KindQRCode || kind == KindSignature) {
        const std::optional<QImage> loaded = m_graphic ? m_graphic(item) : graphicFromPath(item);
        if (!loaded)
            return false;
        QImage image = *loaded;
        if (DrawItemValue::boolean(item, kWmkItemKnockOutWhite))
            image = createImageWithKnockoutWhite(image, DrawItemValue::string(item, kWmkItemGraphicsPath));
        m_watermarkGraphic = image;
        if (graphic)
            graphic->wmk4LoadObjectWithGraphics(item, m_watermarkGraphic);
    }
    if (kind == KindVector && !item.contains(kEmbeddedVectorArtTag_iOS))
        QZ_LOG(lcDrawing) << QStringLiteral("Missing Vector Graphics - OK needs added.");
    return true;
}

QPointF ItemDrawingDriver::offsetPoint(const QRectF &rect) const
{
    if (m_common.locationUnits() == 0.0)
        return QPointF(rect.width() * double(m_common.offsetX()) / 100.0,
                       rect.height() * double(m_common.offsetY()) / 100.0);
    return QPointF(double(m_common.offsetX()), double(m_common.offsetY()));
}

void ItemDrawingDriver::setupWaterMarkEffect(qz::CgContext *context)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return;
    }
    // The drawer base's own set-up, with its texture table and filters, for the item's effect.
    m_common.setupWaterMarkEffect(context, m_common.effect());
}

void ItemDrawingDriver::drawLayerImageThroughGraphic(qz::CgContext *bitmap, const QRectF &rect,
                                                     const QVariantMap &item, const QImage &image, bool itemBox,
                                                     double smallestHeight)
{
    WatermarkItemDrawer *graphic = m_bitmapGraphic.get();
    if (!graphic || image.isNull())
        return;
    m_watermarkGraphic = image;
    const bool background = m_common.useBackground();
    graphic->setWatermarkGraphic(image);
    graphic->setUseBackground(false);
    graphic->wmk4LoadObjectWithGraphics(item, image);
    if (!itemBox)
        graphic->setUseBackground(false);
    graphic->setSmallestDrawnHeight(smallestHeight);
    graphic->imageWatermark(bitmap, rect);
    graphic->setSmallestDrawnHeight(0);
    graphic->setUseBackground(background);
}

QImage ItemDrawingDriver::effectLayerImage(const QVariantMap &item, const AttributedStringRef &text,
                                           WatermarkItemDrawer *delegate, const QRectF &bounds)
{
    return m_effectLayer ? m_effectLayer(item, text, delegate, bounds) : renderEffectLayer(item, text, delegate, bounds);
}

void ItemDrawingDriver::drawText(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    if (!m_attributedString) {
        if (m_bitmapGraphic)
            m_bitmapGraphic->imageWatermark(bitmap, rect);
        return;
    }
    if (embossed()) {
        // The picture of the text holds its lines: each must stay legible.
        drawLayerImageThroughGraphic(bitmap, rect, item, effectLayerImage(item, m_attributedString, nullptr, QRectF()),
                                     true, kSmallestLegibleLineHeight * lineCount(m_attributedString->string()));
        return;
    }
    if (WatermarkItemDrawer *text = m_textDrawing.get()) {
        text->setAttributedString(m_attributedString);
        text->Update(m_attributedString, float(rect.width()), float(rect.height()));
        text->textWatermark(bitmap, rect);
    }
}

void ItemDrawingDriver::drawArc(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    WatermarkItemDrawer *arc = m_arc.get();
    if (!arc)
        return;
    const double W = rect.width(), H = rect.height();
    arc->setBounds(rect);
    if (m_common.locationUnits() == 0.0)
        arc->setFontSize(float(DrawItemValue::number(item, kLTViewWmkPropertyTextFontSize) * std::min(W, H) / 100.0));
    arc->Update(m_attributedString, float(W), float(H));
    const QRectF b = arc->bounds();
    double s = 1.0;
    if (m_common.scaleWithInUse()) {
        const bool whole = m_common.ScaleWithinPercentage() == 100;
        const double tw = whole ? W : W * m_common.fitByScale();
        const double th = whole ? H : H * m_common.fitByScale();
        s = DrawWatermarkEffects::scaleFactorEnlargeWidth(b.width(), b.height(), tw, th, m_common.scaleType());
    }
    const QPointF offset = offsetPoint(rect);
    // The circle shrinks until it lies inside the image (each tile inside the offsets); its text
    // must stay legible when the image sized it.
    const double wanted = s;
    const double gap = m_common.repeatWatermark() ? m_common.tileGap() : 0.0;
    s = largestFittingScale(wanted, [&](double f) {
        return boxInside(QSizeF(b.width() * f, b.height() * f), rect, offset, m_common.repeatWatermark(), gap);
    });
    const bool sizedByImage = m_common.scaleWithInUse() || m_common.locationUnits() == 0.0 || s < wanted;
    const double lineHeight = characterLineHeight(arc) * s;
    if (!(s > 0.0) || (sizedByImage && hasCharacters(arc) && !(lineHeight >= kSmallestLegibleLineHeight))) {
        QZ_LOG(lcDrawing) << QStringLiteral("Arc text: no room in %1 x %2: its lines would be %3 pixels high")
                                 .arg(W).arg(H).arg(lineHeight, 0, 'f', 1);
        arc->noteNoRoom(QStringLiteral("the arc text does not fit at a legible size"));
        return;
    }
    const double bw = b.width() * s, bh = b.height() * s;

    bitmap->saveGState();
    bitmap->setShouldAntialias(true);
    bitmap->setAlpha(1);
    m_common.setupDropShadow(bitmap);
    setupWaterMarkEffect(bitmap);
    auto drawAt = [&](const QPointF &origin) {
        bitmap->saveGState();
        bitmap->translateCTM(origin.x(), origin.y());
        if (s != 1.0)
            bitmap->scaleCTM(s, s);
        arc->drawInContext(bitmap);
        bitmap->restoreGState();
    };
    if (embossed() && m_attributedString) {
        bitmap->saveGState();
        m_common.setupDropShadow(bitmap);
        setupWaterMarkEffect(bitmap);
        // The arc's "backgroundColor" is its ring, already in the image: no box of that colour
        // (nor a frame, which plain arcs never have) behind it.
        const double characterHeight = characterLineHeight(arc);
        const double smallest = hasCharacters(arc) && characterHeight > 0.0
                                    ? kSmallestLegibleLineHeight * b.height() / characterHeight
                                    : 0.0;
        drawLayerImageThroughGraphic(
            bitmap, rect, item, effectLayerImage(item, m_attributedString, arc, QRectF(QPointF(0, 0), b.size())), false,
            smallest);
        bitmap->restoreGState();
        bitmap->restoreGState();
        return;
    } else if (m_common.repeatWatermark()) {
        const float gap = float(m_common.tileGap());
        const float tw = float(bw) + gap, th = float(bh) + gap;
        const float aw = float(W - 2 * offset.x()), ah = float(H - 2 * offset.y());
        if (tw > 0 && th > 0 && aw > 0 && ah > 0) {
            const int columns = int(aw / tw), rows = int(ah / th);
            const float ex = aw - (columns * tw - gap), ey = ah - (rows * th - gap);
            double y = rect.y() + offset.y() + ey / 2;
            for (int row = 0; row < rows; ++row, y += th) {
                const bool odd = row % 2 == 1;
                double x = rect.x() + offset.x() + ex / 2 + (odd ? tw / 2.0 : 0.0);
                for (int column = 0; column < columns; ++column) {
                    drawAt(QPointF(x, y));
                    x += tw;
                    // Measured from the area's left edge: counted from the image's edge, a row
                    // with offsets would stop short of tiles that fit inside the area.
                    if (odd && x - rect.x() - offset.x() > aw - tw)
                        break;
                }
            }
        } else {
            QZ_LOG(lcDrawing) << QStringLiteral("Arc text tiles of pitch %1 x %2 over %3 x %4 are not drawn.")
                                     .arg(tw).arg(th).arg(aw).arg(ah);
        }
    } else {
        drawAt(DrawWatermarkEffects::v3getLocation(rect, quint64(m_common.locationIndex()), bw, bh, offset));
    }
    bitmap->restoreGState();
    return;
}

void ItemDrawingDriver::drawBanner(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    WatermarkItemDrawer *bar = m_bar.get();
    if (!bar)
        return;
    const double W = rect.width(), H = rect.height();
    bar->setBounds(rect);
    const bool relative = m_common.locationUnits() == 0.0;
    if (relative) {
        const double pad = H * m_common.padding() / 100.0;
        bar->setTextboxPadding(float(pad));
        bar->setFontSize(float((H - 2 * pad) * DrawItemValue::number(item, kLTViewWmkPropertyTextFontSize) / 100.0));
    } else if (bar->fontSize() < 5.0f) {
        bar->setFontSize(5.0f);
    }
    bar->Update(m_attributedString, float(W), float(H));
    QPointF offset = offsetPoint(rect);
    if (bar->vertical())
        offset.setY(0);
    else
        offset.setX(0);
    const float wantedFont = bar->fontSize();
    fitBannerIntoImage(bar, rect, offset);
    const double lineHeight = characterLineHeight(bar);
    if (hasCharacters(bar) && (relative || bar->fontSize() < wantedFont) && !(lineHeight >= kSmallestLegibleLineHeight)) {
        QZ_LOG(lcDrawing) << QStringLiteral("Banner text: no room in %1 x %2: its lines would be %3 pixels high")
                                 .arg(W).arg(H).arg(lineHeight, 0, 'f', 1);
        bar->noteNoRoom(QStringLiteral("the banner text does not fit at a legible size"));
        return;
    }
    const QRectF b = bar->bounds();
    const QPointF origin =
        DrawWatermarkEffects::v3getLocation(rect, quint64(m_common.locationIndex()), b.width(), b.height(), offset);
    bitmap->saveGState();
    if (embossed() && m_attributedString) {
        bar->setDropshadowText(false);
        const QImage image = effectLayerImage(item, m_attributedString, bar, QRectF(0, 0, b.width(), b.height()));
        if (!image.isNull()) {
            m_watermarkGraphic = image;
            bitmap->translateCTM(origin.x(), origin.y());
            bitmap->setAlpha(1);
            bitmap->drawImage(QRectF(0, 0, b.width(), b.height()), image);
        }
    } else {
        bitmap->setShouldAntialias(true);
        bitmap->setShadowWithColor(QSizeF(0, 0), 0, QColor());
        m_common.setupDropShadow(bitmap);
        setupWaterMarkEffect(bitmap);
        bitmap->translateCTM(origin.x(), origin.y());
        bar->drawInContext(bitmap);
    }
    bitmap->restoreGState();
    return;
}

void ItemDrawingDriver::fitBannerIntoImage(WatermarkItemDrawer *bar, const QRectF &rect, const QPointF &offset)
{
    const auto *characters = dynamic_cast<const CharacterTextDraw *>(bar);
    if (!characters || !hasCharacters(bar))
        return;
    const double W = rect.width(), H = rect.height();
    const double padding = bar->textboxPadding();
    // A vertical bar draws each line along the bar without breaking it: its longest line must fit
    // the bar's length too.
    const auto longestLine = [&] {
        double longest = 0.0;
        for (const QString &line : characters->text().split(QLatin1Char('\n')))
            longest = std::max(longest, qz::measuredSize(line, characters->richStrAttributes()).width());
        return longest;
    };
    // The text shrinks with its font size; a few rounds settle the lines a horizontal bar breaks.
    for (int round = 0; round < 8; ++round) {
        const QRectF b = bar->bounds();
        double factor = 1.0;
        if (!boxInside(b.size(), rect, offset, false, 0.0)) {
            const double room = (bar->vertical() ? W - std::max(0.0, offset.x()) : H - std::max(0.0, offset.y())) - 2 * padding;
            const double thickness = (bar->vertical() ? b.width() : b.height()) - 2 * padding;
            factor = room > 0.0 && thickness > 0.0 ? std::min(0.95, room / thickness) : 0.0;
        }
        if (bar->vertical()) {
            const double length = H - 2 * padding;
            const double longest = longestLine();
            if (longest > length)
                factor = std::min(factor, length > 0.0 ? length / longest : 0.0);
        }
        if (factor >= 1.0)
            return;
        bar->setFontSize(float(bar->fontSize() * std::max(0.0, factor)));
        bar->Update(m_attributedString, float(W), float(H));
        if (!(bar->fontSize() > 0.0f))
            return;
    }
}

void ItemDrawingDriver::processOneWMKObject(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    // Notes left from editors' draws between items are not this item's.
    takeNoRoomNotes();
    m_noRoom.clear();
    drawItem(rect, bitmap, item);
    m_noRoom = takeNoRoomNotes();
}

QString ItemDrawingDriver::takeNoRoomNotes()
{
    QString first;
    for (WatermarkItemDrawer *drawer :
         {m_textDrawing.get(), m_bitmapGraphic.get(), m_border.get(), m_xLine.get(), m_bar.get(), m_arc.get()}) {
        if (!drawer)
            continue;
        const QString note = drawer->takeNoRoom();
        if (first.isEmpty())
            first = note;
    }
    return first;
}

void ItemDrawingDriver::drawItem(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    if (!bitmap) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return;
    }
    const qint64 kind = DrawItemValue::integer(item, kWmkItemWatermarkType);
    switch (kind) {
    case KindBorder:
        if (WatermarkItemDrawer *b = m_border.get()) {
            const double pad = DrawItemValue::number(item, kWmkItemTextboxPadding);
            b->setBounds(rect);
            b->setBounds(b->bounds().adjusted(pad, pad, -pad, -pad));
            bitmap->saveGState();
            bitmap->setAlpha(m_common.opacity());
            setupWaterMarkEffect(bitmap);
            b->drawInContext(bitmap);
            bitmap->restoreGState();
        }
        return;
    case KindXLines:
        if (WatermarkItemDrawer *x = m_xLine.get()) {
            x->setBounds(rect);
            x->UpdateWidth(float(rect.width()), float(rect.height()));
            bitmap->saveGState();
            setupWaterMarkEffect(bitmap);
            x->drawInContext(bitmap);
            bitmap->restoreGState();
        }
        return;
    case KindVector:
        QZ_LOG(lcDrawing) << QStringLiteral("Vector clip art is drawn by the renderer itself.");
        return;
    case KindBannerText:
        drawBanner(rect, bitmap, item);
        return;
    case KindArcText:
        drawArc(rect, bitmap, item);
        return;
    case KindText:
        drawText(rect, bitmap, item);
        return;
    case KindGraphic:
    case KindQRCode:
    case KindSignature:
        if (m_bitmapGraphic)
            m_bitmapGraphic->imageWatermark(bitmap, rect);
        return;
    default:
        // Hidden text, photo tags, crop and filter items are not drawn.
        return;
    }
}

} // namespace qz
