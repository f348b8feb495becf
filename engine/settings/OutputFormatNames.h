#pragma once

// Names of the output formats as the settings store them ("imageFormat", "thumbnailsFormat"), and
// the type identifiers the encoders are asked for (platform/types). The table that maps one to the
// other is QuazelGBSettings::fileFormatUTType / fileFormatTypeExt.

#include <QString>

namespace qz {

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

} // namespace qz
