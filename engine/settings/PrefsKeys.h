#pragma once

// Keys of the application's preference domain that the settings object reads and writes.

#include <QString>

namespace qz {

// Group dictionaries.
inline const QString kPrefsFolderFiltering = QStringLiteral("filtering");
inline const QString kPrefsFolderThumbnails = QStringLiteral("thumbnails");
inline const QString kPrefsFolderResizing = QStringLiteral("resizing");
inline const QString kPrefsFolderFolders = QStringLiteral("folders");
inline const QString kPrefsFolderSaving = QStringLiteral("saving");
inline const QString kPrefsFolderRenaming = QStringLiteral("renaming");
inline const QString kPrefsFolderIptc = QStringLiteral("iptc");
// An older member of "iptc" that loading drops.
inline const QString kPrefsIptcDataSet = QStringLiteral("iptcDataSet");

// The watermark list.
inline const QString kPrefsWatermarkTemplateList = QStringLiteral("watermarkTemplateList");
// The identifiers of the selected watermarks (an array; older versions stored one text).
inline const QString kPrefsCurrentWatermark = QStringLiteral("CurrentWatermark");

// Upgrade markers: written as NO; only their presence counts.
inline const QString kPrefsMarkerV200 = QStringLiteral("v2.00");
inline const QString kPrefsMarkerV117 = QStringLiteral("v1.17");
inline const QString kPrefsMarkerFirstTime = QStringLiteral("1st Time");
inline const QString kPrefsMarkerV129 = QStringLiteral("v1.29");

// The saved column layout of the watermark library's table; dropped by the "v2.00" upgrade and by
// a reset of the defaults.
inline const QString kPrefsTableSortOrdering = QStringLiteral("NSTableView Sort Ordering v2 myWatermarks Table");
inline const QString kPrefsTableColumns = QStringLiteral("NSTableView Columns v2 myWatermarks Table");
inline const QString kPrefsTableSupports = QStringLiteral("NSTableView Supports v2 myWatermarks Table");

// Date style of the watermark library's list.
inline const QString kPrefsWatermarkDateFormat = QStringLiteral("WatermarkDateFormat");

// The canvas-extension settings.
inline const QString kPrefsExtendImage = QStringLiteral("extendImage");

} // namespace qz
