// The renderer's graphics: the graphic cache, embedded graphics, the preparation of one item and
// the missing-graphic alert.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/vector/OVKUnZip.h"
#include "engine/pipeline/DrawSepiaGrayAndOtherColors.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageSource.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qz {

namespace {

// Gives the free functions here the same translation context as the class.
QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

bool isTextKind(qint32 kind)
{
    return kind == WatermarkTypeText || kind == WatermarkTypeArcText || kind == WatermarkTypeBannerText;
}

// The kinds whose picture may come from a document's embedded data list; checkAndLoadImbeddedZIP
// gives the others no graphic from it.
bool isImageKind(qint32 kind)
{
    return kind == WatermarkTypeGraphic || kind == WatermarkTypeQRCode || kind == WatermarkTypeSignature;
}

// The kinds the item driver draws itself; any other prepared kind is drawn as an image.
bool isDriverKind(qint32 kind)
{
    return isTextKind(kind) || isImageKind(kind) || kind == WatermarkTypeVectorClipArt || kind == WatermarkTypeBorder
           || kind == WatermarkTypeCrossingLines;
}

// A missing or unreadable colour comes back as an invalid QColor, which prepareItem tests before
// it reads the alpha.
QColor colorFromItem(const QVariantMap &item, const QString &name)
{
    const std::optional<qz::RgbaColor> color = RGBAColorString::read(name, item);
    return color ? color->toQColor() : QColor();
}

// The first image of an image source; null when there is none.
QImage firstImage(const std::unique_ptr<qz::ImageSource> &source)
{
    if (!source || source->count() < 1)
        return QImage();
    return source->createImageAtIndex(0);
}

} // namespace

// The hooks read the members when the driver calls them, so one installation serves every later
// item. They hold a pointer to this renderer and must not be called after it is gone. A null
// graphic is reported as nullopt, not as an empty image.
void DrawWatermark::installDriverHooks()
{
    // The driver draws the graphic and the text this renderer prepared (the text after its tags
    // were replaced), never a graphic or text it finds on its own.
    m_driver.setGraphicHook([this](const QVariantMap &) -> std::optional<QImage> {
        if (watermarkGraphic.isNull())
            return std::nullopt;
        return watermarkGraphic;
    });
    m_driver.setAttributedTextHook([this](const QVariantMap &) -> AttributedStringRef { return attributedString; });
}

// Gives the driver an item whose type entry agrees with wmkIOStype, the kind this renderer goes
// by. A kind the driver does not draw itself is passed as a graphic. The caller's item is left
// unchanged; a copy is made just when the entry has to change.
QVariantMap DrawWatermark::driverItem(const QVariantMap &item) const
{
    qint32 kind = wmkIOStype;
    if (!isDriverKind(kind))
        kind = WatermarkTypeGraphic;
    // The key has to be present as well, since a missing entry still reads as some number and
    // could match the kind by chance.
    if (DrawItemValue::integer(item, kWmkItemWatermarkType) == kind && item.contains(kWmkItemWatermarkType))
        return item;
    QVariantMap copy = item;
    copy.insert(kWmkItemWatermarkType, kind);
    return copy;
}

// Loads a graphic file once and answers later requests for the same path from graphicCache. The
// result is null when the path is empty, the file cannot be read or the decoding was given up.
QImage DrawWatermark::preloadGraphicsWithCache(const QString &path)
{
    if (path.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: WatermarkPictureFile not set yet... %1").arg(path);
        return QImage();
    }
    // The cache is keyed by the path as passed in, not by the fixed one, so a hit needs neither
    // the path repair nor the disk.
    const auto cached = graphicCache.constFind(path);
    if (cached != graphicCache.constEnd())
        return cached.value();

    const QString fixed = wmkResourcePaths::myFixPathToFullOSPath(path);
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << QStringLiteral("URL =%1").arg(fixed);
    QImage image;
    // Only regular files are read: a document can name any path.
    if (QFileInfo(fixed).isFile()) {
        QString error;
        image = firstImage(qz::ImageSource::createWithFile(fixed, &error));
    }
    if (image.isNull()) {
        // A graphic given up with the picture nobody wants any more is not missing.
        if (qz::DecodeCancel::requested())
            QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << QStringLiteral("graphic %1 given up").arg(fixed);
        else
            QZ_LOG(lcPipeline) << QStringLiteral("Error: WatermarkPictureFile %1 missing or not readable..").arg(fixed);
        return QImage();
    }
    // Failures return before this point and are not cached, so a file that turns up later, or one
    // whose decoding was cancelled, is tried again on the next request.
    graphicCache.insert(path, image);
    return image;
}

QImage DrawWatermark::copyProloadGraphicsImbedded(const QByteArray &data)
{
    if (data.isEmpty())
        return QImage();
    return firstImage(qz::ImageSource::createWithData(data));
}

// Sets watermarkGraphic from data embedded in the document, or to null when there is none, so no
// earlier graphic survives the call. wmkIOStype has to be set first, because the list form is used
// for image kinds alone. A graphic found here is meant to be in place before prepareItem, which
// prefers it to the item's path.
void DrawWatermark::checkAndLoadImbeddedZIP(const QVariantMap &document, const QVariantMap &item)
{
    // The presence of the store decides, not its content: an item whose UID is not in it gets no
    // graphic, and the older list entries are not consulted.
    if (document.contains(kWmkDocGraphicsStoreDict)) {
        const QVariantMap store = document.value(kWmkDocGraphicsStoreDict).toMap();
        QZ_LOG_IF(qz::DebugEditors, lcPipeline) << QStringLiteral("DrawWatermark checkAndLoadImbeddedZIP - graphicsStore %1")
                                                       .arg(store.keys().join(QStringLiteral(", ")));
        // A UID that is missing from the store gives an invalid variant, which fails the byte
        // array test and leads to a null graphic.
        const QVariant data = store.value(DrawItemValue::string(item, kWmkItemGraphicsStoreUID));
        watermarkGraphic = data.typeId() == QMetaType::QByteArray ? copyProloadGraphicsImbedded(data.toByteArray())
                                                                  : QImage();
    } else {
        const bool zipped = document.contains(kWmkDocImbeddedZip);
        // The zipped list goes before the plain one, and the last key is the fallback. If the
        // document has none of the three, the list is empty and the graphic becomes null.
        const QString key = zipped                                ? kWmkDocImbeddedZip
                            : document.contains(kWmkDocImbedded) ? kWmkDocImbedded
                                                                  : kWmkDocImbedded0;
        const QVariantList list = document.value(key).toList();
        if (list.isEmpty() || !isImageKind(wmkIOStype)) {
            watermarkGraphic = QImage();
        } else {
            // Element 1: the data of the first path and data pair.
            const QByteArray data = list.value(1).toByteArray();
            if (zipped) {
                QByteArray inflated;
                // A result of zero or less counts as a failed unzip, and nothing of the inflated
                // buffer is decoded.
                if (OVKUnZip(data, inflated) <= 0) {
                    watermarkGraphic = QImage();
                    return;
                }
                watermarkGraphic = copyProloadGraphicsImbedded(inflated);
            } else {
                watermarkGraphic = copyProloadGraphicsImbedded(data);
            }
        }
    }
    if (watermarkGraphic.isNull())
        QZ_LOG(lcPipeline) << QStringLiteral("checkAndLoadImbeddedZIP watermarkGraphic = nil");
}

// Redirects a path into an application's resources to the resources of the running program when
// the stored file no longer exists. "/Applications/Demo.app/Contents/Resources/stars/a.png"
// becomes the resources folder plus "/stars/a.png". If no such file exists either, the path comes
// back unchanged, so later messages name the stored location.
QString DrawWatermark::repairApplicationsPath(const QString &path)
{
    if (!path.startsWith(QStringLiteral("/Applications")) || QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(QStringLiteral("/Contents/Resources/"));
    // Two parts mean the marker occurs exactly once; with none or several it is unclear what to
    // append to the resources folder.
    if (parts.size() != 2) {
        QZ_LOG(lcPipeline) << QStringLiteral("missing in Applications, path %1").arg(path);
        return path;
    }
    const QString resources = wmkResourcePaths::resourcesFolder();
    const QString candidate = resources + QLatin1Char('/') + parts.at(1);
    // An empty resources folder would turn the candidate into a path from the file system root, so
    // it is ruled out before the existence check.
    if (!resources.isEmpty() && QFileInfo::exists(candidate)) {
        QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << QStringLiteral("fixed path %1").arg(candidate);
        return candidate;
    }
    QZ_LOG(lcPipeline) << QStringLiteral("Failed to find file in app bundle: %1").arg(path);
    return path;
}

QImage DrawWatermark::createImageWithKnockoutWhite(const QImage &image, const QString &debugText)
{
    return DrawSepiaGrayAndOtherColors::createImageWithKnockoutWhite(image, debugText);
}

// Expects watermarkGraphic to be set, because the driver fetches it through the graphic hook
// during the preload call.
void DrawWatermark::loadGraphicDrawer(const QVariantMap &item)
{
    // Measured before the driver runs and not again afterwards, so these are the sizes of the
    // graphic as loaded.
    watermarkGraphicWidth = quint64(watermarkGraphic.width());
    watermarkGraphicHeight = quint64(watermarkGraphic.height());
    // The driver knocks white out of the graphic when the item asks for it and loads the graphic
    // drawer with the result, which becomes the renderer's graphic.
    m_driver.preloadSelectedWatermarkItem(driverItem(item));
    // When the driver ends up without a graphic, the loaded one is kept.
    if (!m_driver.watermarkGraphic().isNull())
        watermarkGraphic = m_driver.watermarkGraphic();
    m_itemDrawable = true;
}

// Prepares the item and remembers it along with the cache key of the graphic left behind. The next
// prepareItem compares against that key to tell a leftover from a graphic freshly supplied by the
// caller, so the key is stored even when the preparation failed. Zero stands for no graphic.
bool DrawWatermark::preloadSelectedWatermarkItem(const QVariantMap &item)
{
    const bool ready = prepareItem(item);
    m_preparedItem = item;
    m_hasPreparedItem = true;
    m_previousItemGraphic = watermarkGraphic.isNull() ? 0 : watermarkGraphic.cacheKey();
    return ready;
}

// Copies the item's settings into the members the drawing reads and loads its text or graphic.
// False means that the graphic could not be obtained from a path. True does not promise that there
// is something to draw: m_itemDrawable tells that, and it stays false for an item whose embedded
// graphic is missing. wmkIOStype and any embedded graphic have to be set beforehand.
bool DrawWatermark::prepareItem(const QVariantMap &item)
{
    padding = 0;
    paddingH = 0;
    paddingV = 0;
    opacity = DrawItemValue::number(item, kLTViewWmkPropertyOpacity);
    locationUnits = DrawItemValue::integer(item, kLTViewWmkPropertyLocationUnits);
    m_itemDrawable = false;
    // A graphic still left from the item before (its graphic, or an image its drawing rendered)
    // is no graphic of this item: only the caller's fresh one counts.
    if (!watermarkGraphic.isNull() && watermarkGraphic.cacheKey() == m_previousItemGraphic)
        watermarkGraphic = QImage();

    const qint32 kind = wmkIOStype;
    // Clearing the graphic also makes the graphic hook answer nullopt for these kinds.
    if (isTextKind(kind) || kind == WatermarkTypeCrossingLines) {
        watermarkGraphic = QImage();
        watermarkGraphicWidth = 0;
        watermarkGraphicHeight = 0;
    }

    // Returns before rotation, location, scale and colours are read, so those members still hold
    // the values of an earlier item and say nothing about a border or crossing lines.
    if (kind == WatermarkTypeBorder || kind == WatermarkTypeCrossingLines) {
        // These drawers read their own settings; the blend mode and effect around them are the
        // item's own (normal and none when it has none), not those of the item before.
        blendMode = DrawItemValue::integer(item, kLTViewWmkPropertyCGBlendMode, 1000);
        effect = quint64(DrawItemValue::integer(item, kLTViewWmkPropertyEffect));
        m_driver.preloadSelectedWatermarkItem(driverItem(item));
        m_itemDrawable = true;
        return true;
    }

    rotation = double(DrawItemValue::integer(item, kLTViewWmkPropertyRotation));
    location = quint64(DrawItemValue::integer(item, kLTViewWmkPropertyLocation));
    offsetX = DrawItemValue::integer(item, kLTViewWmkPropertyOffsetX);
    offsetY = DrawItemValue::integer(item, kLTViewWmkPropertyOffsetY);
    tileGap = DrawItemValue::number(item, ktileGap_iOS);
    blendMode = DrawItemValue::integer(item, kLTViewWmkPropertyCGBlendMode, 1000);

    ScaleWithinPercentage = quint64(DrawItemValue::integer(item, kLTViewWmkPropertyScale));
    fitByScale = double(ScaleWithinPercentage) / 100.0;
    // An item without a scale type gets one from its percentage: 25 gives type 1 and a fitByScale
    // of 0.25, 0 gives type 0.
    if (item.contains(kLTViewWmkPropertyScaleType))
        scaleType = qint32(DrawItemValue::integer(item, kLTViewWmkPropertyScaleType));
    else
        scaleType = ScaleWithinPercentage != 0 ? 1 : 0;
    // Both values have to be non-zero. An explicit type 0 turns scaling off even with a percentage
    // of 25, although fitByScale is then still 0.25.
    scaleWithInUse = ScaleWithinPercentage != 0 && scaleType != 0;

    knockOutWhite = DrawItemValue::boolean(item, kWmkItemKnockOutWhite);
    repeatWatermark = DrawItemValue::boolean(item, kLTViewWmkPropertyRepeat);
    effect = quint64(DrawItemValue::integer(item, kLTViewWmkPropertyEffect));

    backgroundColor = colorFromItem(item, kLTViewWmkPropertyBackgroundColor);
    dropshadowColor = colorFromItem(item, kLTViewWmkPropertyDropshadowColor);
    // An invalid colour counts as fully transparent, so a missing background does not switch
    // useBackground on.
    bgTrans = backgroundColor.isValid() ? backgroundColor.alphaF() : 0.0;
    frameThickness = DrawItemValue::number(item, kLTViewWmkPropertyFrameThickness);
    dropshadowRadius = DrawItemValue::number(item, kLTViewWmkPropertyDropshadowRaduis);
    shadowOffset = DrawItemValue::number(item, kLTViewWmkPropertyDropshadow);
    dropshadowDirection = DrawItemValue::number(item, kLTViewWmkPropertyDropshadowDirection);
    // Any one of the three conditions is enough: a transparent background with a frame thickness
    // of 2 still needs the background, and so do effects 7 to 20 inclusive, while effect 6 alone
    // does not.
    useBackground = bgTrans != 0.0 || frameThickness > 0.0 || (effect >= 7 && effect <= 20);

    std::optional<qz::AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(item);
    // An item without text sets this to null, so the text hook cannot hand the driver the text of
    // the item before.
    attributedString = text ? std::make_shared<qz::AttributedString>(std::move(*text)) : nullptr;
    const bool hasText = attributedString != nullptr;

    // A QR code goes on to the graphic branch even when the item has text. A plain text item
    // without text ends here too: it returns true with m_itemDrawable false, so it does not count
    // as a failed load.
    if ((hasText && kind != WatermarkTypeQRCode) || isTextKind(kind)) {
        // Text kinds draw their text; vector art its art. An item of any other kind that only has
        // text has nothing of its own to draw (its graphic was not loaded).
        m_itemDrawable = (kind == WatermarkTypeText && hasText) || kind == WatermarkTypeArcText
                         || kind == WatermarkTypeBannerText || kind == WatermarkTypeVectorClipArt;
        if (m_itemDrawable)
            m_driver.preloadSelectedWatermarkItem(driverItem(item));
        return true;
    }

    // loadGraphicDrawer fills these in again, so each exit below that has no graphic leaves both
    // sizes at zero.
    watermarkGraphicWidth = 0;
    watermarkGraphicHeight = 0;

    if (kind == WatermarkTypeVectorClipArt) {
        // Missing art is logged but does not stop the preparation: the driver still gets the item,
        // and the item counts as drawable.
        if (!item.contains(kEmbeddedVectorArtTag_iOS)) {
            QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << QStringLiteral("Missing Vector Graphics - OK needs added.");
        }
        m_driver.preloadSelectedWatermarkItem(driverItem(item));
        m_itemDrawable = true;
        return true;
    }

    const QString path = DrawItemValue::string(item, kWmkItemGraphicsPath);
    // A graphic already in place wins over the item's path. QR codes and signatures are not loaded
    // from a path at all, and neither is a graphic item that has none; without a graphic these are
    // logged and return true with m_itemDrawable still false.
    if ((kind == WatermarkTypeGraphic && path.isEmpty()) || !watermarkGraphic.isNull() || kind == WatermarkTypeQRCode
        || kind == WatermarkTypeSignature) {
        if (!watermarkGraphic.isNull())
            loadGraphicDrawer(item);
        else
            QZ_LOG(lcPipeline) << QStringLiteral("Missing imbedded Graphics - OK needs added.");
        return true;
    }
    // Reached by the remaining kinds, which the driver would draw as an image: with neither a
    // graphic nor a path there is nothing to load.
    if (path.isEmpty())
        return false;

    // The tilde is expanded first because the repair tests the start of the path and whether the
    // file exists, and both need the full path.
    const QString local = repairApplicationsPath(qz::paths::expandTilde(path));
    watermarkGraphic = preloadGraphicsWithCache(local);
    if (watermarkGraphic.isNull()) {
        QZ_LOG_IF(qz::DebugDrawing, lcPipeline) << QStringLiteral("Graphics failed to load: '%1'").arg(local);
        return false;
    }
    loadGraphicDrawer(item);
    return true;
}

namespace {

// Splits the path at its last slash: "/art/logo.png" gives "logo.png" in "/art", "/logo.png" gives
// the folder "/", and a bare "logo.png" leaves the folder empty.
QString missingGraphicText(const QString &path, const QString &name)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString graphicName = slash >= 0 ? path.mid(slash + 1) : path;
    const QString folder = slash > 0 ? path.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
    // The three values go into one arg call, which replaces the markers in a single pass; a "%1"
    // inside a watermark name is then not taken for a marker.
    return tr("Watermark named: %1\n\nGraphic named:\n\t%2\n\nGraphic missing at location:\n\t%3\n\nSolutions:\n"
              "1. Use watermark editor to replace graphic or\n2. Place graphic at previous location or\n"
              "3. Delete and create watermark anew.")
        .arg(name, graphicName, folder);
}

} // namespace

// Does both halves, the log entry and the notice; they are separate methods so that either can be
// used without the other.
void DrawWatermark::missingGraphicAlert(const QString &path, const QString &name)
{
    noteMissingGraphic(path, name);
    showMissingGraphicAlert(path, name);
}

// Writes to the program's log and to the run's log file without showing anything to the user.
void DrawWatermark::noteMissingGraphic(const QString &path, const QString &name)
{
    QZ_LOG(lcPipeline) << QStringLiteral("Missing Graphic: Failed to load '%1'\nWM:%2").arg(path, name);
    wkmLogging::addToLog(missingGraphicText(path, name), logfile);
}

// Passes unattended on to the notice and writes no log entry, which is left to noteMissingGraphic.
void DrawWatermark::showMissingGraphicAlert(const QString &path, const QString &name)
{
    qz::ui::beep();
    // A preview drawn on a worker tells it too: the notice waits for the main thread, the drawing
    // does not wait for the notice.
    qz::ui::showNotice(qz::ui::AlertStyle::Critical, tr("Graphics missing from watermark!"), missingGraphicText(path, name),
                       tr("OK"), false, unattended);
}

} // namespace qz
