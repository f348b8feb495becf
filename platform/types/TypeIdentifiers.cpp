/*
 * Maps uniform type identifiers to their parents, file extensions and MIME types, and finds an
 * identifier for an extension, a MIME type, a file or a block of data. The lookups share one
 * constant table, built on first use and indexed by identifier, extension and MIME type. Where the
 * table has no direct answer for a MIME type, file or data, Qt's MIME database supplies a type
 * that fromMime translates back into an identifier. Conformance is answered by following parents
 * through the same table.
 */
#include "platform/types/TypeIdentifiers.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include <vector>

namespace qz::types {
namespace {

// One row of the table, with its space-separated columns split into lists. A row may have several
// parents, so the types form a graph and not a tree.
struct TypeEntry {
    QString identifier;
    QStringList parents;
    QStringList extensions;   // lower case, preferred first
    QStringList mimeTypes;    // preferred first
};

QStringList split(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Holds the rows and three indexes of positions into them. Row order matters: it decides which
// type owns a MIME type that several rows list and which type is tried first for an extension.
// "text/plain", for example, belongs to public.plain-text because that row precedes
// public.utf8-plain-text.
class TypeTable
{
public:
    TypeTable()
    {
        // identifier, parents, extensions, MIME types
        static const char *const rows[][4] = {
            {"public.item", "", "", ""},
            {"public.content", "", "", ""},
            {"public.data", "public.item", "", "application/octet-stream"},
            {"public.directory", "public.item", "", ""},
            {"public.folder", "public.directory", "", "inode/directory"},
            {"public.url", "public.data", "", ""},
            {"public.file-url", "public.url", "", "text/uri-list"},
            {"public.composite-content", "public.content", "", ""},

            {"public.text", "public.data public.content", "", ""},
            {"public.plain-text", "public.text", "txt text", "text/plain"},
            {"public.utf8-plain-text", "public.plain-text", "", "text/plain"},
            {"public.html", "public.text", "html htm", "text/html"},
            {"public.rtf", "public.text", "rtf", "text/rtf application/rtf"},
            {"public.xml", "public.text", "xml", "application/xml text/xml"},
            {"com.adobe.pdf", "public.data public.composite-content", "pdf", "application/pdf"},
            {"com.adobe.postscript", "public.data public.content", "ps", "application/postscript"},

            {"public.image", "public.data public.content", "", ""},
            {"public.jpeg", "public.image", "jpeg jpg jpe", "image/jpeg image/pjpeg"},
            {"public.png", "public.image", "png", "image/png"},
            {"public.tiff", "public.image", "tiff tif", "image/tiff"},
            {"com.compuserve.gif", "public.image", "gif", "image/gif"},
            {"com.microsoft.bmp", "public.image", "bmp dib", "image/bmp image/x-bmp image/x-ms-bmp"},
            {"org.webmproject.webp", "public.image", "webp", "image/webp"},
            {"public.heif-standard", "public.image", "", ""},
            {"public.heic", "public.heif-standard", "heic", "image/heic"},
            {"public.heif", "public.heif-standard", "heif hif", "image/heif"},
            {"public.jpeg-2000", "public.image", "jp2 jpf jpx j2k j2c",
             "image/jp2 image/jpx image/x-jp2-codestream"},
            {"com.adobe.photoshop-image", "public.image", "psd",
             "image/vnd.adobe.photoshop image/x-psd application/x-photoshop"},
            {"com.apple.pict", "public.image", "pict pct pic", "image/x-pict"},
            {"public.svg-image", "public.image", "svg", "image/svg+xml"},

            {"public.camera-raw-image", "public.image", "", "image/x-dcraw"},
            {"com.adobe.raw-image", "public.camera-raw-image", "dng", "image/x-adobe-dng"},
            {"com.canon.cr2-raw-image", "public.camera-raw-image", "cr2", "image/x-canon-cr2"},
            {"com.canon.cr3-raw-image", "public.camera-raw-image", "cr3", "image/x-canon-cr3"},
            {"com.canon.crw-raw-image", "public.camera-raw-image", "crw", "image/x-canon-crw"},
            {"com.nikon.raw-image", "public.camera-raw-image", "nef", "image/x-nikon-nef"},
            {"com.nikon.nrw-raw-image", "public.camera-raw-image", "nrw", "image/x-nikon-nrw"},
            {"com.sony.arw-raw-image", "public.camera-raw-image", "arw", "image/x-sony-arw"},
            {"com.sony.sr2-raw-image", "public.camera-raw-image", "sr2", "image/x-sony-sr2"},
            {"com.sony.raw-image", "public.camera-raw-image", "srf", "image/x-sony-srf"},
            {"com.olympus.raw-image", "public.camera-raw-image", "orf", "image/x-olympus-orf"},
            {"com.panasonic.rw2-raw-image", "public.camera-raw-image", "rw2", "image/x-panasonic-rw2"},
            {"com.panasonic.raw-image", "public.camera-raw-image", "raw rw", "image/x-panasonic-rw"},
            {"com.fuji.raw-image", "public.camera-raw-image", "raf", "image/x-fuji-raf"},
            {"com.pentax.raw-image", "public.camera-raw-image", "pef", "image/x-pentax-pef"},
            {"com.samsung.raw-image", "public.camera-raw-image", "srw", ""},
            {"com.kodak.raw-image", "public.camera-raw-image", "dcr kdc k25",
             "image/x-kodak-dcr image/x-kodak-kdc image/x-kodak-k25"},
            {"com.konicaminolta.raw-image", "public.camera-raw-image", "mrw", "image/x-minolta-mrw"},
            {"com.sigma.raw-image", "public.camera-raw-image", "x3f", "image/x-sigma-x3f"},
        };
        entries.reserve(std::size(rows));
        for (const auto &row : rows) {
            TypeEntry entry{QString::fromLatin1(row[0]), split(row[1]), split(row[2]), split(row[3])};
            // The position the row will have once it is appended below; the indexes store
            // positions because growing the vector may move its elements.
            const int index = int(entries.size());
            byIdentifier.insert(entry.identifier, index);
            // An extension keeps a list of rows, so that typeForExtension can choose among them by
            // conformance.
            for (const QString &ext : std::as_const(entry.extensions))
                byExtension[ext].append(index);
            for (const QString &mime : std::as_const(entry.mimeTypes)) {
                // The first identifier naming a MIME type is its type; later rows only list it.
                if (!byMime.contains(mime))
                    byMime.insert(mime, index);
            }
            // Moved last, as the loops above still read the entry's lists.
            entries.push_back(std::move(entry));
        }
    }

    // Answers nullptr for an identifier without a row. The pointer stays valid because the shared
    // table is constant once built.
    const TypeEntry *find(const QString &identifier) const
    {
        const auto it = byIdentifier.constFind(identifier);
        return it == byIdentifier.cend() ? nullptr : &entries[size_t(*it)];
    }

    std::vector<TypeEntry> entries;
    QHash<QString, int> byIdentifier;
    QHash<QString, QList<int>> byExtension;
    QHash<QString, int> byMime;
};

const TypeTable &table()
{
    // A local static is built once, on the first call, even when several threads arrive together;
    // afterwards it is just read.
    static const TypeTable instance;
    return instance;
}

QString fromMimeName(const QString &name)
{
    const TypeTable &t = table();
    const auto it = t.byMime.constFind(name);
    return it == t.byMime.cend() ? QString() : t.entries[size_t(*it)].identifier;
}

// Translates a Qt MIME type in three steps: its own name, then its aliases, then its ancestors.
// The order keeps an exact match ahead of a broader one. An empty string means that the table
// knows none of them.
QString fromMime(const QMimeType &mime)
{
    if (!mime.isValid())
        return QString();
    QString found = fromMimeName(mime.name());
    if (!found.isEmpty())
        return found;
    // The database may use another name for a type than the table does, so its aliases are tried
    // before anything more general.
    for (const QString &alias : mime.aliases()) {
        found = fromMimeName(alias);
        if (!found.isEmpty())
            return found;
    }
    // Ancestors come nearest first; a generic text or octet-stream ancestor is not taken as the
    // type of something the table does not know more precisely.
    for (const QString &ancestor : mime.allAncestors()) {
        // Stopping here leaves the fallback to the caller: typeOfFile and typeOfData use
        // kUTTypeData, while typeForMimeType answers an empty string.
        if (ancestor == QLatin1String("application/octet-stream"))
            break;
        found = fromMimeName(ancestor);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

bool isDeclared(const QString &type)
{
    return table().find(type) != nullptr;
}

QStringList allTypes()
{
    QStringList result;
    for (const TypeEntry &entry : table().entries)
        result.append(entry.identifier);
    return result;
}

// Searches the ancestors breadth first. For public.heic and public.data the queue holds
// public.heif-standard, then public.image, then public.data and public.content, and the third step
// finds the match.
bool conformsTo(const QString &type, const QString &parent)
{
    if (type.isEmpty() || parent.isEmpty())
        return false;
    // Comes before the lookup, so a type without a row still conforms to itself.
    if (type == parent)
        return true;
    const TypeEntry *entry = table().find(type);
    if (!entry)
        return false;
    // The table is a small acyclic graph; a depth limit guards against a mistaken row anyway.
    QStringList pending = entry->parents;
    // The guard counts entries taken from the queue, not levels. Visited types are not remembered,
    // so an ancestor reached along two paths would be taken twice.
    for (int guard = 0; !pending.isEmpty() && guard < 64; ++guard) {
        const QString next = pending.takeFirst();
        if (next == parent)
            return true;
        if (const TypeEntry *p = table().find(next))
            pending.append(p->parents);
    }
    return false;
}

// Gives the direct parents alone. The list is empty for a root type as well as for an undeclared
// one; isDeclared tells them apart.
QStringList parents(const QString &type)
{
    const TypeEntry *entry = table().find(type);
    return entry ? entry->parents : QStringList();
}

QStringList extensions(const QString &type)
{
    const TypeEntry *entry = table().find(type);
    return entry ? entry->extensions : QStringList();
}

// The first extension in the row, so public.jpeg gives "jpeg" and not "jpg". Abstract types such
// as public.image have none and give an empty string.
QString preferredExtension(const QString &type)
{
    const QStringList list = extensions(type);
    return list.isEmpty() ? QString() : list.first();
}

QStringList mimeTypes(const QString &type)
{
    const TypeEntry *entry = table().find(type);
    return entry ? entry->mimeTypes : QStringList();
}

// Follows row order as well: public.rtf gives "text/rtf". The string is empty for an undeclared
// type or a row without MIME types.
QString preferredMimeType(const QString &type)
{
    const QStringList list = mimeTypes(type);
    return list.isEmpty() ? QString() : list.first();
}

// Accepts an extension in any case, with or without a leading dot: ".JPG" becomes "jpg" and gives
// public.jpeg. With conformingTo set, the first row that conforms to it wins; asking for "jpg"
// under public.text gives an empty string.
QString typeForExtension(const QString &extension, const QString &conformingTo)
{
    QString ext = extension.toLower();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty())
        return QString();
    const TypeTable &t = table();
    const auto it = t.byExtension.constFind(ext);
    if (it == t.byExtension.cend())
        return QString();
    for (int index : *it) {
        const QString &identifier = t.entries[size_t(index)].identifier;
        if (conformingTo.isEmpty() || conformsTo(identifier, conformingTo))
            return identifier;
    }
    return QString();
}

QString typeForMimeType(const QString &mimeType)
{
    if (mimeType.isEmpty())
        return QString();
    // The table is asked first, so a name it lists, such as "image/pjpeg", does not depend on the
    // MIME database that is installed.
    const QString direct = fromMimeName(mimeType.toLower());
    if (!direct.isEmpty())
        return direct;
    const QMimeDatabase db;
    return fromMime(db.mimeTypeForName(mimeType));
}

// Decides by extension first and consults the MIME database just for names the table does not
// know. A file called "a.png" is thus public.png whatever it contains. An empty or missing path
// gives an empty string, whereas an existing file that nothing matches gives kUTTypeData.
QString typeOfFile(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    // Tested before the suffix, so a directory called "a.png" is still a folder.
    if (info.isDir())
        return kUTTypeFolder;
    const QString byName = typeForExtension(info.suffix());
    if (!byName.isEmpty())
        return byName;
    const QMimeDatabase db;
    const QString byContent = fromMime(db.mimeTypeForFile(info));
    return byContent.isEmpty() ? kUTTypeData : byContent;
}

// Has no file name to go by, so the type rests on the content alone, with kUTTypeData when no
// identifier is found.
QString typeOfData(const QByteArray &data)
{
    const QMimeDatabase db;
    const QString found = fromMime(db.mimeTypeForData(data));
    return found.isEmpty() ? kUTTypeData : found;
}

// Takes the description that the MIME database holds for the preferred MIME type. Types without a
// MIME type, or without a description there, fall back to the identifier itself.
QString localizedDescription(const QString &type)
{
    const QString mime = preferredMimeType(type);
    if (!mime.isEmpty()) {
        const QMimeDatabase db;
        const QMimeType mt = db.mimeTypeForName(mime);
        if (mt.isValid() && !mt.comment().isEmpty())
            return mt.comment();
    }
    return type;
}

} // namespace qz::types
