/*
 * Builds a complete watermark document in memory as nested variant maps: a header carrying the
 * name, and under it a list holding a single item. The public call without units reads them from
 * the shared settings and passes them to the one that does the work. That one writes the keys
 * common to all classes, then either the border's own defaults or the placement defaults, with the
 * text or QR-code keys added on top. The helpers share no state; they only insert into the item
 * map they are given, and nothing is saved here.
 */
#include "app/editors/NewWatermarkSettings.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkFormatUtils.h"

#include <QVariantList>

namespace qz::editors {

namespace {

// These names go into the item exactly as the literals spell them, not as the constants are
// called: kTextArcSizeToFit writes "textArcSizeToFit_iOS". Changing a literal changes the key in
// new documents.
const QString kDropshadowText = QStringLiteral("dropshadowText");
const QString kBackgroundOnOff = QStringLiteral("backgroundOnOff");
const QString kTextArcSizeToFit = QStringLiteral("textArcSizeToFit_iOS");
const QString kQRCodeError = QStringLiteral("QRCodeError");
const QString kQRCodeMode = QStringLiteral("QRCodeMode");
const QString kLineWidth = QStringLiteral("lineWidth");
const QString kCornerAcent = QStringLiteral("cornerAcent");
const QString kAcentWidth = QStringLiteral("acentWidth");
const QString kBorderTypeInd = QStringLiteral("borderTypeInd");
const QString kLineColorStart = QStringLiteral("lineColorStart");
const QString kLineColorEnd = QStringLiteral("lineColorEnd");
const QString kCornerAcentColor = QStringLiteral("cornerAcentColor");

constexpr double kDarkGrey = 1.0 / 3.0;
constexpr double kLightGrey = 2.0 / 3.0;

void color(QVariantMap &item, const QString &name, double red, double green, double blue, double alpha)
{
    QuazelGBSettings_RGBAColor::addRGBAColor(name, RgbaColor::rgb(red, green, blue, alpha), item);
}

// The keys every class but the border writes: placement, size, outline and shadow, colours.
void placedItemDefaults(QVariantMap &item, NewWatermarkClass editorClass, qint64 kind)
{
    // The kind counts only for the Text class here: a banner or arc kind passed with another class
    // gets the general defaults below.
    const bool text = editorClass == NewWatermarkClass::Text;
    const bool banner = text && kind == WatermarkTypeBannerText;
    const bool arc = text && kind == WatermarkTypeArcText;

    item.insert(kLTViewWmkPropertyLocation, qint64(7));
    item.insert(kLTViewWmkPropertyOffsetX, qint64(0));
    item.insert(kLTViewWmkPropertyOffsetY, qint64(0));
    item.insert(kLTViewWmkPropertyRotation, qint64(arc ? 90 : 0));
    item.insert(kLTViewWmkPropertyScale, qint64(25));
    item.insert(kLTViewWmkPropertyScaleType, qint64(0));
    item.insert(kLTViewWmkPropertyRepeat, false);
    item.insert(kLTViewWmkPropertyOutlineThickness, 2.0);
    // Both branches store full opacity and differ only in type, an integer 1 against a real 1.0;
    // merging them would change the type of number the document holds.
    if (banner || editorClass == NewWatermarkClass::QRCode)
        item.insert(kLTViewWmkPropertyOpacity, qint64(1));
    else
        item.insert(kLTViewWmkPropertyOpacity, 1.0);
    item.insert(kLTViewWmkPropertyDropshadow, qint64(banner || arc ? 1 : 3));
    // The type of this value depends on the class: graphics and QR codes get the integer 3, text
    // and vector items a Boolean.
    if (editorClass == NewWatermarkClass::Graphic || editorClass == NewWatermarkClass::QRCode)
        item.insert(kDropshadowText, qint64(3));
    else
        item.insert(kDropshadowText, true);

    color(item, kLTViewWmkPropertyOutlineColor, 1, 1, 1, 1);
    color(item, kLTViewWmkPropertyTextColor, 0, 0, 0, 1);
    if (banner)
        color(item, kLTViewWmkPropertyDropshadowColor, kDarkGrey, kDarkGrey, kDarkGrey, 1);
    else
        color(item, kLTViewWmkPropertyDropshadowColor, 1, 1, 1, 1);
    // Banner and arc text get a visible background, white at 0.25 and yellow at 0.45 opacity; the
    // light grey of the other items has alpha 0, so it does not show until its opacity is raised.
    if (banner)
        color(item, kLTViewWmkPropertyBackgroundColor, 1, 1, 1, 0.25);
    else if (arc)
        color(item, kLTViewWmkPropertyBackgroundColor, 1, 1, 0, 0.45);
    else
        color(item, kLTViewWmkPropertyBackgroundColor, kLightGrey, kLightGrey, kLightGrey, 0);
}

void textDefaults(QVariantMap &item, qint64 kind, bool pixels)
{
    item.insert(kWmkItemTextAlignmentIOS, qint64(1));
    item.insert(kLTViewWmkPropertyTextAlignment, qint64(1));
    // The size that depends on the units holds for kinds other than plain text: arc text gets 6 in
    // percent and 48 in pixels, while WatermarkTypeText gets 60 in either.
    qint64 fontSize = pixels ? 48 : 6;
    if (kind == WatermarkTypeText)
        fontSize = 60;
    item.insert(kLTViewWmkPropertyTextFontSize, fontSize);
    item.insert(kLTViewWmkPropertyTextFontName, QStringLiteral("Helvetica"));
    // Switches the background on for the same two kinds to which placedItemDefaults gives a
    // background colour with alpha above 0.
    if (kind == WatermarkTypeBannerText || kind == WatermarkTypeArcText)
        item.insert(kBackgroundOnOff, true);
    if (kind == WatermarkTypeArcText)
        item.insert(kTextArcSizeToFit, true);
}

void borderDefaults(QVariantMap &item)
{
    // A border skips placedItemDefaults, so its opacity has to be set here; it gets no location,
    // scale, rotation or shadow keys.
    item.insert(kLTViewWmkPropertyOpacity, 1.0);
    item.insert(kLineWidth, qint64(5));
    item.insert(kCornerAcent, qint64(0));
    item.insert(kAcentWidth, qint64(7));
    item.insert(kBorderTypeInd, qint64(0));
    color(item, kLineColorStart, kDarkGrey, kDarkGrey, kDarkGrey, 1);
    color(item, kLineColorEnd, 0, 0, 0, 1);
    color(item, kCornerAcentColor, kLightGrey, kLightGrey, kLightGrey, 1);
}

} // namespace

QVariantMap newWatermarkSettings(NewWatermarkClass editorClass, const QString &name, const QString &sampleText,
                                 qint64 wmkType)
{
    const qint64 units = QuazelGBSettings::sharedInstance()->locationUnits();
    return newWatermarkSettings(editorClass, name, sampleText, wmkType, units);
}

QVariantMap newWatermarkSettings(NewWatermarkClass editorClass, const QString &name, const QString &sampleText,
                                 qint64 wmkType, qint64 locationUnits)
{
    // Any non-zero unit counts as pixels when defaults are chosen, but the item stores the number
    // as given: 2 stays 2 and brings the pixel padding of 16.
    const bool pixels = locationUnits != 0;
    QVariantMap item;
    item.insert(kWmkItemWatermarkType, wmkType);
    if (editorClass == NewWatermarkClass::Text || editorClass == NewWatermarkClass::QRCode)
        item.insert(kWmkItemTextUTF8, sampleText);
    item.insert(kLTViewWmkPropertyCGBlendMode, qint64(1000));
    item.insert(kLTViewWmkPropertyEffect, qint64(1));
    item.insert(kLTViewWmkPropertyLocationUnits, locationUnits);
    item.insert(kWmkItemTextboxPadding, qint64(pixels ? 16 : 2));

    if (editorClass == NewWatermarkClass::Border) {
        borderDefaults(item);
    } else {
        placedItemDefaults(item, editorClass, wmkType);
        if (editorClass == NewWatermarkClass::Text)
            textDefaults(item, wmkType, pixels);
        if (editorClass == NewWatermarkClass::QRCode) {
            item.insert(kQRCodeError, qint64(0));
            item.insert(kQRCodeMode, QStringLiteral("L"));
        }
    }

    QVariantMap document = wmkFormatUtils::makeWmkHeader(wmkFormatUtils::copyUIDString(), name);
    if (editorClass == NewWatermarkClass::QRCode)
        document.insert(kWmkDocWatermarkType, wmkType);
    // The list takes a copy of the item, so every item key must be in place by now; a later insert
    // into item would not reach the document.
    document.insert(kWmkDocItems, QVariantList{item});
    return document;
}

} // namespace qz::editors
