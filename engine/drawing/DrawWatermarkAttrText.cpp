/*
 * Builds the styled text of an item from whichever stored form yields one. The main path reads the
 * "string" value by its type, turns to the alternative forms when that gives nothing or an empty
 * text, then applies the alignment and finally sets the drawing colours. Plain text passes through
 * the item styling on the way, while archived, RTF and HTML text skips it. The one state shared
 * between calls is the set of font names already reported missing, guarded by a mutex.
 */
#include "engine/drawing/DrawWatermarkAttrText.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WMKCGColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/fonts/FontResolver.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/HtmlImport.h"
#include "platform/text/Rtf.h"
#include "platform/typesetter/FontAvailability.h"

#include <QMutex>
#include <QSet>

#include <cmath>
#include <numbers>

namespace qz {

namespace {

// Drawn as itself or as its metric-compatible stand-in. The default font counts as there whenever
// any font can draw it: documents name it for every plain text, and no open font stands in for it.
// True the first time a font is found missing: a watermark's missing font is said once, not for
// every image of a run. Runs draw on several threads.
bool firstMissing(const QString &name)
{
    static QMutex mutex;
    static QSet<QString> said;
    // Held over both the lookup and the insert; otherwise two threads could each find the name
    // absent and both report it.
    const QMutexLocker lock(&mutex);
    if (said.contains(name))
        return false;
    said.insert(name);
    return true;
}

// The default font has the looser test: it also passes when the resolver finds a valid font for
// its name. Other names must pass isFontAvailable.
bool fontAvailable(const QString &name)
{
    if (qz::isFontAvailable(name))
        return true;
    return name == DrawWatermarkAttrText::kDefaultFontName && qz::fonts::resolveFont(name).isValid();
}

std::optional<qz::RgbaColor> itemTextColor(const QVariantMap &item)
{
    // The colour string is tried first, and archived data only when it gives no colour. A value
    // that is neither ends at the opaque black below.
    if (const auto color = QuazelGBSettings_RGBAColor::NSColorFromRGBA(kLTViewWmkPropertyTextColor, item))
        return color;
    const QVariant stored = item.value(kLTViewWmkPropertyTextColor);
    if (stored.typeId() == QMetaType::QByteArray) {
        QString error;
        const std::optional<qz::RgbaColor> color = qz::typedstream::unarchiveColor(stored.toByteArray(), &error);
        if (!color)
            QZ_LOG(lcDrawing) << QStringLiteral("%1: archived colour unreadable (%2)").arg(kLTViewWmkPropertyTextColor, error);
        // An unreadable archive gives no colour rather than black; the text then carries no
        // foreground colour, and fixNSForegroundColorAttribute passes over its runs.
        return color;
    }
    return qz::RgbaColor::rgb(0, 0, 0, 1);
}

QString logged(const qz::AttributedString &text)
{
    return text.description();
}

// The text of the alternative forms, each key "string" with a suffix.
std::optional<qz::AttributedString> textFromOtherForms(const QVariantMap &item)
{
    const QVariant rtf = item.value(QStringLiteral("%1_RTF").arg(kLTViewWmkPropertyText));
    if (rtf.typeId() == QMetaType::QString && !rtf.toString().isEmpty()) {
        QString error;
        std::optional<qz::AttributedString> text = qz::rtf::read(rtf.toString().toUtf8(), &error);
        if (!text) {
            // Present but unreadable: the later forms are not tried.
            QZ_LOG(lcDrawing) << QStringLiteral("%1 unreadable: %2").arg(kWmkItemTextRTF, error);
            return std::nullopt;
        }
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("loaded RTF TEXT %1").arg(logged(*text));
        return text;
    }
    // Reached when the RTF value is absent, empty or not text. There is no failure branch here: a
    // non-empty HTML value settles the result, even if the text read from it is empty.
    const QVariant html = item.value(QStringLiteral("%1_HTML").arg(kLTViewWmkPropertyText));
    if (html.typeId() == QMetaType::QString && !html.toString().isEmpty()) {
        qz::AttributedString text = qz::html::read(html.toString().toUtf8());
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("loaded HTML TEXT %1").arg(logged(text));
        return text;
    }
    const QString utf8Key = QStringLiteral("%1_UTF8TEXT").arg(kLTViewWmkPropertyText);
    const QVariant utf8 = item.value(utf8Key);
    // Unlike the two forms above, an empty value is accepted here and gives an empty styled text,
    // not "no text".
    if (utf8.typeId() == QMetaType::QString) {
        qz::AttributedString text = DrawWatermarkAttrText::newAttributeText(utf8.toString(), item);
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("loaded UTF8 TEXT %1").arg(logged(text));
        return text;
    }
    return std::nullopt;
}

} // namespace

qz::AttributedString DrawWatermarkAttrText::newAttributedString(const QString &text, bool dropShadow, double shadowBlur,
                                                                const QSizeF &shadowOffset,
                                                                const std::optional<qz::RgbaColor> &shadowColor,
                                                                const std::optional<qz::TextFont> &font,
                                                                const std::optional<qz::RgbaColor> &color)
{
    qz::TextAttributes attributes;
    if (dropShadow)
        attributes.shadow = qz::TextShadow{shadowOffset, double(float(shadowBlur)), shadowColor};
    attributes.font = font;
    attributes.foregroundColor = color;
    return qz::AttributedString(text, attributes);
}

qz::AttributedString DrawWatermarkAttrText::newAttributeText(const QString &text, const QVariantMap &itemAttributes)
{
    const QVariantMap &item = itemAttributes;
    // Only the low byte of the units decides, so a stored 256 counts as relative, as does a
    // missing key.
    const bool pixelUnits = (DrawItemValue::integer(item, kLTViewWmkPropertyLocationUnits) & 0xFF) != 0;
    const std::optional<qz::RgbaColor> color = itemTextColor(item);

    const double blur = DrawItemValue::number(item, kLTViewWmkPropertyDropshadowRaduis);
    const std::optional<qz::RgbaColor> shadowColor =
        QuazelGBSettings_RGBAColor::NSColorFromRGBA(kLTViewWmkPropertyDropshadowColor, item);
    const float direction =
        float(DrawItemValue::number(item, kLTViewWmkPropertyDropshadowDirection) * std::numbers::pi / 180.0);
    const double distance = DrawItemValue::number(item, kLTViewWmkPropertyDropshadow);
    // Direction 0 puts the whole distance into the height and 90 degrees into the width: 90 with
    // distance 4 gives about (4, 0). A negative distance throws the shadow the opposite way.
    const QSizeF offset(std::sin(direction) * distance, std::cos(direction) * distance);

    // The distance alone switches the shadow on; a blur or shadow colour without it has no effect.
    // The font is left out here because its name must first be checked, and is added at the end.
    qz::AttributedString styled = newAttributedString(text, distance != 0.0, blur, offset, shadowColor, std::nullopt, color);

    double size = pixelUnits ? 9.0 : 32.0;
    if (item.contains(kLTViewWmkPropertyTextFontSize))
        size = double(DrawItemValue::floatNumber(item, kLTViewWmkPropertyTextFontSize));
    // The minimum also applies to a size read from the item: 5 becomes 9 in relative units but
    // stays 5 in pixel units.
    if (!pixelUnits && size < 9.0)
        size = 9.0;

    QString name = kDefaultFontName;
    if (item.contains(kLTViewWmkPropertyTextFontName))
        name = DrawItemValue::string(item, kLTViewWmkPropertyTextFontName);
    std::optional<qz::TextFont> font;
    if (fontAvailable(name)) {
        font = qz::TextFont{name, size};
    } else {
        if (firstMissing(name))
            QZ_LOG(lcDrawing) << QStringLiteral("font %1 not avaialble, using LucidaGrande").arg(name);
        // If the default cannot be drawn either, font stays empty and the text is returned without
        // a font attribute.
        if (fontAvailable(kDefaultFontName))
            font = qz::TextFont{kDefaultFontName, size};
    }
    // Sets the font in place over the full length, so the colour and shadow given above are kept.
    if (font)
        styled.modifyAttributes(0, styled.length(), [&](qz::TextAttributes &a) { a.font = font; });
    return styled;
}

qz::AttributedString &DrawWatermarkAttrText::setAttributeStr(qz::AttributedString &text, quint64 alignment)
{
    if (text.isEmpty())
        return text;
    // The value is unsigned, so a negative stored alignment arrives as a very large number and
    // ends up as Right.
    const qz::TextAlignment aligned = alignment == 0   ? qz::TextAlignment::Left
                                      : alignment == 1 ? qz::TextAlignment::Center
                                                       : qz::TextAlignment::Right;
    text.modifyAttributes(0, text.length(), [&](qz::TextAttributes &a) { a.paragraphStyle = qz::ParagraphStyle{aligned}; });
    return text;
}

void DrawWatermarkAttrText::fixNSForegroundColorAttribute(qz::AttributedString *text)
{
    if (!text)
        return;
    // Walks a copy of the run list, because modifyAttributes changes the text inside the loop and
    // could otherwise disturb the iteration.
    for (const qz::TextRun &run : QList<qz::TextRun>(text->runs())) {
        if (!run.attributes.foregroundColor)
            continue;
        const qz::RgbaColor drawing = CGColorCreateFromNSColor(*run.attributes.foregroundColor);
        text->modifyAttributes(run.start, run.length, [&](qz::TextAttributes &a) { a.drawingColor = drawing; });
    }
}

std::optional<qz::AttributedString> DrawWatermarkAttrText::copyAsAttributeTextValue(const QVariantMap &item)
{
    std::optional<qz::AttributedString> text;
    const auto stored = item.constFind(kLTViewWmkPropertyText);
    // The stored value's type picks the reader. A type that holds no text is logged and leaves
    // text unset, which leads to the alternative forms rather than to a failure.
    if (stored != item.cend()) {
        if (stored->typeId() == QMetaType::QString) {
            text = newAttributeText(stored->toString(), item);
            QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("loaded NSString TEXT %1").arg(logged(*text));
        } else if (stored->typeId() == QMetaType::QByteArray) {
            QString error;
            text = qz::typedstream::unarchiveAttributedString(stored->toByteArray(), &error);
            if (text) {
                QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("loaded NSUnarchiver TEXT %1").arg(logged(*text));
            } else {
                // Text stays unset here, so an unreadable archive still lets the other forms be
                // tried, whereas unreadable RTF ends the search.
                QZ_LOG(lcDrawing) << QStringLiteral("%1: archived text unreadable (%2)").arg(kLTViewWmkPropertyText, error);
            }
        } else if (stored->metaType() == QMetaType::fromType<qz::AttributedString>()) {
            text = stored->value<qz::AttributedString>();
            QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("loaded NSAttributedString TEXT %1").arg(logged(*text));
        } else {
            QZ_LOG(lcDrawing) << QStringLiteral("%1: holds no text (%2)")
                                     .arg(kLTViewWmkPropertyText, QString::fromLatin1(stored->typeName()));
        }
    }
    // An empty text gives way to the other forms, as the document rules read them.
    if (!text || text->isEmpty()) {
        // Replaces the text only if another form yields one. An empty "string" with no alternative
        // therefore remains, and the caller receives an empty text instead of no value.
        if (std::optional<qz::AttributedString> other = textFromOtherForms(item))
            text = std::move(other);
    }
    if (!text)
        return std::nullopt;
    // Without the key, the paragraph styles of archived, RTF or HTML text are left as read; with
    // it, they are replaced over the whole text.
    if (item.contains(kLTViewWmkPropertyTextAlignment))
        setAttributeStr(*text, quint64(DrawItemValue::integer(item, kLTViewWmkPropertyTextAlignment)));
    // Needed for plain text too: newAttributedString sets the foreground colour but no drawing
    // colour. It runs after the form is chosen, so that the colours come from the text actually
    // returned.
    fixNSForegroundColorAttribute(&*text);
    return text;
}

} // namespace qz
