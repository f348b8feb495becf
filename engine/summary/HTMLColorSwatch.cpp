/*
 * Turns one stored colour of a dictionary into HTML text. The lookup tries the colour string key
 * first and the plain name second; text found under either goes to colorStringSwatch, which draws
 * a box with its numbers, while archived bytes give only a CSS fragment. Both routes end in
 * lowByte, but they scale the components at different precision. Callers must tell the two blank
 * results apart: an empty optional is not the same as an empty string.
 */
#include "engine/summary/HTMLColorSwatch.h"

#include "engine/settings/RGBAColorString.h"
#include "engine/summary/SummaryLog.h"
#include "platform/text/ArchivedText.h"

#include <cmath>

namespace qz {

namespace {

// The whole part of a scaled component kept to its low 8 bits, as an integer conversion to a byte
// does: 1.0 gives 255, 0.5 gives 127, -0.5 gives 129.
int lowByte(double scaled)
{
    // NaN and infinity have no whole part to wrap, and converting them to an integer is undefined
    // in C++.
    if (!std::isfinite(scaled))
        return 0;
    // The remainder lies between -255 and 255, so even a huge component fits the integer cast.
    // Values wrap and are not clamped: 2.0 scales to 510 and gives 254.
    const double wrapped = std::fmod(std::trunc(scaled), 256.0);
    return int(qint64(wrapped) & 0xFF);
}

// Components of a colour string are read as 32-bit floats and scaled in 32-bit arithmetic.
int byteOfFloatComponent(double component)
{
    return lowByte(double(255.0f * float(component)));
}

// Archived components stay in double precision, which can change the byte: 0.999999999 scales to
// just under 255 and gives 254 here, while byteOfFloatComponent rounds it to 1.0 first and gives
// 255.
int byteOfDoubleComponent(double component)
{
    return lowByte(255.0 * component);
}

QString colorStringSwatch(const QString &text, bool vertical)
{
    const qz::RgbaColor color = RGBAColorString::parse(text);
    const float alpha = float(color.alpha());
    // Only an exact zero counts as clear. An alpha of 0.001 still draws the box, although its
    // opacity is then printed as 0.00.
    if (alpha == 0.0f) {
        return vertical ? QString::asprintf("&nbsp;Clear ie. Opacity %0.2f", double(alpha))
                        : QString::asprintf("&nbsp;Clear ie., Opacity %0.2f", double(alpha));
    }
    const int r = byteOfFloatComponent(color.red());
    const int g = byteOfFloatComponent(color.green());
    const int b = byteOfFloatComponent(color.blue());
    // Both layouts take the same arguments in the same order, the bytes once as hex and once as
    // decimal: 1.0, 0.5, 0.0 gives #ff7f00 and "RGB: 255, 127, 0". A change to one format must be
    // matched in the other.
    const char *format = vertical
        ? "<span style=\"border: 1px solid #000; background-color:#%02x%02x%02x; opacity:%f;\">"
          "&nbsp;&nbsp;&nbsp;&nbsp;</span><br>&nbsp;RGB: %d, %d, %d, Opacity %0.2f"
        : "<span style=\"border: 1px solid #000; background-color:#%02x%02x%02x; opacity:%f;\">"
          "&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;RGB: %d, %d, %d, Opacity %0.2f";
    return QString::asprintf(format, r, g, b, double(alpha), r, g, b, double(alpha));
}

} // namespace

std::optional<QString> getHTMLColorSpanVStr(const QString &colorName, const QVariantMap &dict, bool vertical)
{
    const auto stringForm = dict.constFind(RGBAColorString::keyFor(colorName));
    if (stringForm != dict.cend())
        return colorStringSwatch(stringForm->toString(), vertical);

    const auto plain = dict.constFind(colorName);
    if (plain == dict.cend())
        return QString();
    // Colour text stored under the plain name is read as a colour string, as every colour reader does.
    if (plain->typeId() == QMetaType::QString)
        return colorStringSwatch(plain->toString(), vertical);

    // This text is what gets logged when the value is neither text nor bytes, because
    // unarchiveColor is then not called.
    QString error = QStringLiteral("not archived colour data");
    std::optional<qz::RgbaColor> color;
    if (plain->typeId() == QMetaType::QByteArray)
        color = qz::typedstream::unarchiveColor(plain->toByteArray(), &error);
    if (!color) {
        QZ_LOG(lcSummary) << QStringLiteral("Colour \"%1\" could not be read: %2").arg(colorName, error);
        return std::nullopt;
    }
    const double alpha = color->alpha();
    if (alpha == 0.0)
        return std::nullopt;
    return QString::asprintf("#%02x%02x%02x; opacity:%f;", byteOfDoubleComponent(color->red()),
                             byteOfDoubleComponent(color->green()), byteOfDoubleComponent(color->blue()), alpha);
}

std::optional<QString> getHTMLColorSpanStr(const QString &colorName, const QVariantMap &dict)
{
    return getHTMLColorSpanVStr(colorName, dict, false);
}

} // namespace qz
