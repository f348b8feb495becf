#pragma once

// Keys of a watermark document's top level, and the product names written into its header.

#include <QString>

namespace qz {

// Product name written into "Software" and image metadata.
inline const QString tiffSoftware = QStringLiteral("Quazel Pro");
// Bundle identifier; also the preference domain.
inline const QString applicationID = QStringLiteral("com.corvanta.quazelpro");

inline const QString kWmkDocName = QStringLiteral("Name");
inline const QString kWmkDocID = QStringLiteral("ID");
inline const QString kWmkDocLastModified = QStringLiteral("LastModified");
inline const QString kWmkDocEnabled = QStringLiteral("Enabled");
inline const QString kWmkDocShared = QStringLiteral("Shared");
inline const QString kWmkDocReadOnly = QStringLiteral("ReadOnly");
inline const QString kWmkDocVersion = QStringLiteral("version");
inline const QString kWmkDocSoftware = QStringLiteral("Software");
inline const QString kWmkDocSoftwareOS = QStringLiteral("SoftwareOS");
inline const QString kWmkDocItems = QStringLiteral("WatermarkItems");
inline const QString kWmkDocEmbeddedIPTCXMP = QStringLiteral("EmbeddedIPTCXMP");
inline const QString kWmkDocImbedded = QStringLiteral("imbedded");
inline const QString kWmkDocImbeddedZip = QStringLiteral("imbedded_zip");
inline const QString kWmkDocImbedded0 = QStringLiteral("imbedded0");
inline const QString kWmkDocGraphicsStoreDict = QStringLiteral("GraphicsStoreDict");
inline const QString kWmkEmbeddedPreview = QStringLiteral("kWmkEmbeddedPreview");
inline const QString kWmkDocEmbeddedHTMLSummary = QStringLiteral("EmbeddedHTMLSummary");
inline const QString kWmkDocWatermarkType = QStringLiteral("watermarkType_iOS");
inline const QString kWmkDocEmbeddedVectorArt = QStringLiteral("embedded-vector-art");
inline const QString kWmkDocWatermarkReferences = QStringLiteral("WatermarkReferences");
inline const QString kWmkDocApertureExport = QStringLiteral("ApertureExport");
inline const QString kWmkDocApertureEdit = QStringLiteral("ApertureEdit");
inline const QString kWmkDociPhotoExport = QStringLiteral("iPhotoExport");

// Format versions: every document this system writes is "V4.2"; "V4.0" marks the older format.
inline const QString kWmkFormatVersion = QStringLiteral("V4.2");
inline const QString kWmkFormatVersionLegacy = QStringLiteral("V4.0");

} // namespace qz
