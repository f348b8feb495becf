#pragma once

// Keys of the previous version's raw sets: the record keys its set files hold and the keys the
// set reader adds in their place.

#include <QString>

namespace qz::v3 {

inline const QString kRawFileName = QStringLiteral("fileName");
inline const QString kRawID = QStringLiteral("ID");
inline const QString kRawName = QStringLiteral("Name");
inline const QString kRawCreator = QStringLiteral("Creator");
// The styled-text block and what it is read into.
inline const QString kRawTextBlock = QStringLiteral("Text");
inline const QString kRawTextFontColor = QStringLiteral("textFontColor");
inline const QString kRawTextFontName = QStringLiteral("textFontName");
inline const QString kRawTextAlignment = QStringLiteral("textAlignment");
inline const QString kRawTextFontSize = QStringLiteral("textFontSize");
inline const QString kRawText = QStringLiteral("text");
// The picture reference and the path read from it.
inline const QString kRawPictureFile = QStringLiteral("WatermarkPictureFile");
inline const QString kRawPictureFileFullPath = QStringLiteral("WatermarkPictureFilefullpath");
// Every colour record lands here, whatever its own key.
inline const QString kRawBackgroundColor = QStringLiteral("watermarkBackgroundColor");

inline const QString kRawMode = QStringLiteral("WatermarkMode");
inline const QString kRawRelativeLocation = QStringLiteral("WatermarkImageRelativeLocation");
inline const QString kRawKnockOutWhite = QStringLiteral("WatermarkImageKnockOutWhite");
inline const QString kRawScaleWithinUse = QStringLiteral("WatermarkScaleWithinUse");
inline const QString kRawScaleWithinPercentage = QStringLiteral("WatermarkScaleWithinPercentage");
inline const QString kRawRepeat = QStringLiteral("watermarkrepeat");
inline const QString kRawBackgroundUse = QStringLiteral("WatermarkBackgroundUse");
inline const QString kRawBackgroundTransparency = QStringLiteral("WatermarkBackgroundTransparency");
inline const QString kRawTransparency = QStringLiteral("WatermarkTransparency");
inline const QString kRawLocation = QStringLiteral("WatermarkLocation");
inline const QString kRawEffect = QStringLiteral("Effect");
inline const QString kRawRotate = QStringLiteral("watermarkrotate");

// Header keys of a converted document.
inline const QString kV3FileName = QStringLiteral("V3fileName");
inline const QString kV3Name = QStringLiteral("V3Name");

} // namespace qz::v3
