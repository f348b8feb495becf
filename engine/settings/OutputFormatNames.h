#pragma once

// Names of the output formats as the settings store them ("imageFormat", "thumbnailsFormat"), and
// the type identifiers the encoders are asked for. The table that maps one to the other is
// QuazelGBSettings::fileFormatUTType / fileFormatTypeExt.

#include <QString>

inline const QString emptyStr = QString(0, QChar());   // the empty text (not a null text)
inline const QString jpegStr = QStringLiteral("JPEG");
inline const QString jpeg2Str = QStringLiteral("JPG");
inline const QString jpeg2000Str = QStringLiteral("JPEG 2000");
inline const QString pngStr = QStringLiteral("PNG");
inline const QString tiffStr = QStringLiteral("TIFF");
inline const QString heicStr = QStringLiteral("HEIC");
inline const QString bmpStr = QStringLiteral("BMP");
inline const QString pictStr = QStringLiteral("PICT");
inline const QString psdStr = QStringLiteral("PSD");
inline const QString photoShopPsdStr = QStringLiteral("PhotoShop PSD");

// Type identifiers of the written formats.
inline const QString kUTTypeJPEG = QStringLiteral("public.jpeg");
inline const QString kUTTypeJPEG2000 = QStringLiteral("public.jpeg-2000");
inline const QString kUTTypeBMP = QStringLiteral("com.microsoft.bmp");
inline const QString kUTTypePNG = QStringLiteral("public.png");
inline const QString kUTTypeTIFF = QStringLiteral("public.tiff");
inline const QString kUTTypePICT = QStringLiteral("com.apple.pict");
inline const QString kUTTypePhotoshop = QStringLiteral("com.adobe.photoshop-image");
inline const QString kUTTypeHEIC = QStringLiteral("public.heic");
