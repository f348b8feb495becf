/*
 * Renders text attributes as one readable string for logs and supplies the fallback shadow colour.
 * description() goes through the attributes in a fixed order, skips those that are not set and
 * joins the rest with semicolons, so a value with nothing set gives an empty string.
 */
#include "platform/text/TextAttributes.h"

#include <QStringList>

namespace qz {

RgbaColor TextShadow::defaultColor()
{
    return RgbaColor::rgb(0.0, 0.0, 0.0, 1.0 / 3.0);
}

QString TextAttributes::description() const
{
    QStringList lines;
    if (font)
        lines << QStringLiteral("font = \"%1\" %2pt").arg(font->postScriptName).arg(font->pointSize);
    if (bold)
        lines << QStringLiteral("bold");
    if (italic)
        lines << QStringLiteral("italic");
    if (underline)
        lines << QStringLiteral("underline");
    if (foregroundColor)
        lines << QStringLiteral("color = ") + foregroundColor->description();
    if (drawingColor)
        lines << QStringLiteral("drawing color = ") + drawingColor->description();
    // The alignment appears as its stored number, so centred text reads "alignment = 1".
    if (paragraphStyle)
        lines << QStringLiteral("alignment = %1").arg(int(paragraphStyle->alignment));
    if (shadow) {
        lines << QStringLiteral("shadow = offset (%1, %2) blur %3 %4")
                     .arg(shadow->offset.width())
                     .arg(shadow->offset.height())
                     .arg(shadow->blurRadius)
                     .arg(shadow->color ? shadow->color->description() : QStringLiteral("default colour"));
    }
    // Negative widths are listed too, since they mean fill and stroke.
    if (strokeWidth != 0.0)
        lines << QStringLiteral("stroke width = %1").arg(strokeWidth);
    if (strokeColor)
        lines << QStringLiteral("stroke color = ") + strokeColor->description();
    return lines.join(QStringLiteral("; "));
}

} // namespace qz
