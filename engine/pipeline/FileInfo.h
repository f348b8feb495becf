#pragma once

// FileInfo: the description of one input image, a QVariantMap with the keys below. The input scan
// makes one for every file that passes the filter (LoadOperation) and posts it with the notification
// kLoadImageDidFinish; the single-image preview builds one on demand (LoadOperation::buildInfoDict).
//
//   "name"             QString     last path component of "path"
//   "path"             QString     full path; for a symbolic link, the target's path
//   "modifiedDate"     QString     content-modification date, the filter's date formatter
//   "modifiedTime"     QString     the same date, the filter's time formatter
//   "Year" "Month" "Day" "Hour" "Min"
//                      QString     parts of the creation date in local time ("%d"), or empty texts
//                                  when the file has no creation date
//   "metaData"         QVariantMap image properties of the first image (ImagePropertyKeys.h), only
//                                  when the scan's filter needs metadata and they could be read
//   "dataPhysicalSize" quint64     the file's length in bytes (its logical size, despite the name)
//   "size"             QString     that length as text (fileInfoSizeText)
//   "kind"             QString     type identifier ("public.jpeg"); absent when unknown
//   "creationDate"     QDateTime   the creation date; absent when the file has none
//   "wasDropped"       bool        set by the scan: YES for items of the input list itself, NO for
//                                  files found in folders; absent in records made for previews
//   "scanID"           quint64     set by the scan: the identifier of its ScanSession, so that the
//                                  receiver can drop late records of a cancelled scan; the input
//                                  list removes it when it takes the record
//
// A run hands a working copy of each record to naming, folders and tag substitution; the face step
// adds "CIFaceFeature".

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

namespace qz {

using FileInfo = QVariantMap;

inline const QString kFileInfoName = QStringLiteral("name");
inline const QString kFileInfoPath = QStringLiteral("path");
inline const QString kFileInfoModifiedDate = QStringLiteral("modifiedDate");
inline const QString kFileInfoModifiedTime = QStringLiteral("modifiedTime");
inline const QString kFileInfoYear = QStringLiteral("Year");
inline const QString kFileInfoMonth = QStringLiteral("Month");
inline const QString kFileInfoDay = QStringLiteral("Day");
inline const QString kFileInfoHour = QStringLiteral("Hour");
inline const QString kFileInfoMin = QStringLiteral("Min");
inline const QString kFileInfoMetaData = QStringLiteral("metaData");
inline const QString kFileInfoDataPhysicalSize = QStringLiteral("dataPhysicalSize");
inline const QString kFileInfoSize = QStringLiteral("size");
inline const QString kFileInfoKind = QStringLiteral("kind");
inline const QString kFileInfoCreationDate = QStringLiteral("creationDate");
inline const QString kFileInfoWasDropped = QStringLiteral("wasDropped");
inline const QString kFileInfoScanID = QStringLiteral("scanID");
inline const QString kFileInfoCIFaceFeature = QStringLiteral("CIFaceFeature");

// Posted by the input scan with a FileInfo as user information and no sender; posted with no user
// information it asks the main window to show its current input image again.
inline const QString kLoadImageDidFinish = QStringLiteral("LoadImageDidFinish");

// The "size" text of a length: bytes below 1024 ("1023"), then whole kilobytes up to 1048575 bytes
// ("1KB", "1023KB"), then whole megabytes ("5MB"); divisions truncate, no space before the unit.
QString fileInfoSizeText(quint64 length);

} // namespace qz
