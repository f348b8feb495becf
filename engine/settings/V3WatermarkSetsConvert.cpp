// One raw set of the previous version as a watermark document of the current format.

#include "engine/settings/V3WatermarkSets.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettingsCleanup.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/SettingsLog.h"
#include "engine/settings/V3WatermarkSetsKeys_p.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/fonts/FontResolver.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/AttributedString.h"
#include "platform/text/RgbaColor.h"
#include "platform/text/TextAttributes.h"
#include "platform/ui/UserInteraction.h"

namespace qz {

using namespace qz::v3;
using qz::RgbaColor;

namespace {

// The title-bar font: what a text whose font is not installed is set in.
const QString kTitleBarFontName = QStringLiteral("LucidaGrande");
// Shown when the raw set has no text entry, for instance after a text block without its prefix was
// passed over.
const QString kMissingText = QStringLiteral("Error: NA, please update");
constexpr double kDefaultFontSize = 72.0;

// The old effect numbers that change on the way in; every other number is kept.
constexpr qint64 kEffectNone = 1;
// These are compared with the effect after mappedEffect, not with the number in the file.
constexpr qint64 kEffectOutline = 4;
constexpr qint64 kEffectShadowWhite = 2;
constexpr qint64 kEffectShadowBlack = 3;
constexpr qint64 kEffectEmbossed = 6;
constexpr qint64 kEffectKnockOut = 1013;
// These three go under the blend mode key and are not effect numbers, though the ranges look
// alike: effect 6 takes blend 1012, and a picture with effect 1013 takes blend 99.
constexpr qint64 kBlendNormal = 1000;
constexpr qint64 kBlendEmbossed = 1012;
constexpr qint64 kBlendPictureKnockOut = 99;

// Runs once, while OldSet is built, so the later code sees just the new numbers. 0, which is also
// what a missing entry gives, becomes 1, and 5 becomes 1013.
qint64 mappedEffect(qint64 old)
{
    switch (old) {
    case 0:
        return kEffectNone;
    case 5:
        return kEffectKnockOut;
    case 10:
        // Since 10 turns into 0 here, it does not fall into the framed range 7 to 20 that
        // makeBaseItem tests.
        return 0;
    default:
        return old;
    }
}

// The platform's named colours.
RgbaColor white() { return RgbaColor::grey(1.0); }
RgbaColor black() { return RgbaColor::grey(0.0); }
RgbaColor grey() { return RgbaColor::grey(0.5); }
RgbaColor lightGrey() { return RgbaColor::grey(2.0 / 3.0); }
RgbaColor orange() { return RgbaColor::rgb(1.0, 0.5, 0.0); }
RgbaColor yellow() { return RgbaColor::rgb(1.0, 1.0, 0.0); }
// Black with alpha 0. A later withAlpha(..., 1.0) turns it into opaque black.
RgbaColor clear() { return RgbaColor::grey(0.0, 0.0); }

// Rebuilds the colour from its red, green and blue, so a grey also comes out as an RGB colour.
RgbaColor withAlpha(const RgbaColor &color, double alpha)
{
    return RgbaColor::rgb(color.red(), color.green(), color.blue(), alpha);
}

// Exact comparison works for colours from a set file, as equal bytes divided by 255.0 give equal
// doubles. Alpha counts: red text does not match a red background of alpha 254/255.
bool sameColor(const RgbaColor &a, const RgbaColor &b)
{
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue() && a.alpha() == b.alpha();
}

std::optional<RgbaColor> rawColor(const QVariantMap &raw, const QString &key)
{
    const QVariant value = raw.value(key);
    // The type is checked because keys come from the file: a number or text record may sit under a
    // colour's key, and it must count as no colour.
    if (value.metaType() != QMetaType::fromType<RgbaColor>())
        return std::nullopt;
    return value.value<RgbaColor>();
}

// A missing entry reads as false.
bool rawFlag(const QVariantMap &raw, const QString &key)
{
    return raw.value(key).toBool();
}

// A missing entry, or text that is not a number, reads as 0, so a default other than 0 has to be
// applied by the caller.
qint64 rawInteger(const QVariantMap &raw, const QString &key)
{
    return raw.value(key).toLongLong();
}

void putColor(QVariantMap &item, const QString &name, const RgbaColor &color)
{
    QuazelGBSettings_RGBAColor::addRGBAColor(name, color, item);
}

// The old values a conversion reads.
struct OldSet {
    // 1 makes a picture alone, 2 a text and a picture, and other values, 0 for a missing entry
    // included, a text alone.
    qint64 mode = 0;
    qint64 relativeLocation = 0;
    bool knockOutWhite = false;
    double scale = 0;
    bool repeat = false;
    RgbaColor background;
    double opacity = 1;
    qint64 location = 0;
    qint64 effect = kEffectNone;
    quint32 rotation = 0;

    // Reads the raw values once and applies the "use" flags, so a value whose flag is off does not
    // reach the items.
    explicit OldSet(const QVariantMap &raw)
    {
        mode = rawInteger(raw, kRawMode);
        relativeLocation = mode == 2 ? rawInteger(raw, kRawRelativeLocation) : 0;
        knockOutWhite = rawFlag(raw, kRawKnockOutWhite);
        // 0.0 stands for a scale that is not in use.
        scale = rawFlag(raw, kRawScaleWithinUse) ? double(rawInteger(raw, kRawScaleWithinPercentage)) : 0.0;
        repeat = rawFlag(raw, kRawRepeat);
        if (rawFlag(raw, kRawBackgroundUse)) {
            // A background that is in use but has no colour record becomes black.
            const RgbaColor color = rawColor(raw, kRawBackgroundColor).value_or(RgbaColor::rgb(0, 0, 0));
            // The file stores transparency and the item needs opacity: 0 gives alpha 1.0, 51 gives
            // 204 / 255 = 0.8, and 255 gives 0.0.
            background = withAlpha(color, double(255 - rawInteger(raw, kRawBackgroundTransparency)) / 255.0);
        } else {
            background = clear();
        }
        // The same reversal as for the background, narrowed to float and back: 51 gives about
        // 0.80000001, not the double nearest to 0.8. Dropping the casts would change the stored
        // numbers.
        opacity = double(float(double(255 - rawInteger(raw, kRawTransparency)) / 255.0));
        location = rawInteger(raw, kRawLocation);
        effect = mappedEffect(rawInteger(raw, kRawEffect));
        rotation = quint32(rawInteger(raw, kRawRotate));
    }
};

// The item both kinds start from. Answers the blur of the text's own shadow.
double makeBaseItem(QVariantMap &base, OldSet &old)
{
    base.insert(kLTViewWmkPropertyFrameThickness, 0.0);
    base.insert(kLTViewWmkPropertyCornerRadius, 5.0);
    // The location is still taken over below; only the relative location is lost, and the user
    // hears a beep for it.
    if (old.mode == 2) {
        QZ_LOG(lcSettings) << QStringLiteral("MIGRATION ISSUE: Relative locaiton not supported (mode = 2, rel location: %1)")
                                  .arg(quint16(old.relativeLocation));
        qz::ui::beep();
    }
    base.insert(kLTViewWmkPropertyEffect, old.effect);
    base.insert(kLTViewWmkPropertyCGBlendMode, old.effect == kEffectEmbossed ? kBlendEmbossed : kBlendNormal);
    // Effects 7, 8 and 9 bring their own background colour, while 11 to 20 keep the set's. The
    // range gets a thick frame and an opaque background, even where the set had none in use: clear
    // then becomes solid black.
    if (old.effect >= 7 && old.effect <= 20) {
        if (old.effect == 7)
            old.background = orange();
        else if (old.effect == 8)
            old.background = lightGrey();
        else if (old.effect == 9)
            old.background = yellow();
        base.insert(kLTViewWmkPropertyFrameThickness, 15.0);
        // Changes the caller's OldSet too. makeTextItem relies on this when it compares the text
        // colour with the background, so it has to run after this function.
        old.background = withAlpha(old.background, 1.0);
    }
    base.insert(kLTViewWmkPropertyOutlineThickness, 45.0);
    putColor(base, kLTViewWmkPropertyFrameColor, white());
    base.insert(kLTViewWmkPropertyRepeat, old.repeat);
    base.insert(QStringLiteral("knockOutWhite"), old.knockOutWhite);
    base.insert(kLTViewWmkPropertyOpacity, old.opacity);
    base.insert(kLTViewWmkPropertyRotation, qint64(old.rotation));
    base.insert(kLTViewWmkPropertyLocation, old.location);
    base.insert(kLTViewWmkPropertyOffsetX, 0.0);
    base.insert(kLTViewWmkPropertyOffsetY, 0.0);
    base.insert(kLTViewWmkPropertyScale, old.scale);
    putColor(base, kLTViewWmkPropertyFrameColor, black());
    putColor(base, kLTViewWmkPropertyBackgroundColor, old.background);
    base.insert(kLTViewWmkPropertyDropshadowRaduis, 5.0);

    // Kept for the outline and both shadow effects; the last branch sets it to 0, and the text
    // then gets no shadow of its own.
    double textShadowBlur = 3.0;
    // The outline branch replaces the thickness of 45 set above and leaves the drop shadow keys
    // unset.
    if (old.effect == kEffectOutline) {
        base.insert(kLTViewWmkPropertyOutlineThickness, 5.0);
        putColor(base, kLTViewWmkPropertyOutlineColor, white());
    } else if (old.effect == kEffectShadowWhite || old.effect == kEffectShadowBlack) {
        const bool whiteShadow = old.effect == kEffectShadowWhite;
        putColor(base, kLTViewWmkPropertyDropshadowColor, whiteShadow ? white() : black());
        base.insert(kLTViewWmkPropertyDropshadowDirection, whiteShadow ? 180.0 : 135.0);
        base.insert(kLTViewWmkPropertyDropshadow, 3.0);
    } else {
        textShadowBlur = 0.0;
        // The colour and direction are filled in although the shadow is off, its size being 0.
        putColor(base, kLTViewWmkPropertyDropshadowColor, black());
        base.insert(kLTViewWmkPropertyDropshadowDirection, 135.0);
        base.insert(kLTViewWmkPropertyDropshadow, 0.0);
    }
    return textShadowBlur;
}

// Old alignment 1 left, 2 centre, 3 right, in the numbering of styled text (0 left, 1 centre,
// 2 right); anything else is left.
qz::TextAlignment alignmentOf(qint64 old)
{
    switch (old) {
    case 2:
        return qz::TextAlignment::Center;
    case 3:
        return qz::TextAlignment::Right;
    default:
        return qz::TextAlignment::Left;
    }
}

// Builds the text item from a copy of base and also writes two colours back into base. It must
// therefore run before the picture item is copied from it.
QVariantMap makeTextItem(QVariantMap &base, const QVariantMap &raw, const OldSet &old, double textShadowBlur)
{
    // A set without a font colour gets yellow text.
    RgbaColor textColor = rawColor(raw, kRawTextFontColor).value_or(yellow());
    // Presence decides, not content: a text that is stored but empty stays empty.
    const QString text = raw.contains(kRawText) ? raw.value(kRawText).toString() : kMissingText;
    const QString fontName = raw.value(kRawTextFontName).toString();
    double fontSize = double(float(raw.value(kRawTextFontSize).toLongLong()));
    // A missing size reads as 0 and so gets the default as well.
    if (fontSize == 0.0)
        fontSize = kDefaultFontSize;
    const qz::TextAlignment alignment = alignmentOf(rawInteger(raw, kRawTextAlignment));

    // Text in exactly the background's colour, alpha included, would not be seen. Opaque red on
    // opaque red becomes cyan: 1 - 1, 1 - 0, 1 - 0.
    if (sameColor(old.background, textColor)) {
        QZ_LOG(lcSettings) << QStringLiteral("V3 bg color same as text color, text inverted");
        textColor = RgbaColor::rgb(1.0 - old.background.red(), 1.0 - old.background.green(), 1.0 - old.background.blue(),
                                   old.background.alpha());
    }
    const qz::TextFont font{qz::fonts::fontExists(fontName) ? fontName : kTitleBarFontName, fontSize};

    // Copied before base gets the two colours below, so the text item keeps the shadow colour that
    // belongs to its effect.
    QVariantMap textItem = base;
    // These reach only a picture item made after the text item.
    putColor(base, kLTViewWmkPropertyTextColor, textColor);
    // With both items present, the picture's shadow turns grey here, even for the white and black
    // shadow effects.
    putColor(base, kLTViewWmkPropertyDropshadowColor, grey());

    qz::TextAttributes attributes;
    // This shadow is part of the styled text and separate from the item's drop shadow keys; it is
    // grey, whichever colour those hold.
    if (textShadowBlur != 0.0)
        attributes.shadow = qz::TextShadow{QSizeF(2, 2), textShadowBlur, grey()};
    attributes.font = font;
    attributes.foregroundColor = textColor;
    if (!text.isEmpty())
        attributes.paragraphStyle = qz::ParagraphStyle{alignment};
    const qz::AttributedString styled(text, attributes);
    // The item holds the text as an archive with its font, colour, shadow and alignment, not as a
    // plain string.
    textItem.insert(kLTViewWmkPropertyText, qz::typedstream::archiveAttributedString(styled));
    QuazelGBSettingsCleanup::crossplatformUpdate(textItem, styled);
    return textItem;
}

} // namespace

// Builds the document header, reads the old values into OldSet, fills one shared base item and
// derives the text item, the picture item or both from it. The order matters, because makeBaseItem
// changes the OldSet and makeTextItem changes base. Missing entries fall back to defaults, so an
// incomplete raw set still gives a document, though its item list may be empty.
QVariantMap V3WatermarkSets::convertV3WkSettings(const QVariantMap &rawSet)
{
    const QVariantMap &raw = rawSet;
    QZ_LOG(lcSettings) << QStringLiteral("loading V3 Watermark: %1 (%2)")
                              .arg(raw.value(kRawName).toString(), raw.value(kRawFileName).toString());

    // Identifier and name stay QVariants so that a missing entry can be told from an empty one
    // below.
    const QVariant identifier = raw.value(kRawID);
    const QVariant name = raw.value(kRawName);
    QVariantMap document = wmkFormatUtils::makeWmkHeader(identifier.toString(), name.isValid() ? name.toString() : QString());
    // Without an identifier in the set, the document must not carry an ID entry at all.
    if (!identifier.isValid())
        document.remove(kWmkDocID);
    document.insert(kV3FileName, raw.value(kRawFileName));
    if (name.isValid())
        document.insert(kV3Name, name);

    OldSet old(raw);
    QVariantMap base;
    const double textShadowBlur = makeBaseItem(base, old);

    QVariantList items;
    // Text comes first in the list when there are two items.
    if (old.mode != 1)
        items.append(makeTextItem(base, raw, old, textShadowBlur));
    if (old.mode == 1 || old.mode == 2) {
        if (old.mode == 2)
            QZ_LOG(lcSettings) << QStringLiteral("both text and graphics? -- Mode %1 == 2").arg(old.mode);
        // Set after the text item took its copy, so in mode 2 the text keeps blend 1000 and just
        // the picture gets 99.
        if (old.effect == kEffectKnockOut)
            base.insert(kLTViewWmkPropertyCGBlendMode, kBlendPictureKnockOut);
        const QString path = raw.value(kRawPictureFileFullPath).toString();
        // Without a path no picture item is made; in mode 1 the document then has an empty item
        // list.
        if (!path.isEmpty()) {
            QVariantMap pictureItem = base;
            pictureItem.insert(kWmkItemGraphicsPath, path);
            items.append(pictureItem);
        }
    }
    document.insert(kWmkDocItems, items);
    return document;
}

} // namespace qz
