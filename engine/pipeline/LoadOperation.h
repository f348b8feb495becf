#pragma once

// The input scan's operation for one candidate file: the type test against the filter's accepted
// types, symbolic-link resolution, the catalog read, the name and size tests, the image properties
// with the comment and keyword tests when the filter needs them, and, for an accepted file, its
// FileInfo posted as kLoadImageDidFinish (delivered on the main thread). Runs on the file queue at
// priority 4. On this system an alias is a symbolic link: a record names the link's target.

#include "engine/pipeline/FileCatalog.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/ScanOperation.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace qz {

class FileDateFormatter;
class QuazelFiltering;

class LoadOperation : public ScanOperation
{
public:
    // `wasDropped`: the file is an item of the input list itself, not found by walking a folder.
    LoadOperation(const QString &path, std::shared_ptr<const QuazelFiltering> filter, bool wasDropped = false);
    LoadOperation() = delete;

    void main() override;

    int rc() const { return m_rc; }
    const QString &loadPath() const { return m_loadPath; }
    const QString &fileRef() const { return m_fileRef; }
    bool wasDropped() const { return m_wasDropped; }

    // True when the file's type conforms to one of the filter's accepted types. `fileRef` gets the
    // path of the file itself or, for a symbolic link, of its final target (`wasAliased` set).
    // Paths ending in ".zip" (this letter case) and anything but regular files are no images.
    static bool isImageFile(const QString &path, const QuazelFiltering &filter, QString *fileRef, bool *wasAliased);
    // True when the path names an existing file and any chain of links resolves.
    static bool openFileRef(const QString &path, QString *fileRef, bool *wasAliased);
    // The properties of the first picture in `fileRef` (the file `path` names), as the scan keeps
    // them in a record's "metaData"; empty when it holds no picture that can be read.
    static QVariantMap readProperties(const QString &path, const QString &fileRef);
    // The record of a file: `path` names it, `fileRef` is the file whose type is reported, `catalog`
    // its catalog information; `properties` (optional) become "metaData". Without formatters the
    // record lacks "modifiedDate" and "modifiedTime". None when the modification date is unknown.
    static std::optional<FileInfo> buildInfoDict(const QString &path, const FileDateFormatter *formatDate,
                                                 const FileDateFormatter *formatTime, const QString &fileRef,
                                                 const FileCatalogInfo &catalog, const QVariantMap *properties);

private:
    int m_rc = 0;
    QString m_loadPath;
    QString m_fileRef;
    bool m_wasDropped = false;
    std::shared_ptr<const QuazelFiltering> m_filter;
};

} // namespace qz
