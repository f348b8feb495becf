#pragma once

// Path components and targets that come from outside data (documents, archives, network replies)
// pass through here before anything is written.

#include <QString>
#include <QStringList>

namespace qz::paths {

// A name that is safe as a single file name: no separators, no "." or ".." and not hidden.
// Unsafe characters become "_"; an empty result becomes the fallback.
QString safeFileName(const QString &name, const QString &fallback = QStringLiteral("file"));

// True when the cleaned absolute path lies strictly inside one of the folders.
bool isInsideAny(const QString &path, const QStringList &folders);

// True when a component of the path below the given root starts with "." (a hidden file or folder).
bool hasHiddenComponent(const QString &path, const QString &root);

} // namespace qz::paths
