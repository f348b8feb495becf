/*
 * Takes one watermark item at a time through two steps that must run in this order. The prepare
 * step loads the item into the drawer of its kind and fills the shared state: common settings,
 * styled text and graphic. The draw step then reads its kind from the item but its effect and
 * opacity from that shared state, so both steps need the same item. Embossed and engraved text
 * takes a detour: it is rendered into an image first and then placed by the image drawer like a
 * graphic. After drawing, the notes the drawers left are collected as the result for this item.
 */
#include "engine/drawing/ItemDrawingDriver.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/drawing/objectDraw.h"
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

// The numbers are those stored under the item's watermark type key, so they must not be
// renumbered. A stored number without a name here falls to the default branches: its common
// settings are loaded, but nothing is drawn.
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

// The effects that need the emboss and engrave layer; text with any other effect is drawn directly
// by the text drawer.
bool isEmbossEffect(quint64 effect)
{
    return effect == 2 || effect == 6 || effect == 21 || effect == 22;
}

// The lines of a text: it breaks only at its line and paragraph breaks; a final break ends the
// last line.
int lineCount(QString text)
{
    // A CR LF pair becomes one break first; otherwise "a\r\nb" would count as three lines instead
    // of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
        // A break counts when something follows it: "a\nb\n" gives 2 and "a\n\nb" gives 3. Empty
        // text gives 1, since the count starts there.
        if (lineBreak && i + 1 < text.size())
            ++lines;
    }
    return lines;
}

} // namespace

ItemDrawingDriver::ItemDrawingDriver(DrawerFactories factories)
    : m_factories(std::move(factories))
{
}

ItemDrawingDriver::~ItemDrawingDriver() = default;

// Fills the slot on the first call and answers the same drawer from then on; the slot keeps
// ownership. While the slot stays empty, because there is no factory or it answered null, each
// call logs again and returns null, so callers must check.
WatermarkItemDrawer *ItemDrawingDriver::drawerFor(std::unique_ptr<WatermarkItemDrawer> &slot,
                                                  const DrawerFactory &factory, const char *role)
{
    if (!slot && factory)
        slot = factory();
    if (!slot)
        QZ_LOG(lcDrawing) << QStringLiteral("No %1 drawer to draw with.").arg(QLatin1String(role));
    return slot.get();
}

// Reads the settings of the last prepared item, so the answer is right only after that item's
// preload.
bool ItemDrawingDriver::embossed() const
{
    return isEmbossEffect(m_common.effect());
}

QImage ItemDrawingDriver::createImageWithKnockoutWhite(const QImage &image, const QString &debugText)
{
    if (image.isNull())
        return QImage();
    // One lowest and highest value for each of the three colour components. A pixel (254, 255,
    // 255) becomes transparent, while (253, 255, 255) is kept because one component lies outside
    // its range.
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
    // A stored path may point into an application bundle that is not at that place. The part after
    // the marker is then looked up in this program's own resources folder:
    // "/Applications/Some.app/Contents/Resources/art/a.png" becomes "art/a.png" below it. A path
    // without the marker stays as it is and fails to load below.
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

// Border and crossing-lines items return from the switch, since they need neither text nor
// graphic; the styled text, outline and graphic then stay those of an earlier item. The other
// kinds go on to the shared loading below it.
bool ItemDrawingDriver::preloadSelectedWatermarkItem(const QVariantMap &item)
{
    const qint64 kind = DrawItemValue::integer(item, kWmkItemWatermarkType);
    // Both drawers are made whatever the kind, because drawing only looks into the slots: embossed
    // text needs the image drawer although its kind is text.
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

    // Loaded before the graphic, so the common settings belong to this item even when its graphic
    // cannot be had and the answer is NO.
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
        // Leaves before the image drawer is given anything, so it still holds the picture loaded
        // before. An item answered with NO must therefore not be drawn.
        if (!loaded)
            return false;
        QImage image = *loaded;
        // White is removed before the image is stored and handed over, so the driver and the image
        // drawer hold the same picture.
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

// Offsets in unit 0 are percentages of the rectangle: offset X of 5 in a rectangle 2000 wide gives
// 100. In any other unit they are used unchanged.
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

// Borrows the shared image drawer for a rendered layer. Image, box switch and smallest height are
// set for this one drawing, and the last two are put back afterwards. Without an image drawer or
// with a null image nothing is drawn.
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
    // Repeated after the load, because loading reads the item's common keys and may turn the box
    // on again.
    if (!itemBox)
        graphic->setUseBackground(false);
    graphic->setSmallestDrawnHeight(smallestHeight);
    graphic->imageWatermark(bitmap, rect);
    // The same drawer also draws ordinary graphics, which must not be held to the legible height
    // of this text.
    graphic->setSmallestDrawnHeight(0);
    // Goes back to the prepared item's own setting, not to what the drawer held on entry.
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
    // Three lines of text ask for three times the smallest legible line height, as the picture is
    // scaled as a whole.
    if (embossed()) {
        // The picture of the text holds its lines: each must stay legible.
        drawLayerImageThroughGraphic(bitmap, rect, item, effectLayerImage(item, m_attributedString, nullptr, QRectF()),
                                     true, kSmallestLegibleLineHeight * lineCount(m_attributedString->string()));
        return;
    }
    if (WatermarkItemDrawer *text = m_textDrawing.get()) {
        // Handed over again because setAttributedString may have replaced the text since the item
        // was loaded.
        text->setAttributedString(m_attributedString);
        text->Update(m_attributedString, float(rect.width()), float(rect.height()));
        text->textWatermark(bitmap, rect);
    }
}

// Both results describe this call alone: old notes are drained before drawing and new ones taken
// after it, whichever way drawItem returned.
void ItemDrawingDriver::processOneWMKObject(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    // Notes left from editors' draws between items are not this item's.
    takeNoRoomNotes();
    takeFirstNote(&WatermarkItemDrawer::takeTooSmallToSee);
    m_noRoom.clear();
    m_tooSmallToSee.clear();
    drawItem(rect, bitmap, item);
    m_noRoom = takeNoRoomNotes();
    m_tooSmallToSee = takeFirstNote(&WatermarkItemDrawer::takeTooSmallToSee);
}

QString ItemDrawingDriver::takeNoRoomNotes()
{
    return takeFirstNote(&WatermarkItemDrawer::takeNoRoom);
}

QString ItemDrawingDriver::takeFirstNote(QString (WatermarkItemDrawer::*take)())
{
    QString first;
    // The order decides which note wins when several drawers left one: text first, then image,
    // border, crossing lines, banner and arc.
    for (WatermarkItemDrawer *drawer :
         {m_textDrawing.get(), m_bitmapGraphic.get(), m_border.get(), m_xLine.get(), m_bar.get(), m_arc.get()}) {
        if (!drawer)
            continue;
        // Taking a note also clears it, so the loop goes on after the first find; a note left
        // behind would otherwise turn up later as another item's.
        const QString note = (drawer->*take)();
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
    // The slots hold the general drawer type, while this switch belongs to objectDraw. The cast
    // gives null for an empty slot and for a drawer of another family, and both are passed over.
    // It is set before each item, so a changed setting takes effect at the next drawing.
    for (WatermarkItemDrawer *drawer : {m_textDrawing.get(), m_bitmapGraphic.get()}) {
        if (auto *placing = dynamic_cast<objectDraw *>(drawer))
            placing->setFitsIntoImage(m_fitsIntoImage);
    }
    const qint64 kind = DrawItemValue::integer(item, kWmkItemWatermarkType);
    switch (kind) {
    case KindBorder:
        if (WatermarkItemDrawer *b = m_border.get()) {
            const double pad = DrawItemValue::number(item, kWmkItemTextboxPadding);
            b->setBounds(rect);
            // The padding moves each edge inward: 20 in a 1000 x 800 rectangle leaves 960 x 760
            // starting at (20, 20). A negative padding moves the edges outward.
            b->setBounds(b->bounds().adjusted(pad, pad, -pad, -pad));
            // Opacity and effect are set on the shared output context, so they are enclosed in a
            // save and restore; otherwise they would carry over to the next item.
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
