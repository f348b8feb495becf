/*
 * Gives each item key one shared constant: an inline const QString is a single object in the whole
 * program, so code that uses these names shares one spelling. Look-ups match the text and not the
 * constant's name, and the two differ in places, so a text must stay exactly as the items store
 * it.
 */
#pragma once

// The item keys the drawer base and the item driver read. Private to this folder: these texts
// move to the shared item-key constants of the settings library once they are there.

#include <QString>

namespace drawingkeys {

// The suffix is part of the stored text here and in the two flips and the tile gap; the constant's
// name leaves it out.
inline const QString watermarkType = QStringLiteral("watermarkType_iOS");
inline const QString vFlip = QStringLiteral("vFlip_iOS");
inline const QString hFlip = QStringLiteral("hFlip_iOS");
inline const QString opacity = QStringLiteral("opacity");
inline const QString locationUnits = QStringLiteral("locationUnits");
inline const QString rotation = QStringLiteral("rotation");
// DrawerItemKeys.h holds this text too, as it does those of dropshadowText and knockOutWhite; a
// change has to be made in both places.
inline const QString textRotation = QStringLiteral("textRotation");
inline const QString location = QStringLiteral("location");
inline const QString offsetX = QStringLiteral("offsetX");
inline const QString offsetY = QStringLiteral("offsetY");
// Spelled with a prefix and a capital B, which a look-up under the constant's name would miss.
inline const QString blendMode = QStringLiteral("CGBlendMode");
inline const QString effect = QStringLiteral("effect");
inline const QString scale = QStringLiteral("scale");
inline const QString scaleType = QStringLiteral("scaleType");
inline const QString repeat = QStringLiteral("repeat");
inline const QString tileGap = QStringLiteral("tileGap_iOS");
inline const QString textboxPadding = QStringLiteral("textboxPadding");
inline const QString cornerRadius = QStringLiteral("cornerRadius");
inline const QString frameThickness = QStringLiteral("frameThickness");
inline const QString borderColor = QStringLiteral("borderColor");
inline const QString backgroundColor = QStringLiteral("backgroundColor");
inline const QString dropshadowColor = QStringLiteral("dropshadowColor");
inline const QString dropshadowRadius = QStringLiteral("dropshadowRadius");
inline const QString dropshadowDirection = QStringLiteral("dropshadowDirection");
inline const QString dropshadow = QStringLiteral("dropshadow");
inline const QString dropshadowText = QStringLiteral("dropshadowText");
inline const QString outlineColor = QStringLiteral("outlineColor");
inline const QString outlineThickness = QStringLiteral("outlineThickness");
inline const QString textFontSize = QStringLiteral("textFontSize");
inline const QString knockOutWhite = QStringLiteral("knockOutWhite");
inline const QString graphicsPath = QStringLiteral("graphicsPath");

} // namespace drawingkeys
