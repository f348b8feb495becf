/*
 * Makes cleaned copies of watermark documents, one form for loading and one for saving, leaving
 * the document passed in unchanged. Both take the document-level kind out of the header, then run
 * cleanedItems, which turns each entry into an item map, applies that kind and calls a lambda that
 * repairs the item or drops it. Archived text is tried first, then RTF, HTML and plain text, and
 * crossplatformUpdate writes matching forms back. The lambdas change the item copy while reading
 * the source document, and the finished list then replaces the items in the copy.
 */
#include "engine/settings/QuazelGBSettingsCleanup.h"

#include "engine/settings/SettingsLog.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettingsBoth_RGBAColor.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/HtmlImport.h"
#include "platform/text/Rtf.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace qz {

namespace {

// The colour keys whose archived form the clean-ups turn into colour strings, in this order.
const QStringList &archivedColorKeys()
{
    // These are the plain keys of the archived form. The colour string of each lives under
    // RGBAColorString::keyFor(key), which is why the clean-ups can remove the plain key after
    // converting it.
    static const QStringList keys{kLTViewWmkPropertyBackgroundColor, kLTViewWmkPropertyFrameColor,
                                  kLTViewWmkPropertyDropshadowColor, kLTViewWmkPropertyOutlineColor,
                                  kLTViewWmkPropertyTextColor};
    return keys;
}

// Header keys that do not belong in items.
const QStringList &headerKeysInItems()
{
    // Only the load-side clean-up removes these from items; the save side leaves them alone.
    static const QStringList keys{kWmkDocVersion, kWmkDocSoftware, kWmkDocSoftwareOS,
                                  kWmkDocEnabled, kWmkDocShared,   kWmkDocReadOnly};
    return keys;
}

// A stored number as an integer, a real truncated toward zero (as integerValue reads it).
qint64 integerValue(const QVariant &value)
{
    // Reals and numeric texts go through double because QVariant's own conversion would round 2.7
    // to 3 and fail on the text "12.7". Here they give 2 and 12, and -3.9 gives -3.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Text that is no number, NaN and infinity all count as 0.
        if (!ok || !std::isfinite(number))
            return 0;
        // Converting a double outside the qint64 range is undefined, so the value is clamped first
        // to a bound just inside it: 1e30 becomes 9200000000000000000.
        constexpr double limit = 9.2e18;
        return qint64(std::trunc(std::clamp(number, -limit, limit)));
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value.toLongLong();
    }
}

// A short description of a value for the debug log; data shows its size only.
QString describe(const QVariant &value, int depth = 0)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    // Nested lists and maps are shown at depths 0 to 4; anything deeper becomes "..." so that a
    // deeply nested document cannot flood the log.
    if (depth > 4)
        return QStringLiteral("...");
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts << describe(element, depth + 1);
        return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QStringLiteral(" = ") + describe(it.value(), depth + 1);
        return QStringLiteral("{") + parts.join(QStringLiteral("; ")) + QStringLiteral("}");
    }
    default:
        return value.toString();
    }
}

QString describeName(const QVariantMap &document)
{
    // Going through describe keeps the log line readable when the name is missing, which shows as
    // "(null)", or is not a text.
    return describe(document.value(kWmkDocName));
}

// The styled text archived under "string", when it reads.
std::optional<qz::AttributedString> unarchivedText(const QVariant &value)
{
    // A value of another type gives no text without a log line. Callers treat that like unreadable
    // data and turn to the item's other text forms.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QString error;
    std::optional<qz::AttributedString> text = qz::typedstream::unarchiveAttributedString(value.toByteArray(), &error);
    if (!text) {
        QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("archived text unreadable: %1").arg(error);
    }
    return text;
}

QString nonEmptyString(const QVariantMap &item, const QString &key)
{
    // A value that is not a text counts as empty too, so callers need one isEmpty test for
    // missing, empty and wrongly typed entries. Numbers are deliberately not converted.
    const QVariant value = item.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The text of the forms beside "string": RTF, else HTML, else the plain text; the first form that
// holds and gives characters. *form names the key it came from.
std::optional<qz::AttributedString> textFromOtherForms(const QVariantMap &item, QString *form)
{
    // The styled forms come before the plain one so that fonts and colours survive when possible.
    // A form that reads but holds no characters does not end the search: an RTF with only
    // formatting falls through to the HTML.
    const QString rtf = nonEmptyString(item, kWmkItemTextRTF);
    if (!rtf.isEmpty()) {
        QString error;
        if (std::optional<qz::AttributedString> text = qz::rtf::read(rtf.toUtf8(), &error); text && !text->isEmpty()) {
            *form = kWmkItemTextRTF;
            return text;
        }
        // RTF that read correctly but was empty leaves no error text, so only a real reading
        // failure is logged.
        if (!error.isEmpty()) {
            QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("RTF text unreadable: %1").arg(error);
        }
    }
    const QString html = nonEmptyString(item, kWmkItemTextHTML);
    if (!html.isEmpty()) {
        if (qz::AttributedString text = qz::html::read(html.toUtf8()); !text.isEmpty()) {
            *form = kWmkItemTextHTML;
            return text;
        }
    }
    const QString plain = nonEmptyString(item, kWmkItemTextUTF8);
    if (!plain.isEmpty()) {
        *form = kWmkItemTextUTF8;
        return qz::AttributedString(plain);
    }
    // Here form keeps whatever the caller had in it, so it may be used only when a text was
    // returned.
    return std::nullopt;
}

// For an item whose "string" holds no readable text: its text rebuilt from another form (which then
// also replaces "string"), or false when no form holds any, and the item is to be dropped.
bool rebuildText(QVariantMap &item, qsizetype index, const QVariantMap &document)
{
    QString form;
    const std::optional<qz::AttributedString> text = textFromOtherForms(item, &form);
    if (!text) {
        QZ_LOG(lcSettings) << QStringLiteral("Dropped item %1 of \"%2\": none of its text forms holds any text")
                                  .arg(index)
                                  .arg(describeName(document));
        return false;
    }
    // The archive is written first, then crossplatformUpdate rewrites the plain text and RTF and
    // removes the HTML. Afterwards all remaining forms come from the same text, even if they
    // disagreed in the stored item.
    item.insert(kLTViewWmkPropertyText, qz::typedstream::archiveAttributedString(*text));
    QuazelGBSettingsCleanup::crossplatformUpdate(item, *text);
    QZ_LOG(lcSettings) << QStringLiteral("FIXED: unreadable or empty %1 of item %2 rebuilt from %3 ")
                              .arg(kLTViewWmkPropertyText)
                              .arg(index)
                              .arg(form);
    return true;
}

// A colour stored under a plain key: archived colour data, or colour text.
std::optional<qz::RgbaColor> storedColor(const QVariant &value, QString *error)
{
    // For colour text, error is not written, so a caller that logs it must start with an empty
    // string, as both clean-ups do.
    if (value.typeId() == QMetaType::QString)
        return RGBAColorString::parse(value.toString());
    if (value.typeId() == QMetaType::QByteArray)
        return qz::typedstream::unarchiveColor(value.toByteArray(), error);
    *error = QStringLiteral("neither archived colour data nor colour text");
    return std::nullopt;
}

bool hasKind(const QVariantMap &item)
{
    // Presence of the key counts, not its value, so a stored kind of 0 is still a kind and is not
    // replaced by a default.
    return item.contains(kWmkItemWatermarkType);
}

qint64 kindOf(const QVariantMap &item)
{
    // A missing kind also reads as 0, so a caller that must tell the two apart has to ask hasKind
    // as well.
    return integerValue(item.value(kWmkItemWatermarkType));
}

// An entry of "WatermarkItems" as an item dictionary with the document-level kind (an older form)
// applied; no value, with a log line, for an entry that is not a dictionary.
std::optional<QVariantMap> itemForCleanup(const QVariant &entry, qsizetype index, const QVariantMap &document,
                                          const QVariant &documentKind)
{
    if (entry.typeId() != QMetaType::QVariantMap) {
        QZ_LOG(lcSettings) << QStringLiteral("Dropped item %1 of \"%2\": not a dictionary")
                                  .arg(index)
                                  .arg(describeName(document));
        return std::nullopt;
    }
    // The map is a copy, so later edits do not reach the source document. A valid document-level
    // kind overrides a kind the item already has; without one, the item's own kind stands.
    QVariantMap item = entry.toMap();
    if (documentKind.isValid())
        item.insert(kWmkItemWatermarkType, documentKind);
    return item;
}

// One clean-up's work on an item taken by itemForCleanup, with the entry as stored and its index;
// false drops the item.
using ItemCleanup = std::function<bool(QVariantMap &item, const QVariantMap &input, qsizetype index)>;

// The document's items, each taken by itemForCleanup and then cleaned; the dropped ones left out.
QVariantList cleanedItems(const QVariantMap &document, const QVariant &documentKind, const ItemCleanup &clean)
{
    QVariantList items;
    // A missing or non-list entry gives an empty list, so such a document ends up with no items
    // rather than failing.
    const QVariantList sourceItems = document.value(kWmkDocItems).toList();
    for (qsizetype index = 0; index < sourceItems.size(); ++index) {
        std::optional<QVariantMap> item = itemForCleanup(sourceItems.at(index), index, document, documentKind);
        // The test of item must come first, because clean dereferences it. The entry is passed
        // again in its stored state so that the callback can tell what was there before the
        // changes. The index counts stored entries, including dropped ones, so log lines point
        // into the original list.
        if (item && clean(*item, sourceItems.at(index).toMap(), index))
            items.append(*item);
    }
    return items;
}

// The text forms of an item from its archived "string", or rebuilt from its other forms when that
// does not read (rebuildText); false when the item is to be dropped.
bool updateFromArchivedText(QVariantMap &item, const QVariant &stored, qsizetype index, const QVariantMap &document)
{
    const std::optional<qz::AttributedString> text = unarchivedText(stored);
    // Text that unarchives to no characters is handled like unreadable text, since another form
    // may still hold the words.
    if (text && !text->isEmpty()) {
        QuazelGBSettingsCleanup::crossplatformUpdate(item, *text);
        return true;
    }
    return rebuildText(item, index, document);
}

} // namespace

// Derives the item's plain text, RTF, colour and font settings from one styled text. The archived
// "string" itself is not touched; callers that build a new text store it themselves.
void QuazelGBSettingsCleanup::crossplatformUpdate(QVariantMap &item, const qz::AttributedString &text)
{
    const QString plain = text.string();
    // An existing kind is kept, so banner, arc or hidden text is not turned into plain text here.
    if (!hasKind(item))
        item.insert(kWmkItemWatermarkType, qint64(WatermarkTypeText));
    item.insert(kWmkItemTextUTF8, plain);
    const QString rtf = QString::fromUtf8(qz::rtf::write(text));
    item.insert(kWmkItemTextRTF, rtf);
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
        << QStringLiteral("\nAttr %1\nrtfStr = \n%2\n\n").arg(text.description(), rtf);
    // The HTML is not regenerated, so an old one would contradict the new text and could be picked
    // up later by textFromOtherForms.
    item.remove(kWmkItemTextHTML);
    // An empty text has no character at position 0 to read attributes from. Leaving here also
    // keeps the item's colour and font entries as they were.
    if (plain.isEmpty())
        return;

    // Only the first character decides the item's single colour and font. A text that starts red
    // and continues blue gives a red item, while the RTF written above is made from the whole
    // styled text.
    const qz::TextAttributes first = text.attributesAt(0);
    // The foreground colour wins when both are set; the drawing colour is only the fallback, and
    // this flag picks the matching helper below.
    const bool fromDrawingColor = !first.foregroundColor && first.drawingColor;
    const std::optional<qz::RgbaColor> color = first.foregroundColor ? first.foregroundColor : first.drawingColor;
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
        << QStringLiteral("color : %1 (%2)")
               .arg(color ? color->description() : QStringLiteral("(null)"),
                    fromDrawingColor ? QStringLiteral("drawing colour") : QStringLiteral("text colour"));
    if (color) {
        if (fromDrawingColor)
            QuazelGBSettings_RGBAColor::addRGBAFromCGColor(kLTViewWmkPropertyTextColor, *color, item);
        else
            QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyTextColor, *color, item);
    }
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
        << QStringLiteral("font : %1")
               .arg(first.font ? QStringLiteral("\"%1\" %2pt").arg(first.font->postScriptName).arg(first.font->pointSize)
                               : QStringLiteral("(null)"));
    if (first.font) {
        // A font without a name updates only the size and leaves any font name already in the
        // item.
        if (!first.font->postScriptName.isEmpty())
            item.insert(kLTViewWmkPropertyTextFontName, first.font->postScriptName);
        // The size passes through float, so a point size of 12.1 is stored as about 12.10000038.
        // Comparing it with a double of the same nominal size would fail.
        item.insert(kLTViewWmkPropertyTextFontSize, double(float(first.font->pointSize)));
    }
}

void QuazelGBSettingsCleanup::crossplatformUpdate(QVariantMap &item, const QString &text)
{
    // Wrapping the text keeps a single path, so a plain text also replaces the RTF and drops the
    // HTML.
    crossplatformUpdate(item, qz::AttributedString(text));
}

QVariantMap QuazelGBSettingsCleanup::createCleanupCopyForDefaults(const QVariantMap &document)
{
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("createCleanupCopyForDefaults name: %1 - %2")
                                                    .arg(describeName(document), describe(document.value(kWmkDocID)));
    // The load-side clean-up. Header changes go to copy, while the items are read from document,
    // so the lambda may remove header keys from copy during the loop.
    QVariantMap copy = document;
    copy.remove(kWmkDocEmbeddedHTMLSummary);
    copy.remove(kWmkEmbeddedPreview);
    // Taking the kind removes it from the header and hands it down, so the result holds the kind
    // in its items only.
    const QVariant documentKind = copy.take(kWmkDocWatermarkType);
    if (!copy.contains(kWmkDocID))
        copy.insert(kWmkDocID, wmkFormatUtils::copyUIDString());
    if (wmkFormatUtils::needUpgrade(copy)) {
        QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("upgraded watermark: %1").arg(describeName(document));
        wmkFormatUtils::updateHeaderDefaults(copy);
    }

    const QVariantList items = cleanedItems(document, documentKind, [&](QVariantMap &item, const QVariantMap &input,
                                                                         qsizetype index) {
        // The offsets of a centred position are kept as stored: drawing ignores the one along the
        // centred axis, and the editor shows and saves what the document holds, so a document
        // loads as it was saved.
        if (!item.contains(kWmkItemTextboxPadding))
            item.insert(kWmkItemTextboxPadding, 0.0);
        if (!item.contains(kWmkItemTextAlignmentIOS) && item.contains(kLTViewWmkPropertyTextAlignment))
            item.insert(kWmkItemTextAlignmentIOS, item.value(kLTViewWmkPropertyTextAlignment));
        for (const QString &offset : {kLTViewWmkPropertyOffsetX, kLTViewWmkPropertyOffsetY}) {
            // Fractions are cut toward zero, so 10.9 becomes 10 and -0.5 becomes 0. An absent
            // offset stays absent.
            if (item.contains(offset))
                item.insert(offset, integerValue(item.value(offset)));
        }

        // Kind and text.
        if (input.contains(kWmkItemGraphicsPath)) {
            // An item with a graphics path skips all text handling, so any text it carries stays
            // as stored.
            if (!hasKind(item))
                item.insert(kWmkItemWatermarkType, qint64(WatermarkTypeGraphic));
        } else {
            if (!hasKind(item))
                item.insert(kWmkItemWatermarkType, qint64(WatermarkTypeText));
            const QVariant stored = item.value(kLTViewWmkPropertyText);
            const bool isString = stored.typeId() == QMetaType::QString;
            const bool isData = stored.typeId() == QMetaType::QByteArray;
            const bool empty = !stored.isValid() || (isString && stored.toString().isEmpty())
                               || (isData && stored.toByteArray().isEmpty());
            if (!empty && isString) {
                // The stored plain text is only a fallback here and does not replace an existing
                // UTF-8 entry, whereas saving overwrites that entry.
                if (!item.contains(kWmkItemTextUTF8))
                    item.insert(kWmkItemTextUTF8, stored.toString());
            } else if (!empty) {
                // This branch also takes values that are neither text nor data; they cannot be
                // unarchived and so are rebuilt from the other forms. The item is lost only if
                // none of those holds text.
                if (!updateFromArchivedText(item, stored, index, document))
                    return false;
            } else {
                // An absent or empty "string" is refilled from RTF, then HTML, without rewriting
                // those forms. If neither gives text the item is kept, unlike one with unreadable
                // data, so an item holding only plain text passes through unchanged.
                std::optional<qz::AttributedString> text;
                const QString rtf = nonEmptyString(item, kWmkItemTextRTF);
                const QString html = nonEmptyString(item, kWmkItemTextHTML);
                if (!rtf.isEmpty()) {
                    QString error;
                    text = qz::rtf::read(rtf.toUtf8(), &error);
                    if (!text) {
                        QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("RTF text unreadable: %1").arg(error);
                    }
                }
                if ((!text || text->isEmpty()) && !html.isEmpty())
                    text = qz::html::read(html.toUtf8());
                if (text && !text->isEmpty())
                    item.insert(kLTViewWmkPropertyText, qz::typedstream::archiveAttributedString(*text));
            }
        }

        // Archived colours become colour strings.
        for (const QString &key : archivedColorKeys()) {
            // On load an archived colour is converted even if a colour string already exists. When
            // it cannot be read, whatever colour string the item has stays.
            if (item.contains(key)) {
                QString error;
                if (const std::optional<qz::RgbaColor> color = storedColor(item.value(key), &error))
                    QuazelGBSettings_RGBAColor::addRGBAColor(key, *color, item);
                else
                    QZ_LOG(lcSettings) << QStringLiteral("Archived colour %1 of item %2 unreadable (%3); kept %4")
                                              .arg(key)
                                              .arg(index)
                                              .arg(error, RGBAColorString::keyFor(key));
            }
            // Removal follows in both cases, so no archived colour is left in the loaded item.
            item.remove(key);
        }

        for (const QString &key : headerKeysInItems())
            item.remove(key);
        item.remove(kWmkItemMode);

        if (!item.contains(kLTViewWmkPropertyLocationUnits)) {
            item.insert(kLTViewWmkPropertyLocationUnits, qint64(0));
            QZ_LOG(lcSettings) << QStringLiteral("FIXED: kLTViewWmkPropertyLocationUnits missing set to % by default. ");
        }

        const qint64 kind = kindOf(item);
        if (!hasKind(item)) {
            QZ_LOG(lcSettings) << QStringLiteral("issue No type in object. %1").arg(describe(document));
        } else if (kind == WatermarkTypeBannerText) {
            for (const QString &key : {kLTViewWmkPropertyRotation, kLTViewWmkPropertyRepeat, kLTViewWmkPropertyCornerRadius,
                                       kLTViewWmkPropertyFrameThickness, kLTViewWmkPropertyScaleType,
                                       kLTViewWmkPropertyScale})
                item.remove(key);
        } else if (kind == WatermarkTypeHiddenText) {
            // The loop above has already removed the plain colour keys, so for the two colours
            // only the colour string keys need removing here.
            for (const QString &key : {kLTViewWmkPropertyDropshadow, RGBAColorString::keyFor(kLTViewWmkPropertyDropshadowColor),
                                       kLTViewWmkPropertyDropshadowDirection, kLTViewWmkPropertyDropshadowRaduis,
                                       RGBAColorString::keyFor(kLTViewWmkPropertyTextColor), kLTViewWmkPropertyScale})
                item.remove(key);
        } else {
            // The colour the item draws its text with: the cleaned copy's, so that a colour converted
            // from its archived form above is the one judged and kept.
            const std::optional<qz::RgbaColor> textColor =
                QuazelGBSettingsBoth_RGBAColor::CGColorRefCreateFromRGBA(kLTViewWmkPropertyTextColor, item);
            if (textColor && textColor->alpha() == 0.0
                && (kind == WatermarkTypeText || kind == WatermarkTypeArcText)) {
                double red = 0;
                double green = 0;
                double blue = 0;
                double alpha = 0;
                QuazelGBSettingsBoth_RGBAColor::myGetRGBFromColor(*textColor, red, green, blue, alpha);
                // Only the alpha changes: red 1, green 0, blue 0, alpha 0 becomes the same red
                // with alpha 1, so the text can be seen.
                item.insert(RGBAColorString::keyFor(kLTViewWmkPropertyTextColor),
                            RGBAColorString::format(qz::RgbaColor::rgb(red, green, blue, 1.0)));
                QZ_LOG(lcSettings) << QStringLiteral("FIXED: kLTViewWmkPropertyTextColor with Alpha Zero ");
            }
            // The test reads document, not copy, so each clip-art item without art of its own
            // receives it, even after the first one removed the key from copy. With no such item
            // the header keeps the art.
            if (kind == WatermarkTypeVectorClipArt && document.contains(kWmkDocEmbeddedVectorArt)
                && !item.contains(kEmbeddedVectorArtTag_iOS)) {
                item.insert(kEmbeddedVectorArtTag_iOS, document.value(kWmkDocEmbeddedVectorArt));
                copy.remove(kWmkDocEmbeddedVectorArt);
                QZ_LOG(lcSettings) << QStringLiteral("FIXED: kEmbeddedVectorArtTag_iOS moved to Object Level ");
            }
        }
        return true;
    });

    // The key is written even when the list is empty, so the result holds a list whatever the
    // source had.
    copy.insert(kWmkDocItems, items);
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
        << QStringLiteral("createCleanupCopyForDefaults --> name: %1 - %2 - %3")
               .arg(describeName(copy), QStringLiteral("(") + copy.keys().join(QStringLiteral(", ")) + QStringLiteral(")"),
                    describe(items));
    return copy;
}

QVariantMap QuazelGBSettingsCleanup::writeCleanupWatermarkObjects(const QVariantMap &document)
{
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
        << QStringLiteral("writeCleanupWatermarkObjects name: %1").arg(describeName(document));
    QVariantMap copy = document;
    // The save side refreshes the header unconditionally, where loading does so only when
    // needUpgrade asks for it.
    wmkFormatUtils::updateHeaderDefaults(copy);
    const QVariant documentKind = copy.take(kWmkDocWatermarkType);

    const QVariantList items = cleanedItems(document, documentKind, [&](QVariantMap &item, const QVariantMap &input,
                                                                         qsizetype index) {
        if (input.contains(kWmkItemGraphicsPath) && !hasKind(item))
            item.insert(kWmkItemWatermarkType, qint64(WatermarkTypeGraphic));

        // An item without the "string" key keeps its other text forms untouched. With the key
        // present, empty data counts as unreadable, so the item is rebuilt or dropped, while an
        // empty text is kept and empties the UTF-8 entry.
        if (item.contains(kLTViewWmkPropertyText)) {
            const QVariant stored = item.value(kLTViewWmkPropertyText);
            if (stored.typeId() == QMetaType::QString) {
                item.insert(kWmkItemTextUTF8, stored.toString());
            } else if (!updateFromArchivedText(item, stored, index, document)) {
                return false;
            }
        }

        // The archived colours leave; one without a colour string is converted first, so that the
        // colour itself stays.
        for (const QString &key : archivedColorKeys()) {
            // Unlike on load, an existing colour string wins and the archived colour is discarded
            // unread.
            if (item.contains(key) && !item.contains(RGBAColorString::keyFor(key))) {
                QString error;
                if (const std::optional<qz::RgbaColor> color = storedColor(item.value(key), &error)) {
                    QuazelGBSettings_RGBAColor::addRGBAColor(key, *color, item);
                    QZ_LOG(lcSettings) << QStringLiteral("FIXED: archived %1 of item %2 kept as %3 ")
                                              .arg(key)
                                              .arg(index)
                                              .arg(RGBAColorString::keyFor(key));
                } else {
                    QZ_LOG(lcSettings) << QStringLiteral("Archived colour %1 of item %2 unreadable (%3); removed")
                                              .arg(key)
                                              .arg(index)
                                              .arg(error);
                }
            }
            item.remove(key);
        }

        if (item.contains(kLTViewWmkPropertyFrame)) {
            QZ_LOG(lcSettings) << QStringLiteral("does have %1").arg(kLTViewWmkPropertyFrame);
            QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
                << QStringLiteral("createCleanupCopyForDefaults, name: %1").arg(describeName(document));
            // The text form of the frame goes only together with the frame itself; an item that
            // has just the text form keeps it.
            item.remove(kWmkItemFrameAsString);
            item.remove(kLTViewWmkPropertyFrame);
        }
        return true;
    });
    copy.insert(kWmkDocItems, items);
    return copy;
}

} // namespace qz
