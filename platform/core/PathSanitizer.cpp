/*
 * Cleans names and compares paths purely as text: nothing here looks at the disk, so each answer
 * depends only on the strings given.
 */
#include "platform/core/PathSanitizer.h"

#include <QDir>

namespace qz::paths {

QString safeFileName(const QString &name, const QString &fallback)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            out.append(QLatin1Char('_'));
        else
            out.append(c);
    }
    // Blanks and dots go from the front together: " .profile" must not end up as ".profile".
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front().isSpace()))
        out.remove(0, 1);
    // The loop above has cleared the front, so this trims the end: " .a/b " has become "a_b " and
    // now "a_b". A name of dots alone, such as "..", ends up empty.
    out = out.trimmed();
    if (out.isEmpty())
        return fallback;
    return out;
}

bool isInsideAny(const QString &path, const QStringList &folders)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString clean = QDir::cleanPath(path);
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString root = QDir::cleanPath(folder);
        // The size test comes first, so at(root.size()) stays in range and the folder itself does
        // not count. With root "/a/b", "/a/bc" has "c" there and fails.
        if (clean.size() > root.size() && clean.startsWith(root)
            && (root.endsWith(QLatin1Char('/')) || clean.at(root.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

bool hasHiddenComponent(const QString &path, const QString &root)
{
    const QString clean = QDir::cleanPath(path);
    const QString base = QDir::cleanPath(root);
    // Dots in the root's own components don't count; a path that doesn't begin with the root is
    // judged whole.
    const QString below = clean.startsWith(base) ? clean.mid(base.size()) : clean;
    const QStringList parts = below.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.startsWith(QLatin1Char('.')))
            return true;
    }
    return false;
}

} // namespace qz::paths
