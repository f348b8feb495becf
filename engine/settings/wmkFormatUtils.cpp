/*
 * Creates and completes the header entries of watermark documents, decides whether a document
 * comes from an older writer, and writes embedded graphics to disk. The header functions and
 * needUpgrade depend on each other: what updateHeaderDefaults stamps as version and software is
 * what needUpgrade later reads. For graphics, each stored name is first turned into a local path,
 * then checked by refusalReason, and written only if nothing is there yet. A refused or failed
 * graphic is logged and does not stop the others.
 */
#include "engine/settings/wmkFormatUtils.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/SettingsLog.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/core/PathSanitizer.h"
#include "platform/core/SystemInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace qz {

namespace {

// needUpgrade compares with "less than or equal", so a document carrying exactly this text still
// counts as one from an older writer.
const QString kOldestCurrentWriter = QStringLiteral("Quazel Pro V1.29.4");

// The keys under which an item may hold its text; needUpgrade takes an item with at least one of
// them for a text item.
const QStringList &textKeys()
{
    static const QStringList keys{QStringLiteral("string"), QStringLiteral("string_UTF8TEXT"),
                                  QStringLiteral("string_RTF"), QStringLiteral("string_HTML")};
    return keys;
}

// Extensions of the files a document may embed: images and vector art.
bool isGraphicFileName(const QString &path)
{
    static const QSet<QString> extensions{
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
        QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("jp2"), QStringLiteral("j2k"),
        QStringLiteral("psd"), QStringLiteral("pict"), QStringLiteral("pct"), QStringLiteral("webp"),
        QStringLiteral("ico"), QStringLiteral("icns"), QStringLiteral("tga"), QStringLiteral("bsvg"),
        QStringLiteral("svg")};
    // suffix gives what follows the last dot, so "logo.old.PNG" is looked up as "png". A name
    // without a dot gives an empty suffix and is refused.
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

// The path with links resolved in the part of it that exists.
QString resolvedPath(const QString &path)
{
    // canonicalFilePath returns an empty string for a path that does not exist, so the missing
    // tail is cut off first and put back afterwards. For "/home/u/art/new/a.png" with only
    // "/home/u/art" present, rest grows to "/new/a.png" and is appended to the resolved
    // "/home/u/art".
    QString existing = path;
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        // The top folder is its own parent; without this test the loop would not end when no part
        // of the path exists.
        if (parent == existing)
            return path;
        rest = QLatin1Char('/') + QFileInfo(existing).fileName() + rest;
        existing = parent;
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

// Where an imported document may place its graphics: the application's support folder, the
// pictures folder and otherwise the home folder, never into a hidden folder or file.
QString refusalReason(const QString &fullPath)
{
    if (!isGraphicFileName(fullPath))
        return QStringLiteral("not an image or vector-art file name");
    const QString support = wmkResourcePaths::proVersionFolderExpanded();
    const QString pictures = qz::paths::picturesDir();
    const QString home = qz::paths::homeDir();
    QString root;
    // The first folder that contains the path becomes the root for the tests below, so the
    // narrower folders come before the home folder. A pictures folder that lies outside the home
    // folder is accepted too.
    for (const QString &candidate : {support, pictures, home}) {
        if (qz::paths::isInsideAny(fullPath, {candidate})) {
            root = candidate;
            break;
        }
    }
    if (root.isEmpty())
        return QStringLiteral("outside the home folder");
    if (qz::paths::hasHiddenComponent(fullPath, root))
        return QStringLiteral("inside a hidden folder or a hidden file");
    // A link on the way must not lead the file elsewhere.
    if (!qz::paths::isInsideAny(resolvedPath(fullPath), {resolvedPath(root)}))
        return QStringLiteral("a linked folder leads outside the home folder");
    // An empty string means the path is accepted; the caller tests for exactly that.
    return QString();
}

} // namespace

QString wmkFormatUtils::copyUIDString()
{
    return qz::newUuidString();
}

QVariantMap wmkFormatUtils::makeWmkHeader(const QString &identifier, const QString &name)
{
    QVariantMap header;
    // Only a null name is left out; an empty but non-null one is stored as an empty "Name".
    if (!name.isNull())
        header.insert(kWmkDocName, name);
    header.insert(kWmkDocLastModified, QDateTime::currentDateTimeUtc());
    header.insert(kWmkDocEnabled, true);
    header.insert(kWmkDocShared, false);
    header.insert(kWmkDocReadOnly, false);
    header.insert(kWmkDocVersion, kWmkFormatVersion);
    header.insert(kWmkDocID, identifier);
    return header;
}

bool wmkFormatUtils::addMissingHeader(QVariantMap &document)
{
    bool added = false;
    // Tests for the key and not for its value, so a flag already set to the opposite of the
    // default stays as it is.
    const auto addIfMissing = [&](const QString &key, bool value) {
        if (!document.contains(key)) {
            document.insert(key, value);
            added = true;
        }
    };
    addIfMissing(kWmkDocEnabled, true);
    addIfMissing(kWmkDocShared, false);
    addIfMissing(kWmkDocReadOnly, false);
    return added;
}

QString wmkFormatUtils::softwareText()
{
    // Has the same form as kOldestCurrentWriter, a name, " V" and a version, because needUpgrade
    // compares the two as text. Changing the form here changes which documents count as older.
    return QStringLiteral("%1 V%2").arg(tiffSoftware, qz::bundleVersion());
}

QString wmkFormatUtils::softwareOSText()
{
    const qz::OsVersionNumbers numbers = qz::osVersionNumbers();
    return QString::asprintf("MacOS X V10.%d.%d", numbers.minor, numbers.patch);
}

// The three flags are only filled in where absent, whereas version and software are overwritten
// with this build's values. Name, identifier and modification date are left alone.
void wmkFormatUtils::updateHeaderDefaults(QVariantMap &document)
{
    addMissingHeader(document);
    document.remove(kWmkDocWatermarkReferences);
    document.insert(kWmkDocVersion, kWmkFormatVersion);
    document.insert(kWmkDocSoftware, softwareText());
    document.insert(kWmkDocSoftwareOS, softwareOSText());
}

bool wmkFormatUtils::needUpgrade(const QVariantMap *document)
{
    // A null document answers true, so a caller must check the pointer itself before upgrading
    // what it points to.
    if (!document) {
        QZ_LOG(lcSettings) << QStringLiteral("needUpgrade: error theV4Wk nil");
        return true;
    }
    const QString name = document->value(kWmkDocName).toString();
    const QString version = document->value(kWmkDocVersion).toString();
    const QVariant software = document->value(kWmkDocSoftware);
    const auto legacy = [&] {
        QZ_LOG(lcSettings) << QStringLiteral("%1 - Legacy %2 (%3 software)")
                                  .arg(name, version, software.isValid() ? software.toString() : QStringLiteral("(null)"));
        return true;
    };
    if (version == kWmkFormatVersionLegacy)
        return legacy();
    if (!software.isValid()
        || QString::compare(software.toString(), kOldestCurrentWriter, Qt::CaseInsensitive) <= 0)
        return legacy();

    const QVariantList items = document->value(kWmkDocItems).toList();
    for (const QVariant &entry : items) {
        const QVariantMap item = entry.toMap();
        bool hasText = false;
        for (const QString &key : textKeys())
            hasText = hasText || item.contains(key);
        // Even a document from a recent writer needs the upgrade when a text item lacks the UTF-8
        // or the RTF form: an item with only "string" and "string_UTF8TEXT" answers true. Items
        // without text are passed over.
        if (hasText && (!item.contains(QStringLiteral("string_UTF8TEXT")) || !item.contains(QStringLiteral("string_RTF"))))
            return true;
    }
    return false;
}

void wmkFormatUtils::convertFormat42()
{
}

bool wmkFormatUtils::importImbeddedGraphics(const QVariantMap *document)
{
    // False means there was no list to go through. True, at the end, means the list was walked,
    // even if single graphics were skipped or could not be written.
    if (!document || document->contains(kWmkDocImbeddedZip) || !document->contains(kWmkDocImbedded))
        return false;
    const QVariantList pairs = document->value(kWmkDocImbedded).toList();
    // The list is flat: name, data, name, data. The bound drops a last name that has no data, so
    // five entries give two pairs.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QString storedName = pairs.at(i).toString();
        const QByteArray data = pairs.at(i + 1).toByteArray();
        // The tests below judge this final local path, not the stored name, which may come from
        // another system.
        const QString fullPath = qz::paths::standardize(wmkResourcePaths::myFixPathToFullOSPath(storedName));

        const QString refusal = refusalReason(fullPath);
        if (!refusal.isEmpty()) {
            QZ_LOG(lcSettings) << QStringLiteral("Skipped imbedded graphic %1 (%2): %3").arg(storedName, fullPath, refusal);
            continue;
        }
        // An existing file is never overwritten. The link test is separate because exists follows
        // links and answers false for one whose target is missing; writing there could create the
        // file at the link's target.
        if (QFileInfo::exists(fullPath) || QFileInfo(fullPath).isSymLink())
            continue;

        const QString parent = QFileInfo(fullPath).absolutePath();
        // A failure here is only logged; the write that follows then fails as well and reports its
        // own reason.
        if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
            QZ_LOG(lcSettings) << QStringLiteral("createDirectoryAtPath %1").arg(parent);

        QString reason;
        if (!files::writeFile(fullPath, data, &reason)) {
            QZ_LOG(lcSettings) << QStringLiteral("Extracting imbedded graphic %1, it failed to write with error: %2\n%3\n%4")
                                      .arg(storedName, QStringLiteral("The file could not be written."), reason,
                                           fullPath);
            continue;
        }
        QZ_LOG(lcSettings) << QStringLiteral("Extracted imbedded graphics file: %1").arg(fullPath);
    }
    return true;
}

} // namespace qz
