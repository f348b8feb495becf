#pragma once

// The colour swatch of one stored colour: a small bordered box filled with the colour, followed by
// its RGB bytes and opacity, for the HTML summary and the light table's information tip.

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

// The swatch of the colour named colorName in dict:
// - a colour string under colorName + "RGBA" (or colour text under the plain name) gives the span
//   with "#rrggbb", the opacity and "RGB: r, g, b, Opacity a"; a transparent one gives
//   "&nbsp;Clear ie. Opacity a" (vertical) or "&nbsp;Clear ie., Opacity a";
// - archived colour data under the plain name gives "#rrggbb; opacity:a;", or no text (nullopt)
//   when its alpha is 0 or it cannot be read;
// - neither key gives the empty text.
std::optional<QString> getHTMLColorSpanVStr(const QString &colorName, const QVariantMap &dict, bool vertical);

// getHTMLColorSpanVStr with the horizontal layout.
std::optional<QString> getHTMLColorSpanStr(const QString &colorName, const QVariantMap &dict);

} // namespace qz
