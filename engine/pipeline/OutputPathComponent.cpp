/*
 * Turns free text into single path components and compares paths as text, without touching the
 * file system. component(), fileName() and folderComponents() share safeOrEmpty(), which returns
 * an empty string for text that leaves no usable name; the first two then try the fallback and at
 * last "_", the third drops the part. cleaned() stands apart: it only trims and blanks colons and
 * slashes, so its result may be empty and is not cut to a length.
 */
#include "OutputPathComponent.h"

#include <QDir>

namespace qz {

namespace {

// Controls are dropped, not replaced: a tab between "a" and "b" leaves "ab".
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            continue;
        out.append(c);
    }
    return out;
}

// The text cut to at most maxBytes of UTF-8, never inside a character (surrogate pairs stay
// together).
QString cutToBytes(const QString &text, int maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const int charBytes = int(text.mid(end, length).toUtf8().size());
        // With maxBytes 4, "aé€" takes 1 and 2 bytes, and the 3 of "€" would make 6, so "aé" is
        // returned.
        if (bytes + charBytes > maxBytes)
            break;
        bytes += charBytes;
        end += length;
    }
    return text.left(end);
}

bool isRefused(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

enum class Kind { Folder, File };

// A folder name made from data never hides: its leading dots (and the blanks after them) go.
QString withoutLeadingDots(QString name)
{
    // Trimming inside the loop uncovers further dots: ". .a" becomes ".a", then "a". A name of
    // dots alone ends up empty.
    while (name.startsWith(QLatin1Char('.')))
        name = name.mid(1).trimmed();
    return name;
}

QString safeOrEmpty(const QString &text, Kind kind)
{
    const bool keepExtension = kind == Kind::File;
    // Controls go first, since removing one can form a refused name: two dots with a control
    // between them become "..". Slashes turn into blanks before the trim, so "../x" as a folder
    // becomes ".. x" and finally "x".
    QString name = withoutControls(text);
    name.replace(QLatin1Char('/'), QLatin1Char(' '));
    name = name.trimmed();
    if (kind == Kind::Folder)
        name = withoutLeadingDots(name);
    if (isRefused(name))
        return QString();
    const int maxBytes = OutputPathComponent::kMaxNameBytes;
    if (name.toUtf8().size() > maxBytes) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A dot at position 0 starts a hidden name, not an extension.
        const QString extension = keepExtension && dot > 0 ? name.mid(dot) : QString();
        const int extensionBytes = int(extension.toUtf8().size());
        // The extension's bytes come off the limit, so ".jpeg" leaves the stem maxBytes - 5. An
        // extension of half the limit or more is cut along with the rest of the name.
        if (!extension.isEmpty() && extensionBytes < maxBytes / 2)
            name = cutToBytes(name.left(dot), maxBytes - extensionBytes).trimmed() + extension;
        else
            name = cutToBytes(name, maxBytes).trimmed();
        if (isRefused(name))
            return QString();
    }
    return name;
}

} // namespace

QString OutputPathComponent::cleaned(const QString &text)
{
    QString out = text.trimmed();
    out.replace(QLatin1Char(':'), QLatin1Char(' '));
    out.replace(QLatin1Char('/'), QLatin1Char(' '));
    return out;
}

QString OutputPathComponent::component(const QString &text, const QString &fallback)
{
    const QString name = safeOrEmpty(text, Kind::Folder);
    if (!name.isEmpty())
        return name;
    // The fallback passes the same rules as the text, so a caller's fallback cannot bring in a
    // slash or "..".
    const QString second = safeOrEmpty(fallback, Kind::Folder);
    return second.isEmpty() ? QStringLiteral("_") : second;
}

QString OutputPathComponent::fileName(const QString &text, const QString &fallback)
{
    const QString name = safeOrEmpty(text, Kind::File);
    if (!name.isEmpty())
        return name;
    const QString second = safeOrEmpty(fallback, Kind::File);
    return second.isEmpty() ? QStringLiteral("_") : second;
}

QStringList OutputPathComponent::folderComponents(const QString &text)
{
    QStringList parts;
    // Empty and refused parts vanish without a substitute: "a//../b" gives "a" and "b", and the
    // list may be empty.
    for (const QString &part : text.split(QLatin1Char('/'))) {
        const QString name = safeOrEmpty(part, Kind::Folder);
        if (!name.isEmpty())
            parts.append(name);
    }
    return parts;
}

bool OutputPathComponent::liesInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    if (p == f)
        return true;
    // The closing slash keeps siblings apart: "/out/ab" starts with "/out/a" but does not lie in
    // it. The root has its slash already.
    const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
    return p.startsWith(prefix);
}

} // namespace qz
