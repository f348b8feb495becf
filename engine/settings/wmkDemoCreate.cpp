/*
 * Builds the default watermark documents and appends those the shared list lacks. A fixed table
 * pairs each identifier and name with a function that makes the items, and each item starts from
 * common text and style values over which the values of its kind are laid.
 * addDefaultWatermarksForce walks the table, wraps the items in a header, passes the document
 * through the settings' clean-up and only then appends it. A document is recognised by its
 * identifier alone, so changing one of the fixed identifiers would add a second copy beside a
 * stored one.
 */
#include "engine/settings/wmkDemoCreate.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkFormatUtils.h"

#include <functional>

namespace qz {

namespace {

// The colours of the defaults, grey colours as the text system makes them (a level and an alpha).
const qz::RgbaColor &black()
{
    static const qz::RgbaColor colour = qz::RgbaColor::grey(0.0, 1.0);
    return colour;
}

const qz::RgbaColor &white()
{
    static const qz::RgbaColor colour = qz::RgbaColor::grey(1.0, 1.0);
    return colour;
}

const qz::RgbaColor &clear()
{
    static const qz::RgbaColor colour = qz::RgbaColor::grey(0.0, 0.0);
    return colour;
}

const QString kDefaultFontName = QStringLiteral("LucidaGrande");

// The items are held as a function rather than as a finished list, so each use of a row builds
// fresh maps that can be changed without touching the table.
struct DefaultWatermark {
    QString identifier;
    QString name;
    std::function<QVariantList()> items;
};

const QList<DefaultWatermark> &defaultWatermarks()
{
    // Filled at the first call; the row order is the order in which missing defaults are appended.
    // As grid positions, 6 is bottom left, 1 is top centre and 4 is the middle of the image.
    static const QList<DefaultWatermark> table{
        {kDefaultWmkCameraModelID, QStringLiteral("© + Camera Model"),
         [] { return QVariantList{wmkDemoCreate::makeCameraModel(6), wmkDemoCreate::makeCopyrightSettings(1)}; }},
        {kDefaultWmkCopyrightCenteredID, QStringLiteral("© (centered)"),
         [] { return QVariantList{wmkDemoCreate::makeCopyrightSettings(4)}; }},
        {kDefaultWmkPhotoInfoID, QStringLiteral("Photo Info"),
         [] { return QVariantList{wmkDemoCreate::makePhotoInfoSettings(6)}; }},
    };
    return table;
}

// A new item: the text, the shared attributes, then what the kind of item sets.
QVariantMap makeItem(const QString &text, const QVariantMap &overrides)
{
    // The order of the steps matters because insert replaces an existing value, so the last writer
    // wins. The camera model item, for instance, gets scale 75 from the shared attributes and ends
    // with 25 from its overrides.
    QVariantMap item;
    wmkDemoCreate::setupText(text, item);
    wmkDemoCreate::addDemoDefaultAttributes(item);
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        item.insert(it.key(), it.value());
    return item;
}

} // namespace

void wmkDemoCreate::setupText(const QString &text, QVariantMap &item)
{
    item.insert(kLTViewWmkPropertyText, text);
    // The same text goes under a second key with the suffix "_UTF8TEXT". Code that changes the
    // text has to write both entries, or they disagree.
    item.insert(QStringLiteral("%1_UTF8TEXT").arg(kLTViewWmkPropertyText), text);
    item.insert(kLTViewWmkPropertyTextFontSize, 32.0);
    item.insert(kLTViewWmkPropertyTextFontName, kDefaultFontName);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyTextColor, black(), item);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyOutlineColor, white(), item);
}

// Sets no location, so each maker has to supply one in its overrides. The text and outline colours
// written by setupText are written again here; a different colour set only there would be lost, as
// makeItem calls this second.
void wmkDemoCreate::addDemoDefaultAttributes(QVariantMap &item)
{
    item.insert(kLTViewWmkPropertyFrameThickness, 0.0);
    item.insert(kLTViewWmkPropertyCornerRadius, 5.0);
    item.insert(kLTViewWmkPropertyOpacity, 1.0);
    item.insert(kLTViewWmkPropertyEffect, qint64(2));
    item.insert(kLTViewWmkPropertyRotation, qint64(0));
    item.insert(kLTViewWmkPropertyRepeat, false);
    item.insert(kLTViewWmkPropertyOffsetX, 5.0);
    item.insert(kLTViewWmkPropertyOffsetY, 5.0);
    item.insert(kLTViewWmkPropertyScale, 75.0);
    item.insert(kLTViewWmkPropertyDropshadowRaduis, 5.0);
    item.insert(kLTViewWmkPropertyDropshadowDirection, 180.0);
    item.insert(kLTViewWmkPropertyDropshadow, 3.0);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyFrameColor, black(), item);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyTextColor, black(), item);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyOutlineColor, white(), item);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyBackgroundColor, clear(), item);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyDropshadowColor, white(), item);
}

QVariantMap wmkDemoCreate::makeCameraModel(quint32 location)
{
    // Lowers the shared offsets from 5 to 1 and the scale from 75 to 25. The location is widened
    // to qint64, the integer type the stored index is read as by watermarkLocation.
    return makeItem(QStringLiteral("<Label+Model>"),
                    {{kLTViewWmkPropertyEffect, qint64(2)},
                     {kLTViewWmkPropertyLocation, qint64(location)},
                     {kLTViewWmkPropertyOffsetX, 1.0},
                     {kLTViewWmkPropertyOffsetY, 1.0},
                     {kLTViewWmkPropertyScale, 25.0}});
}

QVariantMap wmkDemoCreate::makeCopyrightSettings(quint32 location)
{
    // Keeps the shared offsets of 5. At location 4 neither applies, as both axes are centred; at
    // location 1 only the vertical one does.
    return makeItem(QStringLiteral("© <Year> Copyright, All Rights Reserved."),
                    {{kLTViewWmkPropertyLocation, qint64(location)},
                     {kLTViewWmkPropertyScale, 90.0},
                     {kLTViewWmkPropertyOpacity, 0.5},
                     {kLTViewWmkPropertyEffect, qint64(3)}});
}

QVariantMap wmkDemoCreate::makePhotoInfoSettings(quint32 location)
{
    // The parts in angle brackets are stored as they stand; nothing here fills them in.
    return makeItem(QStringLiteral("<Label+file name>, <Image (W x H)>,<Label+ISOSpeedRatings>\n"
                                   "<Label+FocalLength>, <Label+FocalLenIn35mmFilm>\r"
                                   "<Label+ExposureTime>, <Label+FNumber>, <Label+ShutterSpeedValue>\r"
                                   "<Label+DateTime>\r<Label+Make>\r<Label+Model>\r<Label+LensModel>\r"
                                   "<Label+ImageNumber>\r"),
                    {{kLTViewWmkPropertyLocation, qint64(location)},
                     {kLTViewWmkPropertyScale, 50.0},
                     {kLTViewWmkPropertyOpacity, 0.75},
                     {kLTViewWmkPropertyEffect, qint64(3)}});
}

void wmkDemoCreate::addDefaultWatermarksForce()
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    for (const DefaultWatermark &watermark : defaultWatermarks()) {
        // Looked up in the whole list: a default the search field hides is still there. Without a
        // list controller (-1) nothing is added.
        if (QuazelGBSettings::findWktListIndex(watermark.identifier) != qz::kWatermarkNotFound)
            continue;
        QVariantMap document = wmkFormatUtils::makeWmkHeader(watermark.identifier, watermark.name);
        // makeWmkHeader leaves the software entry out, and needUpgrade takes a document without it
        // for one from an older writer.
        document.insert(kWmkDocSoftware, wmkFormatUtils::softwareText());
        // Placed in percent of the image, which the clean-up below would otherwise note as a repair.
        QVariantList items = watermark.items();
        // toMap returns a copy, so the changed map has to be assigned back to the list entry.
        for (QVariant &item : items) {
            QVariantMap values = item.toMap();
            values.insert(kLTViewWmkPropertyLocationUnits, qint64(0));
            item = values;
        }
        // Inserted only after the loop, since the document receives a copy of the list and would
        // miss the units set later.
        document.insert(kWmkDocItems, items);
        // In the form every document of the list has once loaded (an item kind and padding filled
        // in), so that the first save stores what every later start loads.
        document = QuazelGBSettings::createCleanupCopyForDefaults(document);
        // The list is read anew on each pass, so a default appended by an earlier pass is kept.
        settings->setWatermarkTemplateList(settings->watermarkTemplateList() << document);
    }
}

} // namespace qz
