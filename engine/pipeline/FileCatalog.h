#pragma once

// The catalog information of a file: its dates and sizes as the file system keeps them, read with
// statx(2) following symbolic links.
//
//     qz::FileCatalogInfo info;
//     if (qz::readFileCatalogInfo(path, info) != 0) ...   // errno of the failed read
//
// The creation date is the file's birth time, absent (an invalid QDateTime) when the file system
// does not record one; it is never replaced by another date. There is no backup date on Linux.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace qz {

struct FileCatalogInfo {
    QDateTime createDate;               // birth time; invalid when unknown
    QDateTime contentModDate;           // last change of the data
    QDateTime attributeModDate;         // last change of the inode
    QDateTime accessDate;
    quint64 dataLogicalSize = 0;        // length in bytes
    quint64 dataPhysicalSize = 0;       // space allocated on disk: 512-byte blocks × 512
    bool isFolder = false;
    bool isRegularFile = false;
};

// Reads the information of the file at the path (links followed). Answers 0, or the errno of the
// failure (ENOENT when nothing exists there) with `info` left as it was.
int readFileCatalogInfo(const QString &path, FileCatalogInfo &info);

} // namespace qz
