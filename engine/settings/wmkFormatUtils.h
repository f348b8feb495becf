#pragma once

// Identifiers, headers, the older-writer test and the extraction of embedded graphics of watermark
// documents. Stateless; every operation that changes a document changes the map it is handed.

#include <QString>
#include <QVariantMap>

namespace qz {

class wmkFormatUtils
{
public:
    wmkFormatUtils() = delete;

    // A new document identifier: a UUID, 36 upper-case hexadecimal characters in 8-4-4-4-12 groups.
    static QString copyUIDString();

    // A new header of seven keys ("Name", "LastModified", "Enabled", "Shared", "ReadOnly", "version",
    // "ID"); a null name leaves "Name" out.
    static QVariantMap makeWmkHeader(const QString &identifier, const QString &name);

    // Adds "Enabled" true, "Shared" false and "ReadOnly" false where absent; answers whether it added
    // at least one of them.
    static bool addMissingHeader(QVariantMap &document);

    // addMissingHeader, drops "WatermarkReferences", sets "version", "Software" and "SoftwareOS".
    static void updateHeaderDefaults(QVariantMap &document);

    // True when the document comes from an older writer and its header must be completed.
    static bool needUpgrade(const QVariantMap *document);
    static bool needUpgrade(const QVariantMap &document) { return needUpgrade(&document); }

    // Kept for callers of the older converter; does nothing.
    static void convertFormat42();

    // Writes the graphics of the document's "imbedded" list to the local paths their names give.
    static bool importImbeddedGraphics(const QVariantMap *document);
    static bool importImbeddedGraphics(const QVariantMap &document) { return importImbeddedGraphics(&document); }

    // "Software" and "SoftwareOS" as this build writes them.
    static QString softwareText();
    static QString softwareOSText();
};

} // namespace qz
